// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitorRig.h"
#include "SmallDisk.h"

#include "monitor/EventLog.h"
#include "platform/RawText.h"
#include "platform/Worker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A file that cannot be opened gives the text "(unreadable)", not an empty array, so a test can
// tell a log it failed to read from a log that is empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The bytes of a file named by bytes, which QFile would re-encode.
QByteArray rawContents(const QByteArray& path)
{
    // Stays empty when fopen fails, so here a missing file looks the same as an empty one.
    QByteArray bytes;
    if (std::FILE* file = std::fopen(path.constData(), "rb")) {
        char buffer[4096];
        // fread returns 0 at the end of the file and on an error, and either ends the loop. A
        // short last block is appended at the length that was read.
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file))
            bytes.append(buffer, qsizetype(got));
        std::fclose(file);
    }
    return bytes;
}

// The checks return from this helper alone. After a failure the test is marked as failed, but the
// caller runs on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The names of a folder in the order readdir gives them, dot entries left out.
QStringList readdirOrder(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened leaves dir null, so the condition is null at once and the
    // list stays empty.
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    if (dir)
        ::closedir(dir);
    return names;
}

// Counts the entries of /proc/self/fd, one for each open descriptor. The dot entries and the
// descriptor of the listing itself are counted too, so the number has a fixed surplus and is
// useful only when compared with another call. QDir::System keeps the links to sockets and pipes,
// which point at no path and would otherwise be left out.
int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System).size());
}
} // namespace

class EventLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void oneLinePerMatchInSearchOrder();
    void absenceFormNamesThePatternAlone();
    void writesNamesUnchanged();
    void keepsBytesThatAreNotUtf8();
    void lineBreaksInNamesShowAsQuestionMarks();
    void nothingMatchingStillCreatesTheFile();
    void cutsAtTheEndOfFileMark_data();
    void cutsAtTheEndOfFileMark();
    void emptyLogNameFallsBackToTheTitle();
    void failuresCloseEverything_data();
    void failuresCloseEverything();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void writesToACharacterDevice();
    void fullDiskLeavesWholeLines_data();
    void fullDiskLeavesWholeLines();
    void errorMessages_data();
    void errorMessages();
    // Ends the log's writing for the rest of this process: the last test.
    void theEndFinishesDecidedWrites_data();
    void theEndFinishesDecidedWrites();
};

void EventLogTest::oneLinePerMatchInSearchOrder()
{
    Rig rig;
    rig.create({"w/b.txt", "w/a.txt", "w/c.txt", "w/d.csv"});
    // The mask is in upper case and the files in lower case, so the three text files match only if
    // letter case is ignored.
    rig.setEvent(0, rig.path("w/*.TXT"), "0");
    // The times taken before and after the write bracket the stamp, whose exact value cannot be
    // known.
    const QDateTime before = QDateTime::currentDateTime();
    rig.writeLog(1);
    const QDateTime after = QDateTime::currentDateTime();

    // The log must follow the order of the search, which is not sorted, so the expected names come
    // from readdir as well.
    QStringList expected = readdirOrder(rig.path("w"));
    expected.removeAll("d.csv");
    QCOMPARE(expected.size(), 3);

    const QByteArray bytes = readAll(rig.logPath());
    QCOMPARE(bytes.count("\r\n"), 3);
    // As many bare LF as CR LF pairs means that no line ends in LF alone.
    QCOMPARE(bytes.count('\n'), 3);
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 3);
    // A line reads date, time, event text, name. The first three fields must be equal on all the
    // lines, so one stamp serves the whole write.
    const QString prefix = lines[0].section(u',', 0, 2);
    QStringList names;
    for (const QString& line : lines) {
        QCOMPARE(line.section(u',', 0, 2), prefix);
        names.append(line.section(u',', 3));
    }
    QCOMPARE(names, expected);
    const QString date = prefix.section(u',', 0, 0);
    // Either date will do, because midnight may pass between the two readings.
    QVERIFY(date == dateText(before.date()) || date == dateText(after.date()));
    QVERIFY(isTimeTextBetween(prefix.section(u',', 1, 1), before, after));
    QCOMPARE(prefix.section(u',', 2, 2), "Event 0");
}

