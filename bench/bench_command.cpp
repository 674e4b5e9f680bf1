// The time the firing's Command step holds the user-interface thread: startCommand (posix_spawn,
// descriptors closed, a thread to collect the exit status) beside QProcess::startDetached, which
// the tool used before, each starting `true` from PATH.

#include "platform/Command.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
// The median and the 90th percentile in microseconds of runs timed calls of step.
std::pair<double, double> timeStarts(int runs, const std::function<bool()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!step()) {
            std::fprintf(stderr, "a start failed\n");
            std::exit(1);
        }
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        // Let the child run and end before the next start, as firings come apart in time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10]};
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
    std::printf("%d starts of `true` each, microseconds on the calling thread\n", runs);
    // Alternate the two so that the machine's load falls on both alike.
    for (int round = 0; round < 3; ++round) {
        const auto spawn = timeStarts(runs, [] { return startCommand(QStringLiteral("true")); });
        const auto detached =
            timeStarts(runs, [] { return QProcess::startDetached(QStringLiteral("true"), {}); });
        std::printf("  round %d: startCommand median %7.1f  p90 %7.1f   "
                    "startDetached median %7.1f  p90 %7.1f\n",
                    round + 1, spawn.first, spawn.second, detached.first, detached.second);
    }
    return 0;
}
