// SPDX-License-Identifier: GPL-3.0-or-later

// The log viewer beside a plain QListView over a QStringListModel of the same file: the time
// from the start of the reading to the painted window, and the memory the process keeps after
// the viewer has closed. Each opening runs in a process of its own (bench/bench_viewer.sh), so
// that none finds the heap another one left behind.
//   bench_viewer make FILE LINES      writes a log of LINES lines like the ones the tool writes
//   bench_viewer viewer FILE          prints: ms to the painted window, then the resident kB
//                                     before the opening, after the closing, and at the peak
//   bench_viewer plain FILE uniform   prints: ms to the painted window of the plain list, with
//   bench_viewer plain FILE defaults  uniform item sizes, or with QListView's defaults

#include "platform/Task.h"
#include "platform/Worker.h"
#include "ui/windows/LogViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QStringListModel>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in kB.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// Waits until the widget has been painted once.
void waitPainted(QWidget* widget)
{
    struct Watch : QObject
    {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } watch;
    widget->installEventFilter(&watch);
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The paint event that set the flag has been handled once processEvents is back here.
    QApplication::processEvents();
    widget->removeEventFilter(&watch);
}

// What the menu item does, without the modal loop: build, fill (the reading on the worker, its
// end reached through the event loop), show.
double openViewer(const QString& fileName, Worker& worker)
{
    QElapsedTimer clock;
    clock.start();
    {
        TfrmViewLog viewer;
        Task<> opening = viewer.openLog(fileName, worker);
        while (!opening.done())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        opening.await_resume();
        viewer.show();
        waitPainted(viewer.lxViewLog->viewport());
        // The rows come from the worker a block at a time: the window counts as shown once its
        // first row has been painted with its text.
        const QAbstractItemModel* rows = viewer.lxViewLog->model();
        if (rows->rowCount() > 0) {
            while (rows->index(0, 0).data().toString().isEmpty())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            waitPainted(viewer.lxViewLog->viewport());
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        return ms;
    }
}

// With uniform item sizes the list asks the size of one item only; without, it shapes every line
// to lay the list out.
double openPlainList(const QString& fileName, bool uniformSizes)
{
    QElapsedTimer clock;
    clock.start();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(fileName));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringListModel model(lines);
    lines.clear();
    QListView view;
    view.setUniformItemSizes(uniformSizes);
    view.setModel(&model);
    view.resize(544, 375);
    view.show();
    waitPainted(view.viewport());
    return clock.nsecsElapsed() / 1e6;
}

int make(const char* fileName, long lines)
{
    std::FILE* out = std::fopen(fileName, "w");
    if (!out)
        return 1;
    // The shape of an existence firing's lines: date, time, event name, the found entry.
    for (long n = 0; n < lines; ++n)
        std::fprintf(out, "12/22/26,8:%02ld:%02ld PM,Scan,/srv/ftp/entry%07ld.txt\n", n / 60 % 60,
                     n % 60, n);
    return std::fclose(out) == 0 ? 0 : 1;
}

} // namespace

// A one-line log opened first loads the fonts and the style, which the measured opening then
// finds in place, as it does in the running tool.
void warmUp(const QString& fileName, bool viewer, Worker& worker)
{
    const QString small = fileName + QLatin1String(".small");
    QFile file(small);
    if (!file.open(QIODevice::WriteOnly) || file.write("one line\n") != 9)
        qFatal("cannot write %s", qPrintable(small));
    file.close();
    viewer ? openViewer(small, worker) : openPlainList(small, true);
    QFile::remove(small);
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return make(argv[2], std::atol(argv[3]));
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    Worker worker;
    if (args.size() == 3 && args[1] == QLatin1String("viewer")) {
        warmUp(args[2], true, worker);
        const long before = statusKb("VmRSS:");
        const double ms = openViewer(args[2], worker);
        std::printf("%.0f %ld %ld %ld\n", ms, before, statusKb("VmRSS:"), statusKb("VmHWM:"));
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("plain")) {
        warmUp(args[2], false, worker);
        std::printf("%.0f\n", openPlainList(args[2], args[3] == QLatin1String("uniform")));
        return 0;
    }
    std::fprintf(stderr, "usage: bench_viewer make FILE LINES | viewer FILE | plain FILE "
                         "uniform|defaults\n");
    return 2;
}
