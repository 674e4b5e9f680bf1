// SPDX-License-Identifier: GPL-3.0-or-later

// ui/tray: the icon in the notification area, on a D-Bus or an XEmbed tray, and the wait for one.

#pragma once

#include "platform/Clock.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>
#include <optional>

class MonitorState;
class QMenu;
class StatusNotifierItem;

// The tool's icon in the notification area. While animated it steps through the animation
// icons every interval() milliseconds; otherwise it shows the normal icon. It follows whichever
// kind of area the desktop has now: its own item on a D-Bus area, Qt's icon on an XEmbed one, as
// panels start late, crash and restart. Its tooltip tells the monitor's state.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // Without a clock the clicks are timed on a steady clock of its own.
    explicit TrayIcon(Clock* clock = nullptr, QObject* parent = nullptr);

    const QIcon& normalIcon() const { return m_icon; }
    const QList<QIcon>& animationIcons() const { return m_icons; }
    int interval() const { return m_stepTimer.interval(); }

    bool isAnimated() const { return m_stepTimer.isActive(); }
    // Turning it on shows the first animation picture at once; turning it on again while it
    // runs changes nothing.
    void setAnimated(bool animated);

    // The menu a right click opens, on either kind of area.
    void setContextMenu(QMenu* menu);

    // Shows the state in the tooltip, the outages first; on a D-Bus area an outage also asks
    // for the user's attention.
    void showState(const MonitorState& state);

    // Whether the desktop has a notification area for the icon now.
    bool hasArea() const { return m_hasArea; }

Q_SIGNALS:
    void doubleClicked();
    void areaChanged(bool hasArea);

private Q_SLOTS:
    void recheckArea();

private:
    void step();
    void setPicture(const QIcon& picture, const QString& themeName = {});
    void watchXEmbedArea();
    QSystemTrayIcon* xembedIcon();
    void clicked(QSystemTrayIcon::ActivationReason reason);

    QIcon m_icon;
    QList<QIcon> m_icons;
    qsizetype m_frame = 0;
    QTimer m_stepTimer;
    // The picture shown now, on either kind of area.
    QIcon m_picture;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
    StatusNotifierItem* m_item = nullptr;
    // Qt's own icon, made the first time no D-Bus area is there.
    QSystemTrayIcon* m_xembed = nullptr;
    bool m_hasArea = false;
    std::unique_ptr<Clock> m_ownClock;
    Clock* m_clock;
    // When the last single click came; none when no click may still become a double click.
    std::optional<qint64> m_clickAt;
};
