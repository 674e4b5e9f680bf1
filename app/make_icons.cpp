// Writes the application icon for the desktop theme at each size given, from the picture the
// tray icon shows: FOLDER/<n>x<n>/apps/quillstead.png.
// Usage: make_icons FOLDER SIZE...

#include "ui/TrayIcon.h"

#include <QDir>
#include <QImage>

#include <cstdio>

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
    return 0;
}
