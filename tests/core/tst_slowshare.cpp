// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitorRig.h"
#include "SlowFolder.h"

#include "monitor/FolderSearches.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Searches run off the user-interface thread: everything of the tool goes on while a share is
// slow, the checks of one tick share a listing, a share that hangs holds up only its own
// events, and a check that the user stops or changes while it waits does not fire.
class SlowShareTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!SlowFolder::available())
            QFAIL("no /dev/fuse");
    }
    void cleanup() { setErrorPresenter(nullptr); }

    void handlersRunWhileASearchWaits_data();
    void handlersRunWhileASearchWaits();
    void checksOfOneTickShareAListing_data();
    void checksOfOneTickShareAListing();
    void aHungShareHoldsUpOnlyItsOwnEvent();
    void stoppingAWaitingCheckDropsItsFiring_data();
    void stoppingAWaitingCheckDropsItsFiring();
    void aHungLogHoldsUpOnlyItsOwnWrites();
    void anUnreadableShareIsAnOutage_data();
    void anUnreadableShareIsAnOutage();
    void aKilledTestTakesItsShareAlong();
};

void SlowShareTest::handlersRunWhileASearchWaits_data()
{
    QTest::addColumn<QString>("checkMode");
    QTest::newRow("the check's search") << "1";
    // The absence check of a missing name fires: the log's walk lists the share once more.
    QTest::newRow("the check and the log's walk") << "0";
}

void SlowShareTest::handlersRunWhileASearchWaits()
{
    QFETCH(QString, checkMode);
    SlowFolder share(20, 1500);
    QVERIFY(share.isMounted());
    Rig rig;
    rig.setEvent(0, share.path() + "/e0001", checkMode);
    rig.view.onStateChange = [&](int slot) {
        rig.monitor.scheduler().lxEventListStateChange(slot);
    };

    Task<> check = rig.monitor.checker().FileCheck(1);
    // A timer of the tool, a posted handler and a user's change of a mark, each in its turn.
    int handled = 0;
    rig.timers.setInterval(5, 100);
    rig.timers.setHandler(5, [&] { handled += !check.done(); });
    rig.timers.setEnabled(5, true);
    bool postedInCheck = false;
    QTimer::singleShot(0, [&] { catchAndReport([&] { postedInCheck = !check.done(); }); });
    // Each period that passes is one firing, from the list's own wake in the event loop.
    for (int period = 1; period <= 3; ++period) {
        rig.clock.advance(100);
        QTRY_COMPARE(handled, period);
    }
    QTRY_VERIFY(handled >= 3 && postedInCheck);
    QVERIFY(!check.done());
    finish(std::move(check));

    QCOMPARE(rig.fired(), checkMode == "0");
    QCOMPARE(share.listings(), checkMode == "0" ? 2 : 1);
}

void SlowShareTest::checksOfOneTickShareAListing_data()
{
    QTest::addColumn<QList<int>>("firing");
    QTest::addColumn<bool>("fromATick");
    QTest::addColumn<int>("listings");

    QTest::newRow("ten quiet checks") << QList<int>{} << true << 1;
    // Each firing writes the log from a listing of its own, taken afresh at the write.
    QTest::newRow("a firing in the middle") << QList<int>{4} << true << 2;
    QTest::newRow("two firings") << QList<int>{2, 7} << true << 3;
    QTest::newRow("checks started in one go outside a tick") << QList<int>{} << false << 1;
}

void SlowShareTest::checksOfOneTickShareAListing()
{
    QFETCH(QList<int>, firing);
    QFETCH(bool, fromATick);
    QFETCH(int, listings);
    SlowFolder share(100, 0);
    QVERIFY(share.isMounted());
    Rig rig;
    for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
        const bool fires = firing.contains(slot);
        rig.setEvent(slot, share.path() + (fires ? "/E005?" : "/*.none"), "0");
        rig.timers.setInterval(slot + 1, 0);
        rig.timers.setEnabled(slot + 1, true);
    }

    std::vector<Task<>> checks;
    if (fromATick) {
        rig.timers.tick();
    } else {
        for (int n = 1; n <= EventTable::SlotCount; ++n)
            checks.push_back(rig.monitor.checker().FileCheck(n));
    }
    QTRY_VERIFY(
        std::none_of(checks.begin(), checks.end(), [](const Task<>& t) { return !t.done(); }));
    for (int n = 1; n <= EventTable::SlotCount; ++n)
        QTRY_VERIFY(!rig.timers.isRunning(n));

    QCOMPARE(share.listings(), listings);
    // Each firing logs the ten names of its mask, in the order of the slots.
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 10 * firing.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].contains(QStringLiteral(",Event %1,e005").arg(firing[i / 10])),
                 qPrintable(lines[i]));
}

