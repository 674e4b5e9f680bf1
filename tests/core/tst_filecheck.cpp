// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitorRig.h"

#include "platform/ErrorReport.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

class FileCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void decides_data();
    void decides();
    void stampsLastCheck_data();
    void stampsLastCheck();
    void unchecksOneShotBeforeTheSearch_data();
    void unchecksOneShotBeforeTheSearch();
    void startsOneAnimationAtATime();
    void shortRecordStopsAtTheStamp();
    void eventNumberOutOfRange_data();
    void eventNumberOutOfRange();
    void logFailureSkipsTheRestOfTheFiring_data();
    void logFailureSkipsTheRestOfTheFiring();
    void dismissedErrorWaitsForItsCause_data();
    void dismissedErrorWaitsForItsCause();
};

void FileCheckTest::decides_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("checkMode");
    QTest::addColumn<bool>("fires");

    const auto row = [](const char* tag, const QStringList& files, const char* fileName,
                        const char* checkMode, bool fires) {
        QTest::addRow("%s, mode %s", tag, checkMode)
            << files << QString::fromUtf8(fileName) << QString::fromLatin1(checkMode) << fires;
    };
    const QStringList aTxt{"w/a.txt"};
    row("mask fits a file", aTxt, "w/*.txt", "0", true);
    row("mask fits a file", aTxt, "w/*.txt", "1", false);
    row("missing folder", {}, "nowhere/*.txt", "0", false);
    row("missing folder", {}, "nowhere/*.txt", "1", true);
    row("only dot entries", {"w/"}, "w/*", "0", false);
    row("only dot entries", {"w/"}, "w/*", "1", true);
    row("star-dot-star against README", {"w/README"}, "w/*.*", "0", false);
    row("a folder named without wildcards", {"w/sub/"}, "w/sub", "0", true);
    row("trailing slash", {"w/sub/x"}, "w/sub/", "0", false);
    row("trailing slash", {"w/sub/x"}, "w/sub/", "1", true);
    row("other letter case", {"w/REPORT.TXT"}, "w/report.txt", "0", true);
    row("no folder means the current one", {"here.txt"}, "here.txt", "0", true);
    row("odd mode, nothing matches", aTxt, "w/*.csv", "2", true);
    row("odd mode, a match", aTxt, "w/*.txt", "2", false);
}

void FileCheckTest::decides()
{
    QFETCH(QStringList, files);
    QFETCH(QString, fileName);
    QFETCH(QString, checkMode);
    QFETCH(bool, fires);

    Rig rig;
    rig.create(files);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(rig.dir.path()));
    rig.setEvent(0, fileName, checkMode);
    rig.check(1);
    QDir::setCurrent(previous);
    QCOMPARE(rig.fired(), fires);
    // None of these is an outage, the missing folder included.
    QCOMPARE(rig.monitor.state().outages(), QStringList());
}

void FileCheckTest::stampsLastCheck_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("captionSet");
    QTest::newRow("line selected") << 3 << true;
    QTest::newRow("other line selected") << 0 << false;
}

void FileCheckTest::stampsLastCheck()
{
    QFETCH(int, selected);
    QFETCH(bool, captionSet);

    Rig rig;
    rig.setEvent(3, rig.path("missing.txt"), "0");
    rig.view.selected = selected;
    rig.view.lastCheckCaption = "untouched";
    const QDateTime before = QDateTime::currentDateTime();
    rig.check(4);
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(!rig.fired());
    const QString stamp = rig.table.record(3).line(Field::LastCheck);
    QVERIFY2(isTimeTextBetween(stamp, before, after), qPrintable(stamp));
    QCOMPARE(rig.view.lastCheckCaption, captionSet ? stamp : QString("untouched"));
}

void FileCheckTest::unchecksOneShotBeforeTheSearch_data()
{
    QTest::addColumn<QString>("cycled");
    QTest::addColumn<bool>("unchecked");
    QTest::newRow("one-shot") << "0" << true;
    QTest::newRow("repeating") << "1" << false;
    QTest::newRow("empty Cycled line") << "" << false;
}

// The reaction to the cleared mark creates the watched file: the check sees it only when the
// reaction ran before the search.
void FileCheckTest::unchecksOneShotBeforeTheSearch()
{
    QFETCH(QString, cycled);
    QFETCH(bool, unchecked);

    Rig rig;
    rig.setEvent(2, rig.path("late.txt"), "0", cycled);
    rig.view.marks[2] = true;
    QList<int> reactions;
    rig.view.onStateChange = [&](int slot) {
        reactions.append(slot);
        rig.create({"late.txt"});
    };
    rig.check(3);

    QCOMPARE(rig.view.marks[2], !unchecked);
    QCOMPARE(reactions, unchecked ? QList<int>{2} : QList<int>{});
    QCOMPARE(rig.fired(), unchecked);
}

void FileCheckTest::startsOneAnimationAtATime()
{
    Rig rig;
    QCOMPARE(rig.timers.interval(Scheduler::AnimAteTimerHandle), 1000);
    QVERIFY(!rig.timers.isCycled(Scheduler::AnimAteTimerHandle));
    rig.setEvent(0, rig.path("missing.txt"), "0");
    rig.setEvent(1, rig.path("missing.txt"), "0");

    rig.check(1);
    QVERIFY(rig.view.trayAnimated);
    QVERIFY(!rig.monitor.animation().isArmed());
    QVERIFY(rig.timers.isEnabled(Scheduler::AnimAteTimerHandle));

    rig.view.trayAnimated = false;
    rig.check(2);
    QVERIFY(!rig.view.trayAnimated);

    rig.view.trayAnimated = true;
    rig.monitor.animation().AnimAteTimerTimer();
    QVERIFY(!rig.view.trayAnimated);
    QVERIFY(rig.monitor.animation().isArmed());
    QVERIFY(!rig.timers.isEnabled(Scheduler::AnimAteTimerHandle));

    rig.check(2);
    QVERIFY(rig.view.trayAnimated);
}

