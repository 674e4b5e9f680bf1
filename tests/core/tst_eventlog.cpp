#include "MonitorRig.h"

#include "monitor/EventLog.h"

#include <QDir>
#include <QTest>

#include <cerrno>

#include <dirent.h>
#include <unistd.h>

namespace {
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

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
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    if (dir)
        ::closedir(dir);
    return names;
}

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
    void lineBreaksInNamesShowAsQuestionMarks();
    void nothingMatchingStillCreatesTheFile();
    void cutsAtTheEndOfFileMark_data();
    void cutsAtTheEndOfFileMark();
    void emptyLogNameFallsBackToTheTitle();
    void failuresCloseEverything_data();
    void failuresCloseEverything();
    void errorMessages_data();
    void errorMessages();
};

void EventLogTest::oneLinePerMatchInSearchOrder()
{
    Rig rig;
    rig.create({"w/b.txt", "w/a.txt", "w/c.txt", "w/d.csv"});
    rig.setEvent(0, rig.path("w/*.TXT"), "0");
    const QDateTime before = QDateTime::currentDateTime();
    rig.monitor.checker().WriteLog(1);
    const QDateTime after = QDateTime::currentDateTime();

    QStringList expected = readdirOrder(rig.path("w"));
    expected.removeAll("d.csv");
    QCOMPARE(expected.size(), 3);

    const QByteArray bytes = readAll(rig.logPath());
    QCOMPARE(bytes.count("\r\n"), 3);
    QCOMPARE(bytes.count('\n'), 3);
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 3);
    const QString prefix = lines[0].section(u',', 0, 2);
    QStringList names;
    for (const QString& line : lines) {
        QCOMPARE(line.section(u',', 0, 2), prefix);
        names.append(line.section(u',', 3));
    }
    QCOMPARE(names, expected);
    const QString date = prefix.section(u',', 0, 0);
    QVERIFY(date == dateText(before.date()) || date == dateText(after.date()));
    QVERIFY(isTimeTextBetween(prefix.section(u',', 1, 1), before, after));
    QCOMPARE(prefix.section(u',', 2, 2), "Event 0");
}

void EventLogTest::absenceFormNamesThePatternAlone()
{
    Rig rig;
    rig.setEvent(4, rig.path("w/sub/*.dat"), "1");
    rig.monitor.checker().WriteLog(5);
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(",Event 4,Not found *.dat"), qPrintable(lines[0]));
    QCOMPARE(lines[0].count(u','), 3);
}

void EventLogTest::writesNamesUnchanged()
{
    Rig rig;
    rig.create({QString::fromUtf8("w/a,b ä.txt")});
    rig.setEvent(0, rig.path("w/*.txt"), "0");
    rig.view.lines[0] = "Backup, nightly";
    rig.monitor.checker().WriteLog(1);
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(QString::fromUtf8(",Backup, nightly,a,b ä.txt")),
             qPrintable(lines[0]));
}

// A name may hold CR or LF on Linux; written as they are they would forge log lines.
void EventLogTest::lineBreaksInNamesShowAsQuestionMarks()
{
    Rig rig;
    rig.create({"w/a\nb.txt", "w/c\rd.txt"});
    rig.setEvent(0, rig.path("w/*.txt"), "0");
    rig.view.lines[0] = "two\r\nlines";
    rig.monitor.checker().WriteLog(1);
    QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 2);
    QStringList names{lines[0].section(u',', 2), lines[1].section(u',', 2)};
    names.sort();
    QCOMPARE(names, QStringList({"two??lines,a?b.txt", "two??lines,c?d.txt"}));

    rig.setEvent(1, rig.path("w/x\ny"), "1");
    rig.monitor.checker().WriteLog(2);
    lines = rig.logLines();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[2].endsWith(",Not found x?y"), qPrintable(lines[2]));
}

void EventLogTest::nothingMatchingStillCreatesTheFile()
{
    Rig rig;
    rig.create({"w/a.txt"});
    rig.setEvent(0, rig.path("w/*.csv"), "2");
    rig.monitor.checker().WriteLog(1);
    QVERIFY(QFile::exists(rig.logPath()));
    QCOMPARE(QFileInfo(rig.logPath()).size(), 0);
}

void EventLogTest::cutsAtTheEndOfFileMark_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("kept");
    const QByteArray old("old line\r\n");
    const QByteArray filler(200, 'x');
    QTest::newRow("no mark") << old << old;
    QTest::newRow("mark last") << old + '\x1a' << old;
    QTest::newRow("mark, then more") << old + "\x1a tail" << old;
    QTest::newRow("two marks") << old + "ab\x1a" + "cd\x1a" << old + "ab";
    QTest::newRow("mark before the last 128 bytes") << '\x1a' + filler << '\x1a' + filler;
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
    rig.setEvent(0, rig.path("gone.txt"), "1");
    rig.monitor.checker().WriteLog(1);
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
    QVERIFY(QDir::setCurrent(rig.dir.path()));
    rig.monitor.checker().WriteLog(1);
    QDir::setCurrent(previous);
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
    QTest::newRow("below a file") << "w/a.txt/events.log"
                                  << "Invalid filename";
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
        QSKIP("no /dev/full here");
    Rig rig;
    rig.create({"w/a.txt", "w/b.txt"});
    if (logName == "readonly.log") {
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        writeAll(rig.path(logName), "old\r\n");
        QVERIFY(QFile::setPermissions(rig.path(logName), QFileDevice::ReadOwner));
    }
    rig.view.log = logName.startsWith(u'/') ? logName : rig.path(logName);
    rig.setEvent(0, rig.path("w/*.txt"), "0");

    const int before = openDescriptors();
    QCOMPARE(errorOf([&] { rig.monitor.checker().WriteLog(1); }), message);
    QCOMPARE(openDescriptors(), before);
}

void EventLogTest::errorMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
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

QTEST_GUILESS_MAIN(EventLogTest)
#include "tst_eventlog.moc"
