// SPDX-License-Identifier: GPL-3.0-or-later

// How long the firing's Command step holds the user-interface thread, and how long until the
// process has started: Commands::start, whose spawn runs on the worker and whose result comes
// back through the event loop, beside QProcess::startDetached, which the tool used before and
// which holds the calling thread until the program has been loaded. Each starts `true` from PATH.

#include "platform/Command.h"
#include "platform/Worker.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double usSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The median and the 90th percentile.
struct Spread
{
    double median = 0;
    double p90 = 0;
};

Spread spreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

void failed()
{
    std::fprintf(stderr, "a start failed\n");
    std::exit(1);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 300;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
            return 2;
        }
    }
    Worker worker;
    Commands commands(worker);
    const QString program = QStringLiteral("true");

    std::printf("%d starts of `true` each, microseconds\n", runs);
    std::printf("  %-7s %-34s %-34s %s\n", "", "Commands::start holds the thread",
                "Commands::start, to the started", "QProcess::startDetached");
    // The two in turn, start by start, so that the machine's load falls on both alike.
    for (int round = 0; round < 3; ++round) {
        std::vector<double> held, started, detached;
        for (int i = 0; i < runs; ++i) {
            const Clock::time_point start = Clock::now();
            Task<bool> task = commands.start(program);
            held.push_back(usSince(start));
            while (!task.done())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            started.push_back(usSince(start));
            if (!task.await_resume())
                failed();
            // Let the child run and end, and its status be collected, before the next start, as
            // firings come apart in time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            while (commands.running() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

            const Clock::time_point detachedStart = Clock::now();
            if (!QProcess::startDetached(program, {}))
                failed();
            detached.push_back(usSince(detachedStart));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const Spread h = spreadOf(held), s = spreadOf(started), d = spreadOf(detached);
        std::printf("  round %d median %7.1f  p90 %7.1f       median %7.1f  p90 %7.1f       "
                    "median %7.1f  p90 %7.1f\n",
                    round + 1, h.median, h.p90, s.median, s.p90, d.median, d.p90);
    }
    return 0;
}
