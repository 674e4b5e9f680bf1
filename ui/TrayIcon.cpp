#include "ui/TrayIcon.h"

#include "platform/Application.h"
#include "ui/StatusNotifierItem.h"

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStyleHints>

namespace {
// The colours the pictures use, all from the sixteen standard ones.
const QColor Black(0x00, 0x00, 0x00);
const QColor Grey(0x80, 0x80, 0x80);
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor White(0xFF, 0xFF, 0xFF);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Olive(0x80, 0x80, 0x00);
} // namespace

// Drawn on a 32-unit grid, without antialiasing so that only those colours appear.
QImage dishImage(int size, bool lit)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintDish(painter, size, lit);
    painter.end();
    return image;
}

void paintDish(QPainter& painter, qreal size, bool lit)
{
    painter.save();
    painter.scale(size / 32.0, size / 32.0);

    // The stand: a base, a pole and the mount that holds the dish.
    QPainterPath base;
    base.addPolygon(QPolygonF({{8, 32}, {24, 32}, {21, 28}, {11, 28}}));
    QPainterPath pole;
    pole.addRect(QRectF(15, 19, 2, 9));
    QPainterPath mount;
    mount.addPolygon(QPolygonF({{11, 17}, {15, 14}, {19, 19}, {14, 21}}));
    const QPainterPath stand = base.united(pole).united(mount);
    // The dish, its open side turned to the upper right, and the feed on its arm.
    const QTransform turned = QTransform().translate(12, 13).rotate(-45);
    QPainterPath dish;
    dish.addEllipse(QRectF(-12, -6, 24, 12));
    dish = turned.map(dish);
    QPainterPath bowl;
    bowl.addEllipse(QRectF(-8, -4, 16, 6));
    bowl = turned.map(bowl);
    QPainterPath arm(QPointF(12, 13));
    arm.lineTo(QPointF(20, 6));
    QPainterPath feed;
    feed.addRect(QRectF(19, 4, 3, 3));
    // The beam leaves the feed and ends short of the icon's edges, so that no panel cuts it.
    const QPolygonF beam({{21, 6}, {25, 2.5}, {29.5, 2.5}, {29.5, 5}, {22, 8}});

    // A white edge around the dish and its stand lets the black parts show on a dark panel and
    // vanishes on a light one. A pixel wide at least, so that the smallest sizes keep it whole.
    const qreal edge = qMax(1.0, 32.0 / size);
    const auto edged = [&painter, edge](const QPainterPath& path, qreal penWidth) {
        painter.setPen(
            QPen(White, penWidth + 2 * edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(White);
        painter.drawPath(path);
    };
    edged(stand, 0);
    edged(dish, 1);
    edged(arm, 1.5);
    edged(feed, 0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Black);
    painter.drawPath(stand);

    if (lit) {
        // Edged like the lit dish, so that it shows on a light panel too.
        painter.setPen(QPen(Olive, 1));
        painter.setBrush(Yellow);
        painter.drawPolygon(beam);
    }

    painter.setPen(QPen(lit ? Olive : Black, 1));
    painter.setBrush(lit ? Yellow : Silver);
    painter.drawPath(dish);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? White : Grey);
    painter.drawPath(bowl);

    painter.setPen(QPen(Black, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arm);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Black);
    painter.drawPath(feed);
    painter.restore();
}

QIcon dishIcon(bool lit)
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(dishImage(32, lit)));
    icon.addPixmap(QPixmap::fromImage(dishImage(64, lit)));
    return icon;
}

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_icon(dishIcon(false))
    , m_icons({m_icon, dishIcon(true)})
    , m_item(new StatusNotifierItem(ApplicationTitle, this))
{
    setObjectName(QStringLiteral("RxTray"));
    setPicture(m_icon);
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
        m_xembed->setToolTip(ApplicationTitle);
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
    if (reason == QSystemTrayIcon::Trigger && m_sinceClick.isValid() &&
        m_sinceClick.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval())
        reason = QSystemTrayIcon::DoubleClick;
    if (reason == QSystemTrayIcon::DoubleClick) {
        m_sinceClick.invalidate();
        Q_EMIT doubleClicked();
    } else if (reason == QSystemTrayIcon::Trigger) {
        m_sinceClick.start();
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
        setPicture(m_icon);
    }
}

void TrayIcon::step()
{
    m_frame = (m_frame + 1) % m_icons.size();
    setPicture(m_icons.at(m_frame));
}

void TrayIcon::setPicture(const QIcon& picture)
{
    m_picture = picture;
    m_item->setIcon(picture);
    if (m_xembed)
        m_xembed->setIcon(picture);
}
