// SPDX-License-Identifier: GPL-3.0-or-later

// Writes to standard output, in QDataStream's form, the palette the application gets from the
// desktop it is started on: the platform theme the environment picks, read as Qt reads it.

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QPalette>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    QDataStream stream(&out);
    stream << QApplication::palette();
    return 0;
}
