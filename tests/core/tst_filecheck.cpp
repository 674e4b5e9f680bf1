#include "MonitorRig.h"

#include "platform/ErrorReport.h"

#include <QDir>
#include <QTest>
#include <QTimer>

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
    void nestedWorkInTheMessagePass();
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
    rig.monitor.checker().FileCheck(1);
    QDir::setCurrent(previous);
    QCOMPARE(rig.fired(), fires);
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
    rig.monitor.checker().FileCheck(4);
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
    rig.monitor.checker().FileCheck(3);

    QCOMPARE(rig.view.marks[2], !unchecked);
    QCOMPARE(reactions, unchecked ? QList<int>{2} : QList<int>{});
    QCOMPARE(rig.fired(), unchecked);
}

void FileCheckTest::startsOneAnimationAtATime()
{
    Rig rig;
    QCOMPARE(rig.timers.interval(TimerList::AnimAteTimerHandle), 1000);
    QVERIFY(!rig.timers.isCycled(TimerList::AnimAteTimerHandle));
    rig.setEvent(0, rig.path("missing.txt"), "0");
    rig.setEvent(1, rig.path("missing.txt"), "0");

    rig.monitor.checker().FileCheck(1);
    QVERIFY(rig.view.trayAnimated);
    QVERIFY(!rig.monitor.checker().AnimationArmed);
    QVERIFY(rig.timers.isEnabled(TimerList::AnimAteTimerHandle));

    rig.view.trayAnimated = false;
    rig.monitor.checker().FileCheck(2);
    QVERIFY(!rig.view.trayAnimated);

    rig.view.trayAnimated = true;
    rig.monitor.checker().AnimAteTimerTimer();
    QVERIFY(!rig.view.trayAnimated);
    QVERIFY(rig.monitor.checker().AnimationArmed);
    QVERIFY(!rig.timers.isEnabled(TimerList::AnimAteTimerHandle));

    rig.monitor.checker().FileCheck(2);
    QVERIFY(rig.view.trayAnimated);
}

void FileCheckTest::shortRecordStopsAtTheStamp()
{
    Rig rig;
    rig.create({"a.txt"});
    for (const char* line : {"Short", "0", "a.txt"})
        rig.table.record(0).append(QString::fromLatin1(line));
    QCOMPARE(errorOf([&] { rig.monitor.checker().FileCheck(1); }), "List index out of bounds (9)");
    QVERIFY(rig.monitor.checker().AnimationArmed);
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
    QCOMPARE(errorOf([&] { rig.monitor.checker().FileCheck(n); }),
             QStringLiteral("List index out of bounds (%1)").arg(n - 1));
    QCOMPARE(errorOf([&] { rig.monitor.checker().WriteLog(n); }),
             QStringLiteral("List index out of bounds (%1)").arg(n - 1));
}

void FileCheckTest::logFailureSkipsTheRestOfTheFiring_data()
{
    QTest::addColumn<bool>("logIsFolder");
    QTest::newRow("log file writable") << false;
    QTest::newRow("log name is a folder") << true;
}

// A message posted before the check runs in the pass that follows the log, and only there.
void FileCheckTest::logFailureSkipsTheRestOfTheFiring()
{
    QFETCH(bool, logIsFolder);

    Rig rig;
    rig.create({"a.txt"});
    if (logIsFolder)
        rig.view.log = rig.dir.path();
    rig.setEvent(0, rig.path("a.txt"), "0");
    rig.table.record(0).setLine(Field::MessageBox, "1");
    bool passRan = false;
    // A handler of the tool, as everything posted to the tool is: it waits out the searches.
    QTimer::singleShot(0, [&] { catchAndReport([&] { passRan = true; }); });

    const QString error = errorOf([&] { rig.monitor.checker().FileCheck(1); });
    QCOMPARE(error, logIsFolder ? QString("File access denied") : QString());
    QCOMPARE(passRan, !logIsFolder);
    QCoreApplication::processEvents();
}

// Work that runs in the pass after the log (here a check of another event, then the user
// clearing this one) is seen by the rest of the firing, which reads its lines afresh.
void FileCheckTest::nestedWorkInTheMessagePass()
{
    Rig rig;
    rig.create({"a.txt"});
    rig.setEvent(0, rig.path("a.txt"), "0");
    rig.setEvent(1, rig.path("gone.txt"), "1");
    QTimer::singleShot(0, [&] {
        catchAndReport([&] {
            rig.monitor.checker().FileCheck(2);
            rig.table.record(0).clear();
        });
    });

    QCOMPARE(errorOf([&] { rig.monitor.checker().FileCheck(1); }), "List index out of bounds (8)");
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(",Event 0,a.txt"), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(",Event 1,Not found gone.txt"), qPrintable(lines[1]));
    QVERIFY(!rig.table.record(1).line(Field::LastCheck).isEmpty());
}

QTEST_GUILESS_MAIN(FileCheckTest)
#include "tst_filecheck.moc"