// A period-0 event on a share whose listing never comes, beside one on a local folder that
// fires at every check: the local one goes on at its rate, and the hung one is not started again
// while its check waits.
void SlowShareTest::aHungShareHoldsUpOnlyItsOwnEvent()
{
    SlowFolder share(10, 0, SlowFolder::Hang::Listing);
    QVERIFY(share.isMounted());
    Rig rig;
    rig.setEvent(0, share.path() + "/*.txt", "0");
    rig.setEvent(1, rig.path("never-there.dat"), "1");
    rig.setEvent(2, rig.path("never.dat"), "0");
    for (const auto& [slot, interval] : {std::pair{0, 0}, {1, 0}, {2, 60000}}) {
        rig.timers.setInterval(slot + 1, interval);
        rig.timers.setEnabled(slot + 1, true);
    }

    QTRY_VERIFY(share.listings() == 1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.logLines().size() >= 10, 30000);
    QVERIFY(rig.timers.isRunning(1));
    QCOMPARE(share.listings(), 1);
    for (const QString& line : rig.logLines())
        QVERIFY2(line.endsWith(",Event 1,Not found never-there.dat"), qPrintable(line));
    // Disarming lets the waiting check go; its thread stays in the share until it answers.
    rig.timers.setEnabled(1, false);
    QVERIFY(!rig.timers.isRunning(1));
}

void SlowShareTest::stoppingAWaitingCheckDropsItsFiring_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("unchecked") << "uncheck";
    QTest::newRow("saved anew") << "save";
    QTest::newRow("cleared") << "clear";
}

// Two absence events on a slow share that both fire; the user acts on the first while its search
// waits. The second, searched in the same listing, shows when the answers have come.
void SlowShareTest::stoppingAWaitingCheckDropsItsFiring()
{
    QFETCH(QString, action);
    SlowFolder share(20, 1000);
    QVERIFY(share.isMounted());
    Rig rig;
    rig.view.onStateChange = [&](int slot) {
        rig.monitor.scheduler().lxEventListStateChange(slot);
    };
    for (int slot = 0; slot < 2; ++slot) {
        rig.setEvent(slot, share.path() + QStringLiteral("/missing%1").arg(slot), "1");
        rig.table.record(slot).setLine(Field::MessageBox, QStringLiteral("1"));
        rig.table.record(slot).setLine(Field::Period, QStringLiteral("0"));
        rig.view.setChecked(slot, true);
    }
    rig.timers.setInterval(3, 60000);
    rig.timers.setEnabled(3, true);
    rig.timers.tick();
    QVERIFY(rig.timers.isRunning(1) && rig.timers.isRunning(2));

    if (action == "uncheck") {
        rig.view.setChecked(0, false);
    } else if (action == "save") {
        // What the editor's Save does to the slot: a new record, and the reaction.
        rig.setEvent(0, share.path() + "/other", "1");
        rig.view.setLineText(0, QStringLiteral("Event 0"));
        rig.monitor.scheduler().lxEventListStateChange(0);
    } else {
        rig.table.record(0).clear();
        rig.timers.setEnabled(1, false);
    }
    QVERIFY(!rig.timers.isRunning(1));

    QTRY_COMPARE_WITH_TIMEOUT(rig.view.shownSlots, QList<int>{1}, 20000);
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(",Event 1,"), qPrintable(lines[0]));
}

