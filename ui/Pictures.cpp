#include "ui/Pictures.h"

#include <QImage>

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
