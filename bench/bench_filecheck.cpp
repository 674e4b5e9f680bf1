// SPDX-License-Identifier: GPL-3.0-or-later

// One check and one WriteLog over folders of many entries, timed beside `find` and beside bare
// loops that show the floor: readdir with an ASCII match, and readdir with one write per line.
// Every check runs as the tool runs it: its search and its writes on the worker, its end reached
// through the event loop. Then the cost of one check of a tiny folder, where the hand-over to the
// worker is all there is, and the CPU of one tick of ten quiet checks over one big folder, split
// between the user-interface thread and the worker.

#include "FakeView.h"
#include "Median.h"

#include "model/EventTable.h"
#include "monitor/FileChecker.h"
#include "monitor/FolderSearches.h"
#include "monitor/Monitor.h"
#include "platform/LocaleTexts.h"
#include "platform/MediaPlayer.h"
#include "platform/Task.h"
#include "platform/TimerList.h"
#include "platform/Worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const AbsentPattern = "*.nomatch";
const char* const Prefix = "7 Mar 2024,15:04:05,Bench event";

bool isDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// A folder of count empty files, made once and reused while it holds that many.
void ensureFolder(const std::string& folder, int count)
{
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(folder.c_str());
        std::exit(1);
    }
    int present = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            present += isDotEntry(entry->d_name) ? 0 : 1;
        ::closedir(dir);
    }
    if (present == count)
        return;
    std::fprintf(stderr, "creating %d entries in %s ...\n", count, folder.c_str());
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/file-%07d.dat", i);
        const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(name);
            std::exit(1);
        }
        ::close(fd);
    }
}

// Case-insensitive ASCII wildcard match on the raw bytes: no decoding, no Unicode folding.
bool bareMatch(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || ((*pattern | 0x20) == (*name | 0x20)))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

int bareListing(const std::string& folder, const char* pattern, std::string* last = nullptr)
{
    int hits = 0;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotEntry(entry->d_name))
            continue;
        hits += bareMatch(pattern, entry->d_name) ? 1 : 0;
        if (last)
            *last = entry->d_name;
    }
    ::closedir(dir);
    return hits;
}

void bareWriting(const std::string& folder, const std::string& logName)
{
    const int fd =
        ::open(logName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    DIR* dir = ::opendir(folder.c_str());
    std::string line;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotEntry(entry->d_name))
            continue;
        line.assign(Prefix);
        line += ',';
        line += entry->d_name;
        line += "\r\n";
        if (::write(fd, line.data(), line.size()) < 0)
            std::perror("write");
    }
    ::closedir(dir);
    ::close(fd);
}

// find over the folder's entries; with a log name it writes each matching name there, a line
// each, as WriteLog does.
void runFind(const std::string& folder, const char* pattern, const std::string& logName = {})
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments{
        QString::fromStdString(folder), QStringLiteral("-mindepth"), QStringLiteral("1"),
        QStringLiteral("-maxdepth"),    QStringLiteral("1"),         QStringLiteral("-iname"),
        QString::fromLatin1(pattern)};
    if (!logName.empty())
        arguments << QStringLiteral("-fprintf") << QString::fromStdString(logName)
                  << QStringLiteral("%f\\n");
    find.start(QStringLiteral("find"), arguments);
    find.waitForFinished(-1);
}

// Runs the event loop until task is done, as the tool's own loop would run it, and gives its
// result.
template <typename T>
T finish(Task<T> task)
{
    while (!task.done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return task.await_resume();
}

Task<> emptyTrip(Worker& worker)
{
    auto trip = worker.run([] {});
    co_await trip;
}

Task<bool> searchOnce(FolderSearches& searches, QString fileName)
{
    auto search = searches.anyEntryMatches(fileName);
    co_return (co_await search).matched;
}

// Time on a CPU of each thread of this process, in milliseconds, by thread id.
std::map<int, double> threadCpuMs()
{
    std::map<int, double> times;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream stat("/proc/self/task/" + tid.toStdString() + "/schedstat");
        double ns = 0;
        if (stat >> ns)
            times[tid.toInt()] = ns / 1e6;
    }
    return times;
}

