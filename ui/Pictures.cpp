// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <initializer_list>
#include <string_view>

namespace {

QRgb colourOf(char code)
{
    switch (code) {
    case 'k':
        return qRgb(0x00, 0x00, 0x00);
    case 'g':
        return qRgb(0x80, 0x80, 0x80);
    case 's':
        return qRgb(0xc0, 0xc0, 0xc0);
    case 'w':
        return qRgb(0xff, 0xff, 0xff);
    case 'y':
        return qRgb(0xc0, 0xa0, 0x00);
    case 'l':
        return qRgb(0xff, 0xe0, 0x60);
    case 'b':
        return qRgb(0x00, 0x40, 0x80);
    case 'r':
        return qRgb(0xc0, 0x00, 0x00);
    case 'p':
        return qRgb(0xff, 0x60, 0x60);
    default:
        return qRgba(0, 0, 0, 0);
    }
}

// One character per pixel, one string per row; '.' is transparent.
QPixmap pixelPicture(std::initializer_list<std::string_view> rows)
{
    QImage image(int(rows.begin()->size()), int(rows.size()), QImage::Format_ARGB32);
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < int(row.size()); ++x)
            image.setPixel(x, y, colourOf(row[std::size_t(x)]));
        ++y;
    }
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap openFolderPicture()
{
    return pixelPicture({
        "................",
        "..kkkk..........",
        ".kllllk.........",
        ".klyyylkkkkkk...",
        ".klyyyyyyyyyyk..",
        ".klyyyyyyyyyyk..",
        ".klyykkkkkkkkkkk",
        ".klykllllllllllk",
        ".klykllllllllk..",
        ".kykllllllllllk.",
        ".kykllllllllk...",
        ".kkllllllllllk..",
        ".kkkkkkkkkkkkk..",
        "................",
    });
}

QPixmap diskettePicture()
{
    return pixelPicture({
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kbkwwwwwwwwkbk.",
        ".kbkwwwwwwwwkbk.",
        ".kbkwggggggwkbk.",
        ".kbkwwwwwwwwkbk.",
        ".kbkwggggggwkbk.",
        ".kbbkkkkkkkkbbk.",
        ".kbbbbbbbbbbbbk.",
        ".kbbssssssssbbk.",
        ".kbbsskkssssbbk.",
        ".kbbsskkssssbbk.",
        ".kbbsskkssssbbk.",
        "..kkkkkkkkkkkkk.",
        "................",
    });
}

QPixmap stopPlayPicture()
{
    return pixelPicture({
        "................",
        "................",
        "...kkkkkkkkkk...",
        "...kppppppppk...",
        "...kprrrrrrrk...",
        "...kprrrrrrrk...",
        "...kprrrrrrrk...",
        "...kprrrrrrrk...",
        "...kprrrrrrrk...",
        "...kprrrrrrrk...",
        "...kprrrrrrrk...",
        "...kkkkkkkkkk...",
        "................",
        "................",
    });
}

namespace {
// The colours of the dish, all from the sixteen standard ones.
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
