// SPDX-License-Identifier: GPL-3.0-or-later

// The settings file: the start-up reading (both passes of LoadIni) and one Save (WriteIni), beside
// the floor of one atomic replacement of a file of the same size (read it, write the bytes to a
// file beside it, fdatasync, rename). Three files: the one the tool writes with ten defined
// events, the same inside 10 MB of another program's sections, and the same with a 30 MB name.
// Usage: bench_settings [--dir DIR] [--runs N]

#include "FakeView.h"
#include "Median.h"

#include "config/Settings.h"
#include "model/EventTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray tenEvents()
{
    QByteArray text = "[Quillstead]\nLogFileName=/var/log/quillstead/events.log\nAutoTray=0\n";
    for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
        const QByteArray n = QByteArray::number(slot);
        text += "[Event" + n + "]\nCount=10\nItem0=Incoming orders " + n +
                "\nItem1=1\nItem2=/srv/share/incoming/" + n +
                "/*.csv\nItem3=0\nItem4=/usr/bin/notify-send arrived\nItem5=5\nItem6=1\n"
                "Item7=1\nItem8=/usr/share/sounds/alarm.wav\nItem9=\n";
    }
    return text;
}

// 10,000 sections of ten 100-byte keys in front of the tool's own.
QByteArray tenMegabytes()
{
    QByteArray text;
    const QByteArray value(90, 'v');
    for (int section = 0; section < 10000; ++section) {
        text += "[Other" + QByteArray::number(section) + "]\n";
        for (int key = 0; key < 10; ++key)
            text += "key" + QByteArray::number(key) + "=" + value + "\n";
    }
    return text + tenEvents();
}

// The ten events with slot 0's name made 30 MB long, as a hand edit would leave it.
QByteArray thirtyMegabyteName()
{
    QByteArray text = tenEvents();
    const QByteArray name = "Item0=Incoming orders 0";
    return text.replace(text.indexOf(name) + 6, name.size() - 6, QByteArray(30'000'000, 'N'));
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::exit(1);
}

void atomicReplace(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        std::exit(1);
    const QByteArray bytes = in.readAll();
    const QByteArray temp = QFile::encodeName(path) + ".new";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), bytes.size()) != bytes.size() ||
        ::fdatasync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        std::exit(1);
}

void measure(const char* name, const QByteArray& file, int runs)
{
    const QString path = Settings::fileName();
    put(path, file);
    FakeView view;
    EventTable table;
    Settings settings(table, view);
    view.onAutoTrayClick = [&settings] { settings.WriteCommonIni(); };
    const double load = medianMs(runs, [&] {
        settings.LoadIni(true);
        settings.LoadIni(false);
    });
    const double save = medianMs(runs, [&] { settings.WriteIni(); });
    const double floor = medianMs(runs, [&] { atomicReplace(path); });
    std::printf("%-22s %9.1f KB %10.1f ms %10.1f ms %12.1f ms %7.1f\n", name, file.size() / 1024.0,
                load, save, floor, save / floor);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString root;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0)
            root = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[i + 1]);
    }
    QTemporaryDir dir(root.isEmpty() ? QString() : root + QStringLiteral("/settings-XXXXXX"));
    if (!dir.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    std::printf("settings file, median of %d runs\n", runs);
    std::printf("%-22s %12s %13s %13s %15s %7s\n", "", "size", "LoadIni x2", "WriteIni",
                "one replacement", "ratio");
    measure("ten events", tenEvents(), runs);
    measure("ten events in 10 MB", tenMegabytes(), runs);
    measure("a 30 MB name", thirtyMegabyteName(), runs);
    return 0;
}
