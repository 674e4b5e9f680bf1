#include "ui/TrayIcon.h"

#include "platform/Application.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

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
    painter.setPen(Qt::NoPen);
    painter.setBrush(Black);
    painter.drawPolygon(QPolygonF({{8, 32}, {24, 32}, {21, 28}, {11, 28}}));
    painter.drawRect(QRectF(15, 19, 2, 9));
    painter.drawPolygon(QPolygonF({{11, 17}, {15, 14}, {19, 19}, {14, 21}}));

    if (lit) {
        painter.setBrush(Yellow);
        painter.drawPolygon(QPolygonF({{21, 6}, {24, 0}, {32, 0}, {32, 2}, {22, 8}}));
    }

    // The dish, its open side turned to the upper right.
    painter.save();
    painter.translate(12, 13);
    painter.rotate(-45);
    painter.setPen(QPen(lit ? Olive : Black, 1));
    painter.setBrush(lit ? Yellow : Silver);
    painter.drawEllipse(QRectF(-12, -6, 24, 12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? White : Grey);
    painter.drawEllipse(QRectF(-8, -4, 16, 6));
    painter.restore();

    // The feed on its arm.
    painter.setPen(QPen(Black, 1.5));
    painter.drawLine(QPointF(12, 13), QPointF(20, 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Black);
    painter.drawRect(QRectF(19, 4, 3, 3));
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
    : QSystemTrayIcon(parent)
    , m_icon(dishIcon(false))
    , m_icons({m_icon, dishIcon(true)})
{
    setObjectName(QStringLiteral("RxTray"));
    setIcon(m_icon);
    setToolTip(ApplicationTitle);
    m_stepTimer.setInterval(150);
    connect(&m_stepTimer, &QTimer::timeout, this, &TrayIcon::step);
    connect(this, &QSystemTrayIcon::activated, this, [this](ActivationReason reason) {
        if (reason == DoubleClick)
            Q_EMIT doubleClicked();
    });
}

void TrayIcon::setAnimated(bool animated)
{
    if (animated == isAnimated())
        return;
    if (animated) {
        m_frame = 0;
        setIcon(m_icons.at(m_frame));
        m_stepTimer.start();
    } else {
        m_stepTimer.stop();
        setIcon(m_icon);
    }
}

void TrayIcon::step()
{
    m_frame = (m_frame + 1) % m_icons.size();
    setIcon(m_icons.at(m_frame));
}
