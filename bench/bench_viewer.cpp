// The log viewer beside a plain QListView over a QStringListModel of the same file: the time
// from the start of the reading to the painted window, and the memory the process keeps after
// the viewer has closed.
//   bench_viewer make FILE LINES   writes a log of LINES lines like the ones the tool writes
//   bench_viewer compare FILE RUNS the viewer and the plain list in turn, RUNS times each
//   bench_viewer open FILE         the viewer once: time to the painted window, peak memory

#include "ui/uViewLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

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

// What the menu item does, without the modal loop: build, fill, show.
double openViewer(const QString& fileName)
{
    QElapsedTimer clock;
    clock.start();
    {
        TfrmViewLog viewer;
        viewer.openLog(fileName);
        viewer.show();
        waitPainted(viewer.lxViewLog->viewport());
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return make(argv[2], std::atol(argv[3]));
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("compare")) {
        // A first opening of each, of a one-line log, loads the fonts and the style that every
        // later one shares; what stays after that is the viewer's own.
        const QString small = args[2] + QLatin1String(".small");
        QFile smallFile(small);
        if (!smallFile.open(QIODevice::WriteOnly) || smallFile.write("one line\n") != 9)
            qFatal("cannot write %s", qPrintable(small));
        smallFile.close();
        openViewer(small);
        openPlainList(small, true);
        QFile::remove(small);
        const long rssBefore = statusKb("VmRSS:");
        std::vector<double> viewer{openViewer(args[2])};
        const long rssAfter = statusKb("VmRSS:");
        std::vector<double> plain;
        for (int run = 1; run < args[3].toInt(); ++run) {
            plain.push_back(openPlainList(args[2], true));
            viewer.push_back(openViewer(args[2]));
        }
        plain.push_back(openPlainList(args[2], true));
        const double plainDefaults = openPlainList(args[2], false);
        std::printf("viewer %.0f ms, plain list (uniform item sizes) %.0f ms, ratio %.2f "
                    "(medians of %zu)\n"
                    "plain list with default settings %.0f ms (one run)\n"
                    "resident %ld kB before the viewer's first opening, %ld kB after it closed "
                    "(%+ld kB)\n",
                    median(viewer), median(plain), median(viewer) / median(plain), viewer.size(),
                    plainDefaults, rssBefore, rssAfter, rssAfter - rssBefore);
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("open")) {
        const long rssBefore = statusKb("VmRSS:");
        const double ms = openViewer(args[2]);
        std::printf("viewer %.0f ms to the painted window, peak resident %ld kB (%ld kB before), "
                    "%ld kB after closing\n",
                    ms, statusKb("VmHWM:"), rssBefore, statusKb("VmRSS:"));
        return 0;
    }
    std::fprintf(stderr, "usage: bench_viewer make FILE LINES | compare FILE RUNS | open FILE\n");
    return 2;
}
