// One check and one WriteLog over folders of many entries, timed beside `find` and beside bare
// loops that show the floor: readdir with an ASCII match, and readdir with one write per line.

#include "FakeView.h"
#include "Median.h"

#include "model/EventTable.h"
#include "monitor/FileChecker.h"
#include "monitor/ListingWorker.h"
#include "monitor/Monitor.h"
#include "platform/MediaPlayer.h"
#include "platform/TimerList.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const AbsentPattern = "*.nomatch";
const char* const Prefix = "7 Mar 2024,15:04:05,Bench event";

bool isDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

<<<<<<< HEAD
// The median of runs timed calls of step, after one untimed call to warm the caches; prepare
// runs untimed before each call.
// The process's CPU time, every thread's, in milliseconds.
double cpuNowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double wallNowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The median of runs timings of step, after one run to warm up; wall-clock time by default.
double medianMs(
    int runs, const std::function<void()>& step, const std::function<void()>& prepare = [] {},
    double (*now)() = wallNowMs)
{
    prepare();
    step();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double start = now();
        step();
        times.push_back(now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

=======
>>>>>>> main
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
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (arg == "--million")
            million = true;
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--root DIR] [--million] [--runs N]\n", argv[0]);
            return 2;
        }
    }
    if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(root.c_str());
        return 1;
    }

    std::vector<int> sizes{1000, 100000};
    if (million)
        sizes.push_back(1000000);

    EventTable table;
    table.createRecords();
    FakeView view;
    TimerList timers;
    MediaPlayer player;
    Monitor monitor(table, view, timers, player);
    FileChecker& checker = monitor.checker();
    ListingWorker& worker = monitor.worker();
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
        const double absence = medianMs(runs, [&] { checker.FileCheck(1); });
        bool found = false;
        const double existence = medianMs(runs, [&] { found = worker.anyEntryMatches(lastUpper); });
        if (!found)
            std::fprintf(stderr, "the search missed %s\n", qPrintable(lastUpper));
        // A pattern with a letter beyond ASCII decodes and folds every name.
        const QString nonAscii = qFolder + QStringLiteral("/*.nomatch\u00e9");
        const double nonAsciiSearch =
            medianMs(runs, [&] { found = worker.anyEntryMatches(nonAscii); });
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
            runs, [&] { checker.WriteLog(1); }, removeLogs);
        const double findWriting = medianMs(
            runs, [&] { runFind(folder, "*", bareLogName); }, removeLogs);
        removeLogs();

        // Ten existence checks that do not fire, all due at one tick, over the same folder.
        for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
            setEvent(table.record(slot), qFolder + u'/' + QLatin1String(AbsentPattern),
                     QStringLiteral("0"));
            timers.setInterval(slot + 1, 0);
            timers.setEnabled(slot + 1, true);
        }
        // The animation timer's one-shot firing may have stopped the list meanwhile.
        timers.setActive(true);
        const double tickCpu = medianMs(
            runs, [&] { timers.tick(); }, [] {}, cpuNowMs);
        const double bareListCpu = medianMs(
            runs, [&] { bareListing(folder, AbsentPattern); }, [] {}, cpuNowMs);
        for (int slot = 0; slot < EventTable::SlotCount; ++slot)
            timers.setEnabled(slot + 1, false);

        printRow(size, "check, absence (walks every entry)", absence, bareList, "bare listing",
                 find);
        printRow(size, "search, existence (finds the last entry)", existence, bareList,
                 "bare listing", find);
        printRow(size, "search, non-ASCII pattern (walks every entry)", nonAsciiSearch, bareList,
                 "bare listing", find);
        printRow(size, "find -maxdepth 1 -iname", find, bareList, "bare listing");
        printRow(size, "bare listing (readdir, ASCII match)", bareList, 0, "");
        printRow(size, "CPU: a tick of ten quiet existence checks", tickCpu, bareListCpu,
                 "bare listing");
        printRow(size, "CPU: bare listing", bareListCpu, 0, "");
        printRow(size, "WriteLog, one line per entry", writeLog, bareWrite, "bare writing",
                 findWriting);
        printRow(size, "find -iname '*' -fprintf, a line per entry", findWriting, bareWrite,
                 "bare writing");
        printRow(size, "bare writing (readdir, one write a line)", bareWrite, 0, "");
    }
    return 0;
}