void EventLogTest::absenceFormNamesThePatternAlone()
{
    Rig rig;
    // The folder w/sub is never created, and the absence line is still written. It shows the last
    // part of the path and not the folder.
    rig.setEvent(4, rig.path("w/sub/*.dat"), "1");
    rig.writeLog(5);
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(",Event 4,Not found *.dat"), qPrintable(lines[0]));
    // Three commas make four fields, the same layout as in a line for a match.
    QCOMPARE(lines[0].count(u','), 3);
}

void EventLogTest::writesNamesUnchanged()
{
    Rig rig;
    rig.create({QString::fromUtf8("w/a,b ä.txt")});
    rig.setEvent(0, rig.path("w/*.txt"), "0");
    rig.view.lines[0] = "Backup, nightly";
    rig.writeLog(1);
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(QString::fromUtf8(",Backup, nightly,a,b ä.txt")),
             qPrintable(lines[0]));
}

// Names, folders and texts of the settings that are not UTF-8 (Latin-1 here) reach the system
// and the log as the bytes they were.
void EventLogTest::keepsBytesThatAreNotUtf8()
{
    Rig rig;
    // The byte E9 followed by no continuation byte is not valid UTF-8, so a plain conversion to
    // QString and back would lose it.
    const QByteArray folder = QFile::encodeName(rig.dir.path()) + "/w\xe9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const int fd = ::open(folder + "/caf\xe9", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QByteArray logName = QFile::encodeName(rig.dir.path()) + "/journal \xe9.log";
    rig.view.log = fromRaw(logName);
    // The pattern says CAF and the file is named caf. The ASCII letters match in either case, the
    // raw byte matches itself, and the log shows the name as it is on the disk.
    rig.setEvent(0, fromRaw(folder + "/CAF\xe9"), "0");
    rig.view.lines[0] = fromRaw("Caf\xe9 watch");
    rig.setEvent(1, fromRaw(folder + "/gone\xe9"), "1");
    rig.view.lines[1] = fromRaw("Gone \xe9");

    // Here the log is written through the whole check: event 1 fires because its file exists,
    // event 2 because its file is missing.
    rig.check(1);
    rig.check(2);
    const QList<QByteArray> lines = rawContents(logName).split('\n');
    // Two lines that each end in LF split into three parts, the last one empty.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].endsWith(",Caf\xe9 watch,caf\xe9\r"), lines[0].constData());
    QVERIFY2(lines[1].endsWith(",Gone \xe9,Not found gone\xe9\r"), lines[1].constData());
    // QTemporaryDir cannot name them to remove them.
    QCOMPARE(::unlink(logName.constData()), 0);
    QCOMPARE(::unlink(folder + "/caf\xe9"), 0);
    QCOMPARE(::rmdir(folder.constData()), 0);
}

// A name may hold CR or LF on Linux; written as they are they would forge log lines.
void EventLogTest::lineBreaksInNamesShowAsQuestionMarks()
{
    Rig rig;
    rig.create({"w/a\nb.txt", "w/c\rd.txt"});
    rig.setEvent(0, rig.path("w/*.txt"), "0");
    rig.view.lines[0] = "two\r\nlines";
    rig.writeLog(1);
    QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 2);
    QStringList names{lines[0].section(u',', 2), lines[1].section(u',', 2)};
    // readdir promises no order, so the names are sorted before they are compared.
    names.sort();
    QCOMPARE(names, QStringList({"two??lines,a?b.txt", "two??lines,c?d.txt"}));

    // The absence form takes its name from the pattern and not from the disk, and that name needs
    // the same replacement.
    rig.setEvent(1, rig.path("w/x\ny"), "1");
    rig.writeLog(2);
    lines = rig.logLines();
    // The second write appends: two lines from the first and one from this.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[2].endsWith(",Not found x?y"), qPrintable(lines[2]));
}

void EventLogTest::nothingMatchingStillCreatesTheFile()
{
    Rig rig;
    rig.create({"w/a.txt"});
    // Mode "2" with no match does not give a "Not found" line. It goes through the matches as mode
    // "0" does, finds none, and leaves a file of zero bytes.
    rig.setEvent(0, rig.path("w/*.csv"), "2");
    rig.writeLog(1);
    QVERIFY(QFile::exists(rig.logPath()));
    QCOMPARE(QFileInfo(rig.logPath()).size(), 0);
}

