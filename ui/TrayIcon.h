#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;
class QPainter;
class StatusNotifierItem;

// The tool's icon in the notification area. While animated it steps through the animation
// icons every interval() milliseconds; otherwise it shows the normal icon. It follows whichever
// kind of area the desktop has now: its own item on a D-Bus area, Qt's icon on an XEmbed one, as
// panels start late, crash and restart.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);

    const QIcon& normalIcon() const { return m_icon; }
    const QList<QIcon>& animationIcons() const { return m_icons; }
    int interval() const { return m_stepTimer.interval(); }

    bool isAnimated() const { return m_stepTimer.isActive(); }
    // Turning it on shows the first animation picture at once; turning it on again while it
    // runs changes nothing.
    void setAnimated(bool animated);

    // The menu a right click opens, on either kind of area.
    void setContextMenu(QMenu* menu);

    // Whether the desktop has a notification area for the icon now.
    bool hasArea() const { return m_hasArea; }

Q_SIGNALS:
    void doubleClicked();
    void areaChanged(bool hasArea);

private Q_SLOTS:
    void recheckArea();

private:
    void step();
    void setPicture(const QIcon& picture);
    void watchXEmbedArea();
    QSystemTrayIcon* xembedIcon();
    void clicked(QSystemTrayIcon::ActivationReason reason);

    QIcon m_icon;
    QList<QIcon> m_icons;
    qsizetype m_frame = 0;
    QTimer m_stepTimer;
    // The picture shown now, on either kind of area.
    QIcon m_picture;
    QPointer<QMenu> m_menu;
    StatusNotifierItem* m_item = nullptr;
    // Qt's own icon, made the first time no D-Bus area is there.
    QSystemTrayIcon* m_xembed = nullptr;
    bool m_hasArea = false;
    // Since the last single click, invalid when none may still become a double click.
    QElapsedTimer m_sinceClick;
};

// The dish antenna: grey on a black stand, or lit yellow with a yellow beam, edged in white so
// that it shows on a dark panel; 32 x 32 pixels in the sixteen standard colours, with a 64 x 64
// rendering for high-density screens.
QIcon dishIcon(bool lit);

// The same picture at size x size pixels; the application icons of the desktop theme are made
// from it. Needs no display.
QImage dishImage(int size, bool lit);

// Paints that picture in a size x size square at the painter's origin: the scalable icon is
// drawn with it.
void paintDish(QPainter& painter, qreal size, bool lit);
