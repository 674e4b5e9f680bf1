// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "FakeClock.h"
#include "FakeView.h"
#include "Tasks.h"

#include "model/EventTable.h"
#include "monitor/Monitor.h"
#include "platform/MediaPlayer.h"
#include "platform/TimerList.h"
#include "platform/Worker.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Records every switch of the tray animation.
struct AnimationView : FakeView
{
    QList<bool> switches;
    void setTrayAnimated(bool animated) override
    {
        FakeView::setTrayAnimated(animated);
        switches.append(animated);
    }
};
} // namespace

// The blinking as the checks drive it through the timer list on a stepped clock.
class TrayAnimationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksShareOneAnimationOfASecond();
};

void TrayAnimationTest::checksShareOneAnimationOfASecond()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    EventTable table;
    table.createRecords();
    AnimationView view;
    view.log = dir.filePath(QStringLiteral("events.log"));
    FakeClock clock;
    TimerList timers(&clock);
    timers.setEnabled(Scheduler::StartTimerHandle, false);
    Worker worker;
    MediaPlayer player(worker);
    Monitor monitor(table, view, timers, player, worker);
    FileChecker& checker = monitor.checker();
    // Existence checks of a file that is never there: nothing fires.
    for (int slot = 0; slot < 3; ++slot) {
        fillRecord(table.record(slot),
                   EventLines{.fileName = dir.filePath(QStringLiteral("none"))});
    }

    // Two events at the same tick start one animation.
    {
        const Task<> first = checker.FileCheck(1);
        const Task<> second = checker.FileCheck(2);
    }
    QCOMPARE(view.switches, QList<bool>{true});

    // A check during the blinking neither restarts nor lengthens it.
    clock.advance(500);
    timers.tick();
    finish(checker.FileCheck(3));
    clock.advance(400);
    timers.tick();
    QCOMPARE(view.switches, QList<bool>{true});
    clock.advance(50);
    timers.tick();
    QCOMPARE(view.switches, (QList<bool>{true, false}));
    QVERIFY(!view.trayAnimated);

    // The next check after the end blinks again.
    clock.advance(100);
    timers.tick();
    finish(checker.FileCheck(1));
    QCOMPARE(view.switches, (QList<bool>{true, false, true}));
}

QTEST_GUILESS_MAIN(TrayAnimationTest)
#include "tst_trayanimation.moc"