// The mark is the byte 1A. The column kept holds what must remain of the existing log in front of
// the new line.
void EventLogTest::cutsAtTheEndOfFileMark_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("kept");
    const QByteArray old("old line\r\n");
    const QByteArray filler(200, 'x');
    QTest::newRow("no mark") << old << old;
    QTest::newRow("mark last") << old + '\x1a' << old;
    QTest::newRow("mark, then more") << old + "\x1a tail" << old;
    // The first mark decides: of the 16 bytes, the 10 of the old line and "ab" stay. The literals
    // are separate because "\x1acd" would be read as a single escape.
    QTest::newRow("two marks") << old + "ab\x1a" + "cd\x1a" << old + "ab";
    // The file has 201 bytes, so its last 128 start at offset 73. The mark at offset 0 lies before
    // them and stays.
    QTest::newRow("mark before the last 128 bytes") << '\x1a' + filler << '\x1a' + filler;
    // The file has 200 + 1 + 127 = 328 bytes, so the last 128 start at offset 200, exactly where
    // the mark is. The log is cut to the 200 filler bytes.
    QTest::newRow("mark just inside the last 128 bytes")
        << filler + '\x1a' + QByteArray(127, 'y') << filler;
    QTest::newRow("empty file") << QByteArray() << QByteArray();
}

void EventLogTest::cutsAtTheEndOfFileMark()
{
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, kept);
    Rig rig;
    writeAll(rig.logPath(), existing);
    // The absence form adds one line whose end is known, whatever the folder holds.
    rig.setEvent(0, rig.path("gone.txt"), "1");
    rig.writeLog(1);
    const QByteArray bytes = readAll(rig.logPath());
    QVERIFY2(bytes.startsWith(kept), bytes.constData());
    const QByteArray added = bytes.mid(kept.size());
    QVERIFY2(added.endsWith(",Event 0,Not found gone.txt\r\n"), added.constData());
    QCOMPARE(added.count('\n'), 1);
}

void EventLogTest::emptyLogNameFallsBackToTheTitle()
{
    Rig rig;
    rig.view.log.clear();
    rig.setEvent(0, rig.path("gone.txt"), "1");
    const QString previous = QDir::currentPath();
    // The fallback name has no folder, so the file is created in the current one. That is moved to
    // the temporary folder for the length of the write.
    QVERIFY(QDir::setCurrent(rig.dir.path()));
    rig.writeLog(1);
    // Goes back before the comparisons, since a failed one returns at once and would leave the
    // later tests in a folder that is being removed.
    QDir::setCurrent(previous);
    // The fallback is also stored in the view, not just used for this write.
    QCOMPARE(rig.view.log, "Quillstead");
    QCOMPARE(readAll(rig.path("Quillstead")).count("\r\n"), 1);
}

void EventLogTest::failuresCloseEverything_data()
{
    QTest::addColumn<QString>("logName");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << "w"
                              << "File access denied";
    QTest::newRow("in a missing folder") << "missing/events.log"
                                         << "Invalid filename";
    // A regular file stands where the path needs a folder, which is reported like a missing
    // folder.
    QTest::newRow("below a file") << "w/a.txt/events.log"
                                  << "Invalid filename";
    // /dev/full can be opened, but each write to it fails for lack of space, so this row fails
    // after the open.
    QTest::newRow("a full disk") << "/dev/full"
                                 << "Disk full";
    QTest::newRow("read-only file") << "readonly.log"
                                    << "File access denied";
}

