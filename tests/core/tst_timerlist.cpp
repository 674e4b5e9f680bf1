// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeClock.h"

#include "monitor/Scheduler.h"
#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/TimerList.h"

#include <QMap>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {
// A timer list on a stepped clock whose handlers log the handles they run for.
struct Fixture
{
    FakeClock clock;
    TimerList list{&clock};
    QList<int> fired;

    Fixture()
    {
        for (int handle = 1; handle <= TimerList::TimerCount; ++handle)
            list.setHandler(handle, [this, handle] { fired.append(handle); });
    }

    void arm(int handle, qint32 interval, bool cycled = true)
    {
        list.setInterval(handle, interval);
        list.setCycled(handle, cycled);
        list.setEnabled(handle, true);
    }
    QList<int> tickAt(qint64 at)
    {
        clock.now = at;
        fired.clear();
        list.tick();
        return fired;
    }
};

const QList<int> none;

// Waits until released, then counts its end, or fails there.
Task<> waitFor(std::shared_ptr<Wake> release, int& finished, QString fail)
{
    Wake& released = *release;
    co_await released;
    ++finished;
    if (fail == u"fail")
        throw Error(QStringLiteral("Disk full"));
    // What a library may throw that is not a std::exception.
    if (fail == u"foreign")
        throw 42;
}
} // namespace

class TimerListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        setErrorPresenter([this](const QString& text) { m_reports.append(text); });
        m_reports.clear();
    }
    void cleanup() { setErrorPresenter(nullptr); }

    void dueWithEarlyMargin_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("fires");
        const struct
        {
            int interval, elapsed;
            bool fires;
        } rows[] = {{1000, 0, false},   {1000, 949, false},      {1000, 950, true},
                    {1000, 5000, true}, {120000, 119949, false}, {120000, 119950, true},
                    {0, 0, true},       {-60000, 0, true},       {30, 0, true}};
        for (const auto& r : rows)
            QTest::addRow("interval %d after %d", r.interval, r.elapsed)
                << r.interval << r.elapsed << r.fires;
    }
    void dueWithEarlyMargin()
    {
        QFETCH(int, interval);
        QFETCH(int, elapsed);
        QFETCH(bool, fires);
        Fixture f;
        f.arm(1, interval);
        QCOMPARE(f.tickAt(f.clock.now + elapsed), fires ? QList<int>{1} : none);
    }

    void periodCountsFromArmingAndFiring()
    {
        Fixture f;
        f.arm(1, 1000);
        QCOMPARE(f.tickAt(1980), QList<int>{1}); // armed at 1000, fired late at 1980
        QCOMPARE(f.tickAt(2900), none);          // the next period counts from 1980
        QCOMPARE(f.tickAt(2930), QList<int>{1});

        // Arming an armed timer changes nothing; disarming and arming restarts the period.
        f.clock.now = 3500;
        f.list.setEnabled(1, true);
        QCOMPARE(f.tickAt(3880), QList<int>{1});
        f.clock.now = 4500;
        f.list.setEnabled(1, false);
        f.list.setEnabled(1, true);
        QCOMPARE(f.tickAt(4900), none);
        QCOMPARE(f.tickAt(5450), QList<int>{1});
    }

    void intervalChangeKeepsStartMark()
    {
        Fixture f;
        f.arm(1, 60000);
        f.clock.advance(900);
        f.list.setInterval(1, 1000);
        QCOMPARE(f.tickAt(f.clock.now + 50), QList<int>{1});
    }

    void disarmedAndStoppedTimersDoNotFire()
    {
        Fixture f;
        f.arm(1, 1000);
        f.arm(2, 1000);
        f.list.setEnabled(2, false);
        f.list.setActive(false);
        QCOMPARE(f.tickAt(9000), none);
        f.list.setActive(true);
        QCOMPARE(f.tickAt(9100), QList<int>{1});
    }

    void oneShotIsDisarmedWhileItsHandlerRuns()
    {
        Fixture f;
        std::optional<bool> enabledInHandler;
        f.list.setHandler(1, [&] { enabledInHandler = f.list.isEnabled(1); });
        f.arm(1, 1000, false);
        f.arm(2, 60000);
        f.tickAt(2000);
        QCOMPARE(enabledInHandler, std::optional<bool>(false));
        QVERIFY(!f.list.isEnabled(1));
        QVERIFY(f.list.isActive());
        QCOMPARE(f.tickAt(9000), none);
    }

    // The list stops itself only when a one-shot firing leaves nothing armed, judged after its
    // handler: a handler that arms another timer keeps it running.
    void selfStop_data()
    {
        QTest::addColumn<bool>("cycled");
        QTest::addColumn<bool>("handlerArmsAnother");
        QTest::addColumn<bool>("activeAfter");
        QTest::newRow("one-shot alone") << false << false << false;
        QTest::newRow("one-shot arming another") << false << true << true;
        QTest::newRow("repeating") << true << false << true;
    }
    void selfStop()
    {
        QFETCH(bool, cycled);
        QFETCH(bool, handlerArmsAnother);
        QFETCH(bool, activeAfter);
        Fixture f;
        f.list.setHandler(Scheduler::StartTimerHandle, [&] {
            if (handlerArmsAnother)
                f.arm(Scheduler::AnimAteTimerHandle, 1000, false);
        });
        f.arm(Scheduler::StartTimerHandle, 500, cycled);
        f.tickAt(1500);
        QCOMPARE(f.list.isActive(), activeAfter);
        if (!activeAfter) {
            QCOMPARE(f.list.nextTickAt(), std::nullopt);
            f.arm(1, 0); // armed on a stopped list: never fires until the list starts again
            QCOMPARE(f.tickAt(2000), none);
        }
    }

    void stoppingInsideAHandlerEndsTheTick()
    {
        Fixture f;
        f.list.setHandler(1, [&] { f.list.setActive(false); });
        f.arm(1, 1000);
        f.arm(2, 1000);
        QCOMPARE(f.tickAt(5000), none);
        f.list.setActive(true);
        QCOMPARE(f.tickAt(5100), QList<int>{2});
    }

    void errorInHandlerIsReportedAndTheListGoesOn()
    {
        Fixture f;
        int runs = 0;
        f.list.setHandler(1, [&] {
            ++runs;
            throw Error(QStringLiteral("Unable to write to %1").arg(QStringLiteral("x.log")));
        });
        f.list.setHandler(3, [&] { throw Error(QStringLiteral("once")); });
        f.arm(1, 1000);
        f.arm(2, 1000);
        f.arm(3, 1000, false);

        QCOMPARE(f.tickAt(2000), none); // timer 2 was due too: it waits for the next tick
        QCOMPARE(m_reports, QStringList{QStringLiteral("Unable to write to x.log.")});
        QCOMPARE(f.tickAt(2100), QList<int>{2});
        QCOMPARE(m_reports.size(), 2); // the one-shot timer 3 failed in its turn
        QVERIFY(!f.list.isEnabled(3));
        QVERIFY(f.list.isActive());

        // The failed timer was stamped at 2000: its next period counts from there.
        QCOMPARE(runs, 1);
        f.tickAt(2900);
        QCOMPARE(runs, 1);
        f.tickAt(2950);
        QCOMPARE(runs, 2);
    }

    // The next tick begins with the timers that a failure left unreached.
    void aTimerFailingAtEveryTickStarvesNoOther()
    {
        Fixture f;
        f.list.setHandler(1, [&] {
            f.fired.append(1);
            throw Error(QStringLiteral("Invalid filename"));
        });
        f.arm(1, 0);
        f.arm(2, 1000);
        f.arm(3, 1000);
        QCOMPARE(f.tickAt(2000), QList<int>{1});
        QCOMPARE(f.tickAt(2100), (QList<int>{2, 3, 1}));
        QCOMPARE(f.tickAt(2200), QList<int>{1});
        QCOMPARE(f.tickAt(3100), (QList<int>{2, 3, 1}));
        QCOMPARE(m_reports.size(), 4);
    }

    // The user sees the tool's own text, never the standard library's, in the error box.
    void handleOutOfRangeRaisesTheToolsError_data()
    {
        QTest::addColumn<int>("handle");
        QTest::newRow("0") << 0;
        QTest::newRow("13") << TimerList::TimerCount + 1;
        QTest::newRow("-1") << -1;
    }

    void handleOutOfRangeRaisesTheToolsError()
    {
        QFETCH(int, handle);
        Fixture f;
        QVERIFY(!catchAndReport([&] { f.list.setEnabled(handle, true); }));
        QVERIFY(!catchAndReport([&] { f.list.interval(handle); }));
        const QString text = QStringLiteral("List index out of bounds (%1)").arg(handle);
        QCOMPARE(m_reports, QStringList({text, text}));
    }

    void periodZeroOnlyRidesOnOtherTicks()
    {
        Fixture f;
        f.arm(5, 0);
        QCOMPARE(f.list.nextTickAt(), std::nullopt);
        f.arm(6, -60000);
        QCOMPARE(f.list.nextTickAt(), std::nullopt);

        f.arm(1, 120000);
        const std::optional<qint64> wake = f.list.nextTickAt();
        QVERIFY(wake);
        QCOMPARE(f.tickAt(*wake), (QList<int>{5, 6}));
        QCOMPARE(f.tickAt(*f.list.nextTickAt()), (QList<int>{5, 6}));

        f.list.setEnabled(1, false);
        QCOMPARE(f.list.nextTickAt(), std::nullopt);
    }

    // Where the list asks to be woken: the earliest due time, never less than MinSpacing after
    // the last tick, and never more than MaxSpacing after it (or after arming, when it slept)
    // while a timer of period 0 rides on the ticks.
    void nextTick_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("rider");
        QTest::addColumn<int>("firstWake");
        QTest::addColumn<int>("wakeAfterFirstTick");
        const struct
        {
            int interval;
            bool rider;
            int first, second;
        } rows[] = {{120000, false, 119950, 239900}, {120000, true, 500, 1000},
                    {300, false, 250, 500},          {300, true, 250, 500},
                    {100, false, 50, 150},           {10, false, 0, 100}};
        for (const auto& r : rows)
            QTest::addRow("interval %d%s", r.interval, r.rider ? " beside period 0" : "")
                << r.interval << r.rider << r.first << r.second;
    }
    void nextTick()
    {
        QFETCH(int, interval);
        QFETCH(bool, rider);
        QFETCH(int, firstWake);
        QFETCH(int, wakeAfterFirstTick);
        Fixture f;
        const qint64 armed = f.clock.now;
        if (rider)
            f.arm(2, 0);
        f.arm(1, interval);
        QCOMPARE(f.list.nextTickAt(), std::optional<qint64>(armed + firstWake));
        f.tickAt(armed + firstWake);
        QCOMPARE(f.list.nextTickAt(), std::optional<qint64>(armed + wakeAfterFirstTick));
    }

    void nextTickFollowsArmingBetweenTicks()
    {
        Fixture f;
        const qint64 armed = f.clock.now;
        f.arm(1, 120000);
        f.tickAt(1500);
        QCOMPARE(f.list.nextTickAt(), std::optional<qint64>(armed + 119950));
        f.clock.now = 1520;
        f.arm(2, 200); // due at 1670, but not within MinSpacing of the tick at 1500
        QCOMPARE(f.list.nextTickAt(), std::optional<qint64>(1670));
        f.clock.now = 1530;
        f.arm(3, 60); // due at once: still waits for MinSpacing
        QCOMPARE(f.list.nextTickAt(), std::optional<qint64>(1600));
        f.list.setActive(false);
        QCOMPARE(f.list.nextTickAt(), std::nullopt);
        f.list.setActive(true);
        QCOMPARE(f.list.nextTickAt(), std::optional<qint64>(1600));
    }

    // A handler whose work goes on after it returns holds its timer until that work ends, however
    // often the period passes meanwhile; disarming the timer or stopping the list ends the work
    // where it waits, and it does nothing more.
    void runningHandlerHoldsItsTimer_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("ends by itself") << "itself";
        QTest::newRow("disarmed") << "disarm";
        QTest::newRow("list stopped") << "stop";
        QTest::newRow("fails when it ends") << "fail";
        QTest::newRow("throws what is no std::exception") << "foreign";
    }
    void runningHandlerHoldsItsTimer()
    {
        QFETCH(QString, end);
        Fixture f;
        auto release = std::make_shared<Wake>();
        int finished = 0;
        f.list.setHandler(1, TimerList::Handler([&] {
                              f.fired.append(1);
                              return waitFor(release, finished, end);
                          }));
        const qint64 start = f.clock.now;
        f.arm(1, 1000);
        f.arm(2, 1000);
        QCOMPARE(f.tickAt(start + 1000), (QList<int>{1, 2}));
        QVERIFY(f.list.isRunning(1));
        QCOMPARE(f.tickAt(start + 2000), QList<int>{2});
        QCOMPARE(f.tickAt(start + 3000), QList<int>{2});

        if (end == "disarm")
            f.list.setEnabled(1, false);
        else if (end == "stop")
            f.list.setActive(false);
        const bool dropped = end == "disarm" || end == "stop";
        QCOMPARE(f.list.isRunning(1), !dropped);
        release->wake();
        if (!dropped)
            QTRY_VERIFY(!f.list.isRunning(1));
        QCoreApplication::processEvents();
        QCOMPARE(finished, dropped ? 0 : 1);
        const QMap<QString, QStringList> reports = {{"fail", {"Disk full."}},
                                                    {"foreign", {"Unknown error."}}};
        QCOMPARE(m_reports, reports.value(end));
        // It fires again at the next tick its period allows, counted from its last firing.
        if (!dropped)
            QCOMPARE(f.tickAt(start + 3100), QList<int>{1});
    }

private:
    QStringList m_reports;
};

QTEST_GUILESS_MAIN(TimerListTest)
#include "tst_timerlist.moc"
