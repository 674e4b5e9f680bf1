// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitorRig.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <limits>

namespace {
// Holds one event as text, the form in which a record keeps its lines. The defaults describe a
// repeating event of two minutes that does not start by itself. Tests override single fields with
// designated initializers, which must follow the order of declaration here.
struct EventSetup
{
    // Checks look for a file that is never there, so nothing fires and no log is written.
    QString fileName = QStringLiteral("missing.txt");
    QString period = QStringLiteral("2");
    QString cycled = QStringLiteral("1");
    QString autoStart = QStringLiteral("0");
};

// The monitor's rig with the marks' reaction attached. fired logs the event timer handlers as
// they run: each is wrapped in a logging step.
struct SchedulerRig : Rig
{
    // Holds handler numbers, which start at 1: slot 2 shows up here as 3.
    QList<int> fired;

    // Replaces each event timer's handler and routes mark changes in the view to the scheduler, so
    // a plain setChecked in a test arms or disarms a timer. The lambdas capture this, so a rig
    // must stay where it was built.
    SchedulerRig()
    {
        for (int n = 1; n <= EventTable::SlotCount; ++n)
            timers.setHandler(n, TimerList::Handler([this, n] {
                                  fired.append(n);
                                  // The scheduler's result is passed on, so the timer list can
                                  // tell that the check is still running; tickAfter waits on that.
                                  return monitor.scheduler().TimerEventTimer(n);
                              }));
        view.onStateChange = [this](int index) {
            monitor.scheduler().lxEventListStateChange(index);
        };
    }

