// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the application icon for the desktop theme at each size given, from the picture the
// tray icon shows: FOLDER/<n>x<n>/apps/quillstead.png, and the same drawing as
// FOLDER/scalable/apps/quillstead.svg.
// Usage: make_icons FOLDER SIZE...

#include "ui/style/Pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

bool writeSvg(const QString& file)
{
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setTitle(QStringLiteral("Quillstead"));
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    // The drawing has no text, but every group carries the painter's font, which has no size.
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    paintDish(painter, 32, false);
    return painter.end();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = apps + QStringLiteral("/quillstead.png");
        if (size <= 0 || !QDir().mkpath(apps) || !dishImage(size, false).save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    const QString scalable = folder + QStringLiteral("/scalable/apps");
    const QString svg = scalable + QStringLiteral("/quillstead.svg");
    if (!QDir().mkpath(scalable) || !writeSvg(svg)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(svg));
        return 1;
    }
    return 0;
}