void FileCheckTest::shortRecordStopsAtTheStamp()
{
    Rig rig;
    rig.create({"a.txt"});
    for (const char* line : {"Short", "0", "a.txt"})
        rig.table.record(0).append(QString::fromLatin1(line));
    QCOMPARE(errorOf([&] { rig.check(1); }), "List index out of bounds (9)");
    QVERIFY(rig.monitor.animation().isArmed());
    QVERIFY(!rig.view.trayAnimated);
    QVERIFY(!rig.fired());
}

void FileCheckTest::eventNumberOutOfRange_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("0") << 0;
    QTest::newRow("11") << 11;
}

// A slot outside the table raises the tool's own error, as a line outside a record does.
void FileCheckTest::eventNumberOutOfRange()
{
    QFETCH(int, n);
    Rig rig;
    QCOMPARE(errorOf([&] { rig.check(n); }),
             QStringLiteral("List index out of bounds (%1)").arg(n - 1));
    QCOMPARE(errorOf([&] { rig.writeLog(n); }),
             QStringLiteral("List index out of bounds (%1)").arg(n - 1));
}

void FileCheckTest::logFailureSkipsTheRestOfTheFiring_data()
{
    QTest::addColumn<bool>("logIsFolder");
    QTest::newRow("log file writable") << false;
    QTest::newRow("log name is a folder") << true;
}

void FileCheckTest::logFailureSkipsTheRestOfTheFiring()
{
    QFETCH(bool, logIsFolder);

    Rig rig;
    rig.create({"a.txt"});
    if (logIsFolder)
        rig.view.log = rig.dir.path();
    rig.setEvent(0, rig.path("a.txt"), "0");
    rig.table.record(0).setLine(Field::MessageBox, "1");

    const QString error = errorOf([&] { rig.check(1); });
    QCOMPARE(error, logIsFolder ? QString("File access denied") : QString());
    QCOMPARE(rig.view.beeps, logIsFolder ? 0 : 1);
    QCOMPARE(rig.view.shownSlots, logIsFolder ? QList<int>{} : QList<int>{0});
}

void FileCheckTest::dismissedErrorWaitsForItsCause_data()
{
    QTest::addColumn<bool>("inTheStamp");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("outage");
    QTest::newRow("the stamp fails") << true << "List index out of bounds (9)"
                                     << "event 1 cannot be checked: List index out of bounds (9)";
    QTest::newRow("the log write fails") << false << "Invalid filename"
                                         << "the event log cannot be written: Invalid filename.";
}

// A step that fails at every period names its cause in its error: once the user has dismissed
// the box, the same text from that cause stays away until the cause has worked. A record is the
// cause of its own event's stamp; a log file is the cause of every event's write to it. The same
// text from another cause, or from anything else, is shown. Meanwhile the state names the outage.
void FileCheckTest::dismissedErrorWaitsForItsCause()
{
    QFETCH(bool, inTheStamp);
    QFETCH(QString, message);
    QFETCH(QString, outage);
    const QString text = errorReportText(message);
    QStringList shown;
    setErrorPresenter([&shown](const QString& report) { shown.append(report); });
    const auto presenter = qScopeGuard([] { setErrorPresenter(nullptr); });

    Rig rig;
    rig.create({"a.txt"});
    const MonitorState& state = rig.monitor.state();
    // The log's folder goes and comes back.
    const QString logFolder = rig.path("logs");
    const auto setUp = [&](bool broken) {
        for (const int slot : {0, 1}) {
            rig.setEvent(slot, rig.path("a.txt"), "0");
            EventRecord& record = rig.table.record(slot);
            if (broken && inTheStamp) {
                QStringList lines;
                for (int line = 0; line < 9; ++line)
                    lines.append(record.line(line));
                fillRecord(record, lines);
            }
        }
        rig.view.log = inTheStamp ? rig.logPath() : logFolder + "/events.log";
        if (broken)
            QDir(logFolder).removeRecursively();
        else
            QDir().mkpath(logFolder);
    };
    // As the timer list does with what escapes a check.
    const auto check = [&](int n) {
        try {
            rig.check(n);
        } catch (const std::exception& error) {
            reportError(error);
        }
    };

    setUp(true);
    check(1);
    check(1);
    QCOMPARE(shown, QStringList(2, text));
    QCOMPARE(state.outages(), QStringList{outage});
    reportDismissed(text);
    check(1);
    QCOMPARE(shown.size(), 2);
    // Event 2's record is a cause of its own; its log is the same file.
    check(2);
    QCOMPARE(shown.size(), inTheStamp ? 3 : 2);
    if (!inTheStamp) {
        rig.view.log = rig.path("other/events.log");
        check(2);
        QCOMPARE(shown.size(), 3);
    }
    reportError(Error(message));
    QCOMPARE(shown.size(), 4);

    setUp(false);
    check(1);
    QVERIFY(QFile::exists(rig.view.log));
    QCOMPARE(state.outages().size(), inTheStamp ? 1 : 0);
    setUp(true);
    check(1);
    QCOMPARE(shown, QStringList(5, text));
}

QTEST_GUILESS_MAIN(FileCheckTest)
#include "tst_filecheck.moc"