// The existence form keeps the search open while it writes, so a failing write has both the
// file and the search to close.
void EventLogTest::failuresCloseEverything()
{
    QFETCH(QString, logName);
    QFETCH(QString, message);
    if (logName == "/dev/full" && !QFile::exists(logName))
        QFAIL("no /dev/full here");
    Rig rig;
    rig.create({"w/a.txt", "w/b.txt"});
    // Permissions do not bind the superuser: as root the write runs with nobody's rights. The
    // write runs on the listing worker, so every thread's rights change (seteuid reaches them
    // all; setfsuid would reach only this one).
    const bool asNobody = logName == "readonly.log" && ::geteuid() == 0;
    if (logName == "readonly.log") {
        writeAll(rig.path(logName), "old\r\n");
        QVERIFY(QFile::setPermissions(rig.path(logName), QFileDevice::ReadOwner));
        // A temporary folder is closed to other users. With the right to pass through it, the
        // refusal comes from the mode of the log file and not from the folder.
        QVERIFY(QFile::setPermissions(rig.dir.path(),
                                      QFile::permissions(rig.dir.path()) | QFileDevice::ExeOther));
    }
    rig.view.log = logName.startsWith(u'/') ? logName : rig.path(logName);
    rig.setEvent(0, rig.path("w/*.txt"), "0");

    // Counted after the preparation, so that a difference can come only from the write.
    const int before = openDescriptors();
    if (asNobody)
        QCOMPARE(::seteuid(65534), 0);
    const QString error = errorOf([&] { rig.writeLog(1); });
    // The rights come back before the comparisons below. If one of those failed first, the test
    // would return and the process would keep running without its rights. The real user is still
    // root, which is what allows the way back.
    if (asNobody)
        QCOMPARE(::seteuid(0), 0);
    QCOMPARE(error, message);
    QCOMPARE(openDescriptors(), before);
}

void EventLogTest::refusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO nobody reads") << "fifo";
    QTest::newRow("a FIFO with a reader") << "read fifo";
    QTest::newRow("a socket") << "socket";
}

// A FIFO or a socket would hold the writer until another program reads; such a log is refused
// as a file that cannot be written, with nothing written and nothing left open.
void EventLogTest::refusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    Rig rig;
    rig.create({"w/a.txt"});
    const QByteArray name = QFile::encodeName(rig.path("events.log"));
    int reader = -1;
    int listener = -1;
    if (kind.endsWith(u"fifo")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        // O_NONBLOCK lets the open return although nobody writes yet. With this reader in place,
        // opening the FIFO for writing would succeed, so the refusal cannot depend on a failing
        // open.
        if (kind.startsWith(u"read"))
            reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The name must be strictly shorter than the field: the structure starts zeroed, and the
        // byte after the copy ends the string.
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 1), 0);
    }
    // The two forms write in different ways, per match and once, and both must refuse the log.
    for (const char* checkMode : {"0", "1"}) {
        rig.setEvent(0, rig.path("w/*.txt"), QString::fromLatin1(checkMode));
        const int before = openDescriptors();
        QCOMPARE(errorOf([&] { rig.writeLog(1); }), "File access denied");
        QCOMPARE(openDescriptors(), before);
    }
    if (reader >= 0) {
        char byte;
        // With nothing written the read gives 0 or fails. A result of 1 would mean that a byte had
        // reached the FIFO.
        QVERIFY(::read(reader, &byte, 1) <= 0);
        ::close(reader);
    }
    if (listener >= 0)
        ::close(listener);
}

// A character device is written as a file is: /dev/null takes the log of a user who wants none.
void EventLogTest::writesToACharacterDevice()
{
    Rig rig;
    rig.create({"w/a.txt", "w/b.txt"});
    rig.view.log = QStringLiteral("/dev/null");
    rig.setEvent(0, rig.path("w/*.txt"), "0");
    QCOMPARE(errorOf([&] { rig.writeLog(1); }), QString());
    struct stat status;
    // The device must still be there afterwards, and not have been replaced by a regular file.
    QCOMPARE(::stat("/dev/null", &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));
}

void EventLogTest::fullDiskLeavesWholeLines_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("linesBefore");
    // Each line is about 135 bytes.
    QTest::newRow("the first line meets the full disk") << 60 << 0;
    // The first line takes about 135 of the 200 bytes and the second no longer fits in the 65 that
    // are left, so one whole line remains.
    QTest::newRow("a later line meets it") << 200 << 1;
}