    // Fills a slot's record and the view's line for it. LastCheck starts at 12:00:00, so a test
    // can tell a cleared or newly stamped line from one that nobody touched.
    void define(int slot, const EventSetup& e = {})
    {
        // An empty name must stay empty: joined to the folder it would become a path, and the
        // handler's branch for a missing file name would not be reached.
        const QString fileName =
            e.fileName.isEmpty() ? QString() : QDir(dir.path()).filePath(e.fileName);
        fillRecord(table.record(slot), EventLines{.name = QStringLiteral("event %1").arg(slot),
                                                  .autoStart = e.autoStart,
                                                  .fileName = fileName,
                                                  .period = e.period,
                                                  .cycled = e.cycled,
                                                  .lastCheck = QStringLiteral("12:00:00")});
        view.lines.at(std::size_t(slot)) = table.record(slot).line(Field::Name);
    }
    QString lastCheck(int slot) const { return table.record(slot).line(Field::LastCheck); }
    // A tick, and the checks it started run to their ends, as the real loop lets them.
    QList<int> tickAfter(qint64 ms)
    {
        clock.advance(ms);
        // Cleared before the tick, so the returned list holds this tick's handlers and none from
        // an earlier one.
        fired.clear();
        timers.tick();
        // The QTRY macro leaves its function with a bare return on failure, which would not
        // compile in a function that returns a list. The void lambda takes that return; the
        // failure is still recorded and tickAfter goes on.
        [this] {
            QTRY_VERIFY_WITH_TIMEOUT(std::none_of(handles.begin(), handles.end(),
                                                  [this](int n) { return timers.isRunning(n); }),
                                     10000);
        }();
        return fired;
    }
    // Must cover the numbers 1 to EventTable::SlotCount, or tickAfter would return while a check
    // of a left-out timer still runs.
    const std::array<int, 10> handles{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};
} // namespace

// Drives the scheduler through the fake view and a clock moved by hand, so periods of minutes pass
// at once. Slot n belongs to timer n + 1 throughout: checking slot 3 arms timer 4.
class SchedulerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Leading digits count and the rest is dropped, so "1.5" gives 1 and "0x10" gives 0. A minus
    // holds only when the whole text is a number: "-3" is -3, but "-3x" is 3. A dollar sign starts
    // hexadecimal digits, and a value too large stops at 2147483647.
    void periodFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        const struct
        {
            const char* text;
            int minutes;
        } rows[] = {{"5", 5},   {"5 abc", 5}, {"-3x", 3},
                    {"-3", -3}, {"+7", 7},    {"abc", 0},
                    {"", 0},    {"  12", 12}, {"12 ", 12},
                    {"-", 0},   {"$1F", 31},  {"$1fz", 31},
                    {"$", 0},   {"-$1F", 0},  {"0x10", 0},
                    {"007", 7}, {"1.5", 1},   {"99999999999999", 2147483647}};
        for (const auto& r : rows)
            QTest::addRow("'%s'", r.text) << QString::fromLatin1(r.text) << r.minutes;
    }
    void periodFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        // The leading colons reach the free function; without them the name would mean this test
        // method.
        QCOMPARE(::periodFromText(text), minutes);
    }

    // The interval is the period times 60000 milliseconds, held in 32 bits. 35791 minutes give
    // 2147460000, which fits; 35792 would give 2147520000, so it is capped at 2147483647. Zero and
    // negative periods pass through uncapped.
    void checkingArmsTheEvent_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("cycled");
        QTest::addColumn<qint32>("interval");
        QTest::addColumn<bool>("repeats");
        constexpr qint32 largest = std::numeric_limits<qint32>::max();
        QTest::newRow("2 minutes, repeating") << "2"
                                              << "1" << 120000 << true;
        QTest::newRow("one-shot") << "2"
                                  << "0" << 120000 << false;
        QTest::newRow("Cycled neither 0 nor 1") << "2"
                                                << "" << 120000 << false;
        QTest::newRow("empty period") << ""
                                      << "1" << 0 << true;
        QTest::newRow("negative period") << "-3"
                                         << "1" << -180000 << true;
        QTest::newRow("largest that fits") << "35791"
                                           << "1" << 2147460000 << true;
        QTest::newRow("capped") << "35792"
                                << "1" << largest << true;
        QTest::newRow("capped, hexadecimal") << "$FFFFFFFF"
                                             << "1" << largest << true;
    }
    void checkingArmsTheEvent()
    {
        QFETCH(QString, period);
        QFETCH(QString, cycled);
        QFETCH(qint32, interval);
        QFETCH(bool, repeats);
        SchedulerRig rig;
        rig.define(3, {.period = period, .cycled = cycled});
        // Another slot is selected, so the test fails if the reaction goes by the selection
        // instead of the index it is given.
        rig.view.selected = 5;
        rig.timers.setActive(false); // as after the start-up timer stopped the list

        rig.view.setChecked(3, true);
        QVERIFY(rig.timers.isEnabled(4));
        QVERIFY(rig.timers.isActive());
        QCOMPARE(rig.timers.interval(4), interval);
        QCOMPARE(rig.timers.isCycled(4), repeats);
        // Checking empties LastCheck, which define had set to 12:00:00; unchecking, further down,
        // leaves it alone.
        QCOMPARE(rig.lastCheck(3), QString());
        QCOMPARE(rig.view.editorRefills, 1);

        rig.define(3, {.period = QStringLiteral("9")}); // LastCheck set again
        rig.view.setChecked(3, false);
        QVERIFY(!rig.timers.isEnabled(4));
        QCOMPARE(rig.lastCheck(3), QStringLiteral("12:00:00"));
        QCOMPARE(rig.view.editorRefills, 2);
    }

    void emptySlotSpringsBack()
    {
        SchedulerRig rig;
        rig.view.setChecked(6, true);
        QVERIFY(!rig.view.isChecked(6));
        QVERIFY(!rig.timers.isEnabled(7));
        // No refill is counted, neither for the refused check nor for the mark going back.
        QCOMPARE(rig.view.editorRefills, 0);
    }

    // "+" checks every line from the first to the last.
    void checkingEveryLineArmsTheDefinedEvents()
    {
        SchedulerRig rig;
        rig.define(0);
        rig.define(4);
        rig.define(9);
        for (int slot = 0; slot < EventTable::SlotCount; ++slot)
            rig.view.setChecked(slot, true);
        for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
            const bool defined = slot == 0 || slot == 4 || slot == 9;
            QCOMPARE(rig.view.isChecked(slot), defined);
            QCOMPARE(rig.timers.isEnabled(slot + 1), defined);
        }
        QCOMPARE(rig.lastCheck(4), QString());
        // One refill for each defined slot; the seven empty ones add none.
        QCOMPARE(rig.view.editorRefills, 3);
    }

    void armedEventFiresEveryPeriod()
    {
        SchedulerRig rig;
        rig.define(1);
        rig.define(2);
        rig.view.setChecked(2, true);
        // 119900 and 100 add up to the 120000 of a two-minute period. Event 1 is defined but not
        // checked, so timer 2 must not appear in the lists.
        QCOMPARE(rig.tickAfter(119900), QList<int>{});
        QCOMPARE(rig.tickAfter(100), QList<int>{3});
        QCOMPARE(rig.tickAfter(119900), QList<int>{});
        QCOMPARE(rig.tickAfter(100), QList<int>{3});
        QVERIFY(rig.view.isChecked(2));

        rig.view.setChecked(2, false);
        QCOMPARE(rig.tickAfter(120000), QList<int>{});
    }

    // Without a file name the handler does nothing, so the mark of a one-shot event stays.
    void oneShotFiresOnce_data()
    {
        QTest::addColumn<QString>("cycled");
        // Only "1" means repeating, so "2" and an empty line give a one-shot like "0".
        for (const char* cycled : {"0", "2", ""})
            QTest::addRow("Cycled '%s'", cycled) << QString::fromLatin1(cycled);
    }
    void oneShotFiresOnce()
    {
        QFETCH(QString, cycled);
        SchedulerRig rig;
        rig.define(0, {.fileName = QString(), .period = QStringLiteral("1"), .cycled = cycled});
        rig.view.setChecked(0, true);
        QCOMPARE(rig.tickAfter(60000), QList<int>{1});
        QVERIFY(!rig.timers.isEnabled(1));
        QVERIFY(rig.view.isChecked(0));
        // Checking the slot emptied the line, and a handler without a file name puts no stamp
        // there.
        QCOMPARE(rig.lastCheck(0), QString());
        QCOMPARE(rig.tickAfter(60000), QList<int>{});
    }

    // Handler n checks slot n - 1, and only when its FileName line is not empty; the check
    // stamps the slot's LastCheck line.
    void eventTimerChecksItsSlot_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("checked");
        QTest::newRow("with a file name") << "missing.txt" << true;
        QTest::newRow("empty file name") << "" << false;
    }
    void eventTimerChecksItsSlot()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, checked);
        SchedulerRig rig;
        rig.define(6, {.fileName = fileName});
        rig.define(7);
        // Emptied first, so that a stamp can be seen. Slot 7 keeps its time and shows that handler
        // 7 does not touch the slot of its own number.
        rig.table.record(6).setLine(Field::LastCheck, QString());
        finish(rig.monitor.scheduler().TimerEventTimer(7));
        QCOMPARE(!rig.lastCheck(6).isEmpty(), checked);
        QCOMPARE(rig.lastCheck(7), QStringLiteral("12:00:00"));
    }

    void startTimerArmsAutoStartEvents_data()
    {
        QTest::addColumn<bool>("autoTray");
        QTest::newRow("Autotray off") << false;
        QTest::newRow("Autotray on") << true;
    }
    void startTimerArmsAutoStartEvents()
    {
        QFETCH(bool, autoTray);
        SchedulerRig rig;
        rig.view.autoTrayBox = autoTray;
        rig.define(1, {.autoStart = QStringLiteral("1")});
        rig.define(2, {.autoStart = QStringLiteral("0")});
        rig.define(3, {.autoStart = QStringLiteral("1 ")});
        rig.define(5, {.autoStart = QStringLiteral("1")});
        // Arms timer 6 now, 500 ms before the start-up step runs.
        rig.view.setChecked(5, true); // checked by the user already: keeps its period
        const qint64 checkedByUser = rig.clock.now;
        // The check has just emptied this line; it is set again so that the start-up step's own
        // clearing shows.
        rig.table.record(5).setLine(Field::LastCheck, QStringLiteral("12:00:00"));

        rig.clock.advance(500);
        rig.monitor.scheduler().StartTimerTimer();
        // LastCheck is cleared for the defined slots whether they start by themselves or not; "1 "
        // with its blank does not count as "1".
        for (int slot : {1, 2, 3, 5})
            QCOMPARE(rig.lastCheck(slot), QString());
        QCOMPARE(rig.view.isChecked(1), true);
        QCOMPARE(rig.view.isChecked(2), false);
        QCOMPARE(rig.view.isChecked(3), false);
        QVERIFY(rig.timers.isEnabled(2));
        QVERIFY(!rig.timers.isEnabled(3));
        QCOMPARE(rig.view.hides, autoTray ? 1 : 0);

        // The time is measured from the user's check, which leaves 119450 ms to advance. Had the
        // start-up step armed timer 6 again, it would be due 500 ms later, as timer 2 is, and the
        // list would be empty.
        QCOMPARE(rig.tickAfter(checkedByUser + 119950 - rig.clock.now), QList<int>{6});
    }

    // A hand-edited record of three lines: the step that reaches a missing line stops there.
    void shortRecordStopsTheStep()
    {
        SchedulerRig rig;
        rig.view.autoTrayBox = true;
        for (const char* line : {"short", "1", "x"})
            rig.table.record(1).append(QString::fromLatin1(line));
        // Slot 4 is complete and would start by itself, but it comes after the short record, so
        // the error keeps it from being armed and the window from being hidden.
        rig.define(4, {.autoStart = QStringLiteral("1")});

        QVERIFY_THROWS_EXCEPTION(Error, rig.monitor.scheduler().StartTimerTimer());
        QVERIFY(!rig.timers.isEnabled(5));
        QCOMPARE(rig.view.hides, 0);

        try {
            rig.view.setChecked(1, true);
            QFAIL("no error");
        } catch (const Error& error) {
            // Index 9 is the LastCheck line, which checking clears. The error passes out through
            // the view's callback, before the timer is armed or the editor refilled.
            QCOMPARE(error.message(), QStringLiteral("List index out of bounds (9)"));
        }
        QVERIFY(!rig.timers.isEnabled(2));
        QCOMPARE(rig.view.editorRefills, 0);
    }
};

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