// The voluntary context switches of each thread of this process (each a wait that ended), by
// thread id.
std::map<int, double> threadSwitches()
{
    std::map<int, double> counts;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream status("/proc/self/task/" + tid.toStdString() + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                counts[tid.toInt()] = std::atof(line.c_str() + 24);
        }
    }
    return counts;
}

// The CPU time between two threadCpuMs readings: the user-interface thread's and the others'.
struct CpuSplit
{
    double ui = 0;
    double others = 0;
};

CpuSplit splitBetween(const std::map<int, double>& before, const std::map<int, double>& after)
{
    CpuSplit split;
    const int ui = int(::getpid());
    for (const auto& [tid, ms] : after) {
        const auto was = before.find(tid);
        const double used = ms - (was == before.end() ? 0 : was->second);
        (tid == ui ? split.ui : split.others) += used;
    }
    return split;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Keeps every thread of the process on one CPU (as taskset -c 0 would), or lets them all run on
// any of the CPUs they were given at the start.
void pinAllThreads(const cpu_set_t& cpus)
{
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ::sched_setaffinity(tid.toInt(), sizeof cpus, &cpus);
}

void printRow(int entries, const char* what, double ms, double floorMs, const char* floorName,
              double findMs = 0)
{
    std::printf("%9d  %-46s %9.1f ms", entries, what, ms);
    if (floorMs > 0)
        std::printf("   %5.2f x %s", ms / floorMs, floorName);
    if (findMs > 0)
        std::printf("%*s%5.2f x find", int(16 - std::strlen(floorName)), "", ms / findMs);
    std::printf("\n");
}

void setEvent(EventRecord& record, const QString& fileName, const QString& checkMode)
{
    record.clear();
    for (const QString& line :
         {QStringLiteral("Bench event"), QStringLiteral("0"), fileName, checkMode, QString(),
          QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QString(), QString()})
        record.append(line);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string root = "/tmp/quillstead-bench";
    bool million = false;
    bool tinyOnly = false;
    int runs = 5;
    int checks = 2000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (arg == "--million")
            million = true;
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--checks" && i + 1 < argc)
            checks = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--tiny-only")
            tinyOnly = true;
        else {
            std::fprintf(
                stderr,
                "usage: %s [--root DIR] [--million] [--runs N] [--checks N] [--tiny-only]\n",
                argv[0]);
            return 2;
        }
    }
    if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(root.c_str());
        return 1;
    }

    // --tiny-only leaves out the big folders, for a profiler's run of the check of one entry.
    std::vector<int> sizes{1000, 100000};
    if (million)
        sizes.push_back(1000000);
    if (tinyOnly)
        sizes.clear();

    EventTable table;
    table.createRecords();
    FakeView view;
    TimerList timers;
    Worker worker;
    MediaPlayer player{worker};
    Monitor monitor(table, view, timers, player, worker);
    FileChecker& checker = monitor.checker();
    FolderSearches& searches = monitor.searches();
    view.lines[0] = QStringLiteral("Bench event");
    const std::string logName = root + "/bench.log";
    const std::string bareLogName = root + "/bare.log";
    view.log = QString::fromStdString(logName);

    std::printf("median of %d runs, warm caches\n", runs);
    for (const int size : sizes) {
        const std::string folder = root + "/entries-" + std::to_string(size);
        ensureFolder(folder, size);
        const QString qFolder = QString::fromStdString(folder);

        std::string last;
        bareListing(folder, AbsentPattern, &last);
        std::transform(last.begin(), last.end(), last.begin(), ::toupper);
        const QString lastUpper = qFolder + u'/' + QString::fromStdString(last);

        const double bareList = medianMs(runs, [&] { bareListing(folder, AbsentPattern); });
        setEvent(table.record(0), qFolder + u'/' + QLatin1String(AbsentPattern),
                 QStringLiteral("1"));
        const double absence = medianMs(runs, [&] { finish(checker.FileCheck(1)); });
        bool found = false;
        const double existence =
            medianMs(runs, [&] { found = finish(searchOnce(searches, lastUpper)); });
        if (!found)
            std::fprintf(stderr, "the search missed %s\n", qPrintable(lastUpper));
        // A pattern with a letter beyond ASCII decodes and folds every name.
        const QString nonAscii = qFolder + QStringLiteral("/*.nomatch\u00e9");
        const double nonAsciiSearch =
            medianMs(runs, [&] { found = finish(searchOnce(searches, nonAscii)); });
        if (found)
            std::fprintf(stderr, "the search found %s\n", qPrintable(nonAscii));
        const double find = medianMs(runs, [&] { runFind(folder, AbsentPattern); });

        const auto removeLogs = [&] {
            ::unlink(logName.c_str());
            ::unlink(bareLogName.c_str());
        };
        const double bareWrite = medianMs(
            runs, [&] { bareWriting(folder, bareLogName); }, removeLogs);
        setEvent(table.record(0), qFolder + QStringLiteral("/*"), QStringLiteral("0"));
        const double writeLog = medianMs(
            runs, [&] { finish(checker.WriteLog(1)); }, removeLogs);
        const double findWriting = medianMs(
            runs, [&] { runFind(folder, "*", bareLogName); }, removeLogs);
        removeLogs();

        printRow(size, "check, absence (walks every entry)", absence, bareList, "bare listing",
                 find);
        printRow(size, "search, existence (finds the last entry)", existence, bareList,
                 "bare listing", find);
        printRow(size, "search, non-ASCII pattern (walks every entry)", nonAsciiSearch, bareList,
                 "bare listing", find);
        printRow(size, "find -maxdepth 1 -iname", find, bareList, "bare listing");
        printRow(size, "bare listing (readdir, ASCII match)", bareList, 0, "");

        // Ten existence checks that do not fire, all due at one tick, over the same folder,
        // taken in turn with one bare listing so that the machine's load falls on both alike.
        // The ten share one listing; with different patterns each name is matched against all.
        for (const bool samePattern : {true, false}) {
            for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
                const QString pattern = samePattern ? QString::fromLatin1(AbsentPattern)
                                                    : QStringLiteral("slot%1-*.nomatch").arg(slot);
                setEvent(table.record(slot), qFolder + u'/' + pattern, QStringLiteral("0"));
                timers.setInterval(slot + 1, 0);
                timers.setEnabled(slot + 1, true);
            }
            // The animation timer's one-shot firing may have stopped the list meanwhile.
            timers.setActive(true);
            const auto tick = [&] {
                timers.tick();
                for (int n = 1; n <= EventTable::SlotCount; ++n) {
                    while (timers.isRunning(n))
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
            };
            tick();
            bareListing(folder, AbsentPattern);
            std::vector<double> tickCpu, bareCpu, uiCpu, workerCpu;
            while (int(tickCpu.size()) < runs) {
                const int listings = searches.listings();
                const auto threadsBefore = threadCpuMs();
                const double start = cpuNowMs();
                tick();
                const double end = cpuNowMs();
                const CpuSplit split = splitBetween(threadsBefore, threadCpuMs());
                // The list's own waking may have started a second tick inside the wait.
                if (searches.listings() != listings + 1)
                    continue;
                tickCpu.push_back(end - start);
                uiCpu.push_back(split.ui);
                workerCpu.push_back(split.others);
                const double bareStart = cpuNowMs();
                bareListing(folder, AbsentPattern);
                bareCpu.push_back(cpuNowMs() - bareStart);
            }
            for (int slot = 0; slot < EventTable::SlotCount; ++slot)
                timers.setEnabled(slot + 1, false);
            const double bareMs = median(bareCpu);
            printRow(size,
                     samePattern ? "CPU: a tick of ten quiet checks, same mask"
                                 : "CPU: a tick of ten quiet checks, slotN-*.nomatch",
                     median(tickCpu), bareMs, "bare listing");
            printRow(size, "  of it on the user-interface thread", median(uiCpu), 0, "");
            printRow(size, "  of it on the worker", median(workerCpu), 0, "");
            printRow(size, "CPU: bare listing, taken in turn", bareMs, 0, "");
        }

        printRow(size, "WriteLog, one line per entry", writeLog, bareWrite, "bare writing",
                 findWriting);
        printRow(size, "find -iname '*' -fprintf, a line per entry", findWriting, bareWrite,
                 "bare writing");
        printRow(size, "bare writing (readdir, one write a line)", bareWrite, 0, "");
    }

    // One quiet check of a folder of one entry, checks back to back, beside a bare loop over the
    // same folder: what is left is the check's own work and its hand-over to the worker and back.
    // Measured again with every thread on one CPU, where the hand-over wakes no other core.
    const std::string tiny = root + "/entries-1";
    ensureFolder(tiny, 1);
    setEvent(table.record(0), QString::fromStdString(tiny) + u'/' + QLatin1String(AbsentPattern),
             QStringLiteral("0"));
    cpu_set_t allCpus;
    CPU_ZERO(&allCpus);
    ::sched_getaffinity(0, sizeof allCpus, &allCpus);
    cpu_set_t oneCpu;
    CPU_ZERO(&oneCpu);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allCpus)) {
            CPU_SET(cpu, &oneCpu);
            break;
        }
    }
    struct Figures
    {
        std::vector<double> wall, cpu, ui, others, uiWaits, otherWaits;
    };
    // What a check is made of, each timed the same way: the check; the bare loop; the time text
    // every check writes into its record; a round trip of an empty job to the worker and back.
    const char* const names[] = {"check", "bare opendir/readdir", "time text alone",
                                 "empty job on the worker"};
    constexpr int Parts = 4;
    Figures figures[2][Parts];
    const auto timeRound = [&](Figures& into, const std::function<void()>& step) {
        const auto switchesBefore = threadSwitches();
        const auto threadsBefore = threadCpuMs();
        const double wallStart = wallNowMs();
        const double cpuStart = cpuNowMs();
        for (int i = 0; i < checks; ++i)
            step();
        into.cpu.push_back((cpuNowMs() - cpuStart) * 1000 / checks);
        into.wall.push_back((wallNowMs() - wallStart) * 1000 / checks);
        const CpuSplit split = splitBetween(threadsBefore, threadCpuMs());
        into.ui.push_back(split.ui * 1000 / checks);
        into.others.push_back(split.others * 1000 / checks);
        const CpuSplit waits = splitBetween(switchesBefore, threadSwitches());
        into.uiWaits.push_back(waits.ui / checks);
        into.otherWaits.push_back(waits.others / checks);
    };
    QString stamp;
    const std::function<void()> steps[Parts] = {
        [&] { finish(checker.FileCheck(1)); }, [&] { bareListing(tiny, AbsentPattern); },
        [&] { stamp = timeText(QTime::currentTime()); }, [&] { finish(emptyTrip(worker)); }};
    for (int round = 0; round <= runs; ++round) {
        for (const int pinned : {0, 1}) {
            pinAllThreads(pinned ? oneCpu : allCpus);
            for (int part = 0; part < Parts; ++part) {
                Figures scratch;
                // The first round warms the caches and starts the worker's thread.
                timeRound(round == 0 ? scratch : figures[pinned][part], steps[part]);
            }
        }
    }
    pinAllThreads(allCpus);
    std::printf("\none quiet check of a folder of 1 entry, %d back to back, beside its parts;"
                " microseconds a call and waits a call, median of %d rounds\n",
                checks, runs);
    std::printf("  %-34s %8s %8s %8s %8s %8s %8s\n", "", "wall", "CPU", "UI CPU", "others",
                "UI waits", "others");
    for (const int pinned : {0, 1}) {
        const char* where = pinned ? "one CPU" : "all CPUs";
        for (int part = 0; part < Parts; ++part) {
            const Figures& f = figures[pinned][part];
            const std::string name = std::string(names[part]) + ", " + where;
            std::printf("  %-34s %8.1f %8.1f %8.1f %8.1f %8.2f %8.2f\n", name.c_str(),
                        median(f.wall), median(f.cpu), median(f.ui), median(f.others),
                        median(f.uiWaits), median(f.otherWaits));
        }
        const Figures& c = figures[pinned][0];
        const Figures& b = figures[pinned][1];
        std::printf("  %-34s %8.2f %8.2f\n", (std::string("check / bare loop, ") + where).c_str(),
                    median(c.wall) / median(b.wall), median(c.cpu) / median(b.cpu));
    }
    return 0;
}