// A log write that never ends holds up the later writes of the same file, in their order, but
// none of another file: the user who has named a new log sees the next firing there.
void SlowShareTest::aHungLogHoldsUpOnlyItsOwnWrites()
{
    SlowFolder share(0, 0, SlowFolder::Hang::Entries);
    QVERIFY(share.isMounted());
    Rig rig;
    rig.create({"here.txt"});
    rig.setEvent(0, rig.path("here.txt"), "0");
    rig.setEvent(1, rig.path("missing.txt"), "1");
    rig.view.log = share.path() + "/events.log";
    Task<> hung = rig.monitor.checker().FileCheck(1);
    Task<> behind = rig.monitor.checker().FileCheck(1);
    QTRY_VERIFY(share.hangs() >= 1);

    rig.view.log = rig.logPath();
    rig.check(2);
    QCOMPARE(rig.logLines().size(), 1);
    QVERIFY2(rig.logLines()[0].endsWith(",Event 1,Not found missing.txt"),
             qPrintable(rig.logLines()[0]));
    QVERIFY(!hung.done() && !behind.done());
}

void SlowShareTest::anUnreadableShareIsAnOutage_data()
{
    QTest::addColumn<bool>("reading");
    QTest::newRow("opening the folder fails") << false;
    QTest::newRow("reading the folder fails") << true;
}

// A share whose server has gone counts as absent, as designed: the absence event fires at every
// check. Meanwhile the state names the event and the error, until the folder is read again.
void SlowShareTest::anUnreadableShareIsAnOutage()
{
    QFETCH(bool, reading);
    const auto step = reading ? SlowFolder::Listing::Reading : SlowFolder::Listing::Opening;
    SlowFolder share(20, 0);
    QVERIFY(share.isMounted());
    Rig rig;
    rig.setEvent(2, share.path() + "/e0001", "1");
    const MonitorState& state = rig.monitor.state();

    share.setFailing(step, true);
    rig.check(3);
    rig.check(3);
    QCOMPARE(rig.logLines().size(), 2);
    QVERIFY2(rig.logLines()[1].endsWith(",Event 2,Not found e0001"), qPrintable(rig.logLines()[1]));
    QCOMPARE(state.outages(),
             QStringList{"cannot read the folder of event 3: Input/output error."});

    share.setFailing(step, false);
    rig.check(3);
    QCOMPARE(rig.logLines().size(), 2);
    QCOMPARE(state.outages(), QStringList());
}

namespace {
// A zombie is gone too: nobody may be left to reap it.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}
} // namespace

// A test that dies with its share's server running, a request of its own left unanswered (as
// under a sanitizer that ends the process), takes the server and the mount along: nothing of it
// stays to hold the run.
void SlowShareTest::aKilledTestTakesItsShareAlong()
{
    int report[2];
    QCOMPARE(::pipe(report), 0);
    const pid_t test = ::fork();
    QVERIFY(test >= 0);
    if (test == 0) {
        ::close(report[0]);
        SlowFolder share(1, 0, SlowFolder::Hang::Entries);
        const QByteArray entry = QFile::encodeName(share.path() + QStringLiteral("/e0000"));
        std::thread([entry] {
            struct stat status;
            ::stat(entry.constData(), &status);
        }).detach();
        const QDeadlineTimer deadline(20000);
        while (share.hangs() < 1 && !deadline.hasExpired())
            QThread::msleep(20);
        const QByteArray line =
            QByteArray::number(share.serverId()) + ' ' + QFile::encodeName(share.path()) + '\n';
        if (share.hangs() < 1 || ::write(report[1], line.constData(), line.size()) != line.size())
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    QFile reader;
    QVERIFY(reader.open(report[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QList<QByteArray> said = reader.readLine().trimmed().split(' ');
    QCOMPARE(said.size(), 2);
    const qint64 server = said[0].toLongLong();
    QVERIFY(server > 0);
    const QString path = QFile::decodeName(said[1]);
    // After a failure the server may still hold the share, and the removal of its folder with it.
    const auto cleanUp = qScopeGuard([&] {
        ::kill(pid_t(server), SIGKILL);
        ::kill(test, SIGKILL);
        QProcess::execute(QStringLiteral("fusermount3"),
                          {QStringLiteral("-u"), QStringLiteral("-z"), QStringLiteral("-q"), path});
        QDir(QFileInfo(path).path()).removeRecursively();
    });
    QVERIFY(running(server));

    QCOMPARE(::kill(test, SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!running(server), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!SlowFolder::mounted(path), 20000);
    int status = 0;
    QCOMPARE(::waitpid(test, &status, 0), test);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

QTEST_GUILESS_MAIN(SlowShareTest)
#include "tst_slowshare.moc"
