// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <optional>

class DBusMenu;
class QMenu;

// A picture as the item protocol sends it: ARGB32 pixels in network byte order.
struct ItemPixmap
{
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

// The hint: a title in bold and a text; the icon fields stay empty.
struct ItemToolTip
{
    QString iconName;
    QList<ItemPixmap> pixmaps;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ItemPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, ItemPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const ItemToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, ItemToolTip& tip);

Q_DECLARE_METATYPE(ItemPixmap)
Q_DECLARE_METATYPE(ItemToolTip)

// The tool's icon on a D-Bus notification area (org.kde.StatusNotifierItem), with its menu. It
// lives at /StatusNotifierItem under the connection's own name and registers with the session's
// StatusNotifierWatcher whenever one with a host appears: at start, after a panel's late start,
// and after each restart.
class StatusNotifierItem : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<ItemPixmap> IconPixmap READ iconPixmap)
    // Asked for by panels even where the item sets no such picture.
    Q_PROPERTY(QString IconThemePath READ noName)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(QList<ItemPixmap> OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(QList<ItemPixmap> AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(ItemToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menuPath)

public:
    // Puts the item on the session bus; without a bus it never has a host.
    explicit StatusNotifierItem(const QString& title, QObject* parent = nullptr);

    // A panel that knows the themed icon of that name draws it at its own size and colours; the
    // pixmaps are for the others, and for pictures the theme has not (themeName empty).
    void setIcon(const QIcon& icon, const QString& themeName = {});
    // The hint's text, under the title.
    void setToolTip(const QString& text);
    // Something keeps failing: panels may show the item more prominently.
    void setNeedsAttention(bool needsAttention);
    // Offered to panels over D-Bus, and opened by the item itself where a panel asks for that.
    void setMenu(QMenu* menu);

    // Whether a host shows the item; empty until the bus has first answered.
    std::optional<bool> hasHost() const { return m_hasHost; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("quillstead"); }
    QString title() const { return m_title; }
    QString status() const;
    QString iconName() const { return m_iconName; }
    QList<ItemPixmap> iconPixmap() const { return m_pixmaps; }
    QString noName() const { return {}; }
    QList<ItemPixmap> noPixmap() const { return {}; }
    ItemToolTip toolTip() const { return {{}, {}, m_title, m_toolTip}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menuPath() const;

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);
    // The host's left click.
    void activated();
    void hostChanged(bool hasHost);

private Q_SLOTS:
    void askHost();

private:
    void watch();
    void registerWith(const QString& watcher);
    void setHasHost(bool hasHost);

    QString m_title;
    QString m_toolTip;
    bool m_needsAttention = false;
    QString m_iconName;
    QList<ItemPixmap> m_pixmaps;
    QPointer<QMenu> m_menu;
    DBusMenu* m_dbusMenu = nullptr;
    std::optional<bool> m_hasHost;
    // The watcher that took the item, by its unique name.
    QString m_registeredWith;
    // Only the answer to the latest question counts.
    quint64 m_question = 0;
};
