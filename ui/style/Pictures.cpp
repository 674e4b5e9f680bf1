// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/Pictures.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// The colours of the dish, all from the sixteen standard ones; the buttons' pictures share them.
const QColor Black(0x00, 0x00, 0x00);
const QColor Grey(0x80, 0x80, 0x80);
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor White(0xFF, 0xFF, 0xFF);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Olive(0x80, 0x80, 0x00);
// The buttons' own.
const QColor Ochre(0xc0, 0xa0, 0x00);
const QColor Lemon(0xff, 0xe0, 0x60);
const QColor Navy(0x00, 0x40, 0x80);
const QColor Crimson(0xc0, 0x00, 0x00);
const QColor Rose(0xff, 0x60, 0x60);

using Painting = void (*)(QPainter&);

// A picture painted afresh for the size and the pixel ratio each paint asks for, so that a screen
// of twice the density gets twice the detail rather than the small picture enlarged. It is drawn
// on a grid of its design size, without antialiasing, so that its edges stay sharp and its
// colours its own at every ratio. Every mode looks the same: no button with a picture is ever
// disabled.
class PaintedPicture : public QIconEngine
{
public:
    PaintedPicture(QSize size, Painting painting)
        : m_size(size)
        , m_painting(painting)
    {
    }

    // The design size, made smaller to fit where it does not.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return m_size.boundedTo(size) == m_size ? m_size : m_size.scaled(size, Qt::KeepAspectRatio);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_size}; }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        const QSize logical = actualSize((QSizeF(size) / scale).toSize(), mode, state);
        QImage image((QSizeF(logical) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(qreal(image.width()) / m_size.width(),
                      qreal(image.height()) / m_size.height());
        m_painting(painter);
        painter.end();
        return QPixmap::fromImage(image);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap picture = scaledPixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state, ratio);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), picture);
    }
    QIconEngine* clone() const override { return new PaintedPicture(*this); }

private:
    QSize m_size;
    Painting m_painting;
};

QIcon painted(QSize size, Painting painting)
{
    return QIcon(new PaintedPicture(size, painting));
}

// Outlines one unit wide, along the middle of the grid's cells: square at right angles, cut
// short at sharp ones, where a mitre would stick out at the larger ratios.
QPen outline(const QColor& colour)
{
    QPen pen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::SvgMiterJoin);
    pen.setMiterLimit(1.5);
    return pen;
}

} // namespace

QIcon openFolderPicture()
{
    return painted({16, 14}, [](QPainter& painter) {
        // The back with its tab, lit along its left edge and closed behind the front flap, which
        // lies open over it.
        painter.setPen(outline(Black));
        painter.setBrush(Ochre);
        painter.drawPolygon(QPolygonF({{1.5, 12.5},
                                       {1.5, 2.5},
                                       {2.5, 1.5},
                                       {5.5, 1.5},
                                       {6.5, 3.5},
                                       {12.5, 3.5},
                                       {13.5, 4.5},
                                       {13.5, 6.5}}));
        painter.setPen(outline(Lemon));
        painter.drawPolyline(QPolygonF({{2.5, 11.5}, {2.5, 2.5}, {5.5, 2.5}}));
        painter.setPen(outline(Black));
        painter.setBrush(Lemon);
        painter.drawPolygon(QPolygonF({{4.5, 6.5}, {15.5, 6.5}, {12.5, 12.5}, {1.5, 12.5}}));
    });
}

QIcon diskettePicture()
{
    return painted({16, 15}, [](QPainter& painter) {
        // The case with one corner cut, its label and its metal shutter.
        painter.setPen(outline(Black));
        painter.setBrush(Navy);
        painter.drawPolygon(
            QPolygonF({{1.5, 1.5}, {14.5, 1.5}, {14.5, 13.5}, {3.5, 13.5}, {1.5, 11.5}}));
        painter.setBrush(White);
        painter.drawRect(QRectF(3.5, 1.5, 9, 6));
        painter.fillRect(QRectF(5, 4, 6, 1), Grey);
        painter.fillRect(QRectF(5, 6, 6, 1), Grey);
        painter.fillRect(QRectF(4, 9, 8, 4), Silver);
        painter.fillRect(QRectF(6, 10, 2, 3), Black);
    });
}

QIcon stopPlayPicture()
{
    return painted({16, 14}, [](QPainter& painter) {
        painter.setPen(outline(Black));
        painter.setBrush(Crimson);
        painter.drawRect(QRectF(3.5, 2.5, 9, 9));
        painter.setPen(outline(Rose));
        painter.drawPolyline(QPolygonF({{4.5, 10.5}, {4.5, 3.5}, {11.5, 3.5}}));
    });
}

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