// The disk fills in the middle of a line: the bytes of that line that fitted are taken back, so
// that the next write, once there is room again, starts a line of its own.
void EventLogTest::fullDiskLeavesWholeLines()
{
    QFETCH(int, room);
    QFETCH(int, linesBefore);
    SmallDisk disk;
    QVERIFY2(disk.mounted(), "a 64 KiB tmpfs could not be mounted (the tests run as root)");
    Rig rig;
    const QString name = QString(100, u'n');
    rig.create({"w/" + name + "1.txt", "w/" + name + "2.txt", "w/" + name + "3.txt"});
    rig.setEvent(0, rig.path("w/*.txt"), "0");
    rig.view.log = disk.path("events.log");
    // The log's last page keeps room bytes free; the filler takes every other one.
    const QByteArray old = QByteArray(int(::sysconf(_SC_PAGESIZE)) - room - 2, 'o') + "\r\n";
    writeAll(rig.view.log, old);
    // Filled after the log exists, so that the log already owns its page.
    QVERIFY(disk.fill());

    QCOMPARE(errorOf([&] { rig.writeLog(1); }), "Disk full");
    // Its checks return from the lambda alone, which is why the test asks currentTestFailed after
    // the first call.
    const auto wholeLines = [&](int count) {
        const QByteArray bytes = readAll(rig.view.log);
        QVERIFY2(bytes.startsWith(old), "the old line changed");
        const QList<QByteArray> lines = bytes.mid(old.size()).split('\n');
        QCOMPARE(lines.size(), count + 1);
        // An empty last part shows that the log ends in LF. The remains of a cut line would stand
        // here.
        QCOMPARE(lines.last(), QByteArray());
        for (qsizetype i = 0; i < count; ++i) {
            // One CR and three commas rule out a fragment that has run together with the line
            // after it.
            QVERIFY2(lines[i].endsWith(".txt\r") && lines[i].count('\r') == 1 &&
                         lines[i].count(',') == 3 &&
                         lines[i].contains(",Event 0," + name.toLatin1()),
                     lines[i].constData());
        }
    };
    wholeLines(linesBefore);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(disk.free());
    rig.writeLog(1);
    // The second write logs all three matches again, so the second row ends with 1 + 3 = 4 lines.
    wholeLines(linesBefore + 3);
}

void EventLogTest::errorMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // The limit of the process and the limit of the system share one text, and an exceeded quota
    // reads as a full disk. A code without a text of its own, such as EIO, shows its number.
    QTest::newRow("EMFILE") << EMFILE << "Too many open files";
    QTest::newRow("ENFILE") << ENFILE << "Too many open files";
    QTest::newRow("EDQUOT") << EDQUOT << "Disk full";
    QTest::newRow("EROFS") << EROFS << "File access denied";
    QTest::newRow("EPERM") << EPERM << "File access denied";
    QTest::newRow("EIO") << EIO << QString("I/O error %1").arg(EIO);
}

void EventLogTest::errorMessages()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(ioErrorMessage(code), message);
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(EventLogTest)
#include "tst_eventlog.moc"

void EventLogTest::theEndFinishesDecidedWrites_data()
{
    QTest::addColumn<int>("patienceMs");
    QTest::newRow("time enough") << 60000;
    QTest::newRow("no time") << 0;
}

// Exit: the log writes of the firings already decided, the one under way and the one waiting for
// its turn, are finished; past the end's patience they stop at the end of a line.
void EventLogTest::theEndFinishesDecidedWrites()
{
    QFETCH(int, patienceMs);
    constexpr int Entries = 4000;
    Rig rig;
    QStringList names;
    for (int i = 0; i < Entries; ++i)
        names << QStringLiteral("w/entry%1.txt").arg(i);
    rig.create(names);
    rig.setEvent(0, rig.path("w/*.txt"), "0");
    rig.setEvent(1, rig.path("w/*.txt"), "0");
    // One tick: the two checks share a listing and fire one after the other.
    Task<> first = rig.monitor.checker().FileCheck(1);
    Task<> second = rig.monitor.checker().FileCheck(2);
    // Both writes are asked for as the listing answers; the first has begun once the log is there.
    const QDeadlineTimer deadline(60000);
    while (!rig.fired() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY(rig.fired());

    rig.worker.beginEnding();
    first.reset();
    second.reset();
    const bool ended =
        Worker::finishKeptJobs(std::chrono::milliseconds(patienceMs), std::chrono::seconds(60));
    QVERIFY(ended);
    QList<QByteArray> lines = readAll(rig.view.log).split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    for (const QByteArray& line : lines)
        QVERIFY2(line.endsWith(".txt\r") && line.count(',') == 3, line.constData());
    if (patienceMs > 0)
        QCOMPARE(lines.size(), 2 * Entries);
    else
        QVERIFY(lines.size() < 2 * Entries);
}
