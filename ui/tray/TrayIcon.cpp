// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tray/TrayIcon.h"

#include "monitor/MonitorState.h"
#include "platform/Application.h"
#include "ui/style/Pictures.h"
#include "ui/tray/StatusNotifierItem.h"

#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>

namespace {
// The installed icon of the still picture, in the desktop's icon theme.
const QString ThemeIconName = QStringLiteral("quillstead");
} // namespace

TrayIcon::TrayIcon(Clock* clock, QObject* parent)
    : QObject(parent)
    , m_icon(dishIcon(false))
    , m_icons({m_icon, dishIcon(true)})
    , m_toolTip(ApplicationTitle)
    , m_item(new StatusNotifierItem(ApplicationTitle, this))
    , m_ownClock(clock ? nullptr : std::make_unique<SteadyClock>())
    , m_clock(clock ? clock : m_ownClock.get())
{
    setObjectName(QStringLiteral("RxTray"));
    setPicture(m_icon, ThemeIconName);
    m_stepTimer.setInterval(150);
    connect(&m_stepTimer, &QTimer::timeout, this, &TrayIcon::step);
    connect(m_item, &StatusNotifierItem::activated, this,
            [this] { clicked(QSystemTrayIcon::Trigger); });
    connect(m_item, &StatusNotifierItem::hostChanged, this, &TrayIcon::recheckArea);
    watchXEmbedArea();
    recheckArea();
}

void TrayIcon::setContextMenu(QMenu* menu)
{
    m_menu = menu;
    m_item->setMenu(menu);
    if (m_xembed)
        m_xembed->setContextMenu(menu);
}

// Qt follows an XEmbed area itself, taking its icon away and bringing it back, but tells only
// its icon. Its X11 platform plugin announces every change of the tray's owner: a cue to ask Qt
// again.
void TrayIcon::watchXEmbedArea()
{
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        // A signal of the xcb plugin's own, reachable by name only; queued, so that Qt's own icon
        // has followed the change first.
        auto* platform = dynamic_cast<QObject*>(x11);
        if (platform &&
            platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
            connect(platform, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(recheckArea()),
                    Qt::QueuedConnection);
    }
#endif
}

// Qt decides once, when its first icon is made, between a D-Bus item of its own and XEmbed, and
// a D-Bus area that comes later gets nothing from it. Made only while no D-Bus host is there,
// Qt's icon is an XEmbed one for the run; the D-Bus areas get the item.
QSystemTrayIcon* TrayIcon::xembedIcon()
{
    if (!m_xembed) {
        m_xembed = new QSystemTrayIcon(m_picture, this);
        m_xembed->setToolTip(m_toolTip);
        m_xembed->setContextMenu(m_menu);
        connect(m_xembed, &QSystemTrayIcon::activated, this, &TrayIcon::clicked);
    }
    return m_xembed;
}

void TrayIcon::recheckArea()
{
    const std::optional<bool> dbusArea = m_item->hasHost();
    // Until the bus answers, Qt's icon would ask it again and might settle on D-Bus.
    if (!dbusArea)
        return;
    bool hasArea = *dbusArea;
    if (*dbusArea) {
        if (m_xembed)
            m_xembed->hide();
    } else if (!QGuiApplication::platformName().startsWith(u"wayland")) {
        // Without a D-Bus area Qt's icon on Wayland would fall back to X11, only to warn that it
        // cannot watch for an area there.
        xembedIcon()->show();
        hasArea = QSystemTrayIcon::isSystemTrayAvailable();
    }
    if (hasArea == m_hasArea)
        return;
    m_hasArea = hasArea;
    Q_EMIT areaChanged(hasArea);
}

// A D-Bus tray reports every click as a Trigger and never a double click: two within the
// double-click interval are one. On X11 the second click of a pair comes as a DoubleClick.
void TrayIcon::clicked(QSystemTrayIcon::ActivationReason reason)
{
    const qint64 now = m_clock->nowMs();
    if (reason == QSystemTrayIcon::Trigger && m_clickAt &&
        now - *m_clickAt <= QGuiApplication::styleHints()->mouseDoubleClickInterval())
        reason = QSystemTrayIcon::DoubleClick;
    if (reason == QSystemTrayIcon::DoubleClick) {
        m_clickAt.reset();
        Q_EMIT doubleClicked();
    } else if (reason == QSystemTrayIcon::Trigger) {
        m_clickAt = now;
    }
}

void TrayIcon::setAnimated(bool animated)
{
    if (animated == isAnimated())
        return;
    if (animated) {
        m_frame = 0;
        setPicture(m_icons.at(m_frame));
        m_stepTimer.start();
    } else {
        m_stepTimer.stop();
        setPicture(m_icon, ThemeIconName);
    }
}

void TrayIcon::showState(const MonitorState& state)
{
    const QStringList lines = state.lines();
    m_toolTip = ApplicationTitle + QStringLiteral(": ") + lines.join(u'\n');
    if (m_xembed)
        m_xembed->setToolTip(m_toolTip);
    m_item->setToolTip(lines.join(u'\n'));
    m_item->setNeedsAttention(!state.outages().isEmpty());
}

void TrayIcon::step()
{
    m_frame = (m_frame + 1) % m_icons.size();
    setPicture(m_icons.at(m_frame));
}

// The blinking's pictures go as pixmaps alone: a panel that has the themed icon would draw it
// instead.
void TrayIcon::setPicture(const QIcon& picture, const QString& themeName)
{
    m_picture = picture;
    m_item->setIcon(picture, themeName);
    if (m_xembed)
        m_xembed->setIcon(picture);
}
