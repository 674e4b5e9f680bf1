// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for the tool's own cost on the desktop: a Qt Widgets program with nothing but
// one window and an icon in the notification area.

#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(440, 300);
    QPixmap picture(32, 32);
    picture.fill(Qt::gray);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();
    window.show();
    return QApplication::exec();
}
