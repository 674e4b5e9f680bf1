// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitorRig.h"

#include "monitor/MonitorState.h"

#include <QSignalSpy>
#include <QTest>

// The state the tray shows, without a window: the outages as the steps report them, and the
// armed events as the timers follow them.
class MonitorStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outagesLastUntilTheirCauseWorks();
    void armedEventsFollowTheTimers();
};

void MonitorStateTest::outagesLastUntilTheirCauseWorks()
{
    const QString full = QStringLiteral("the event log cannot be written: Disk full.");
    const QString denied = QStringLiteral("the event log cannot be written: File access denied.");
    const QString share = QStringLiteral("cannot read the folder of event 3: Input/output error.");
    MonitorState state;
    QSignalSpy changes(&state, &MonitorState::changed);

    state.failed("log", MonitorState::NoSlot, full);
    state.failed("event 3 folder", 2, share);
    state.failed("log", MonitorState::NoSlot, full);
    QCOMPARE(state.outages(), (QStringList{full, share}));
    QCOMPARE(changes.count(), 2);
    // Another error of the same cause keeps its place.
    state.failed("log", MonitorState::NoSlot, denied);
    QCOMPARE(state.lines(), (QStringList{denied, share, "0 of 10 events armed"}));
    QCOMPARE(changes.count(), 3);

    // An event armed anew begins without the outages of its last run; the log's stay.
    state.setArmed(2, true);
    QCOMPARE(state.outages(), QStringList{denied});
    state.failed("event 3 folder", 2, share);
    state.setArmed(2, false);
    QCOMPARE(state.outages(), QStringList{denied});
    QCOMPARE(changes.count(), 6);
    state.succeeded("event 3 folder");
    QCOMPARE(changes.count(), 6);
    state.succeeded("log");
    QCOMPARE(state.outages(), QStringList());
    QCOMPARE(changes.count(), 7);
}

// Only the event timers count, and a one-shot event stops counting as its own firing disarms it.
void MonitorStateTest::armedEventsFollowTheTimers()
{
    Rig rig;
    const MonitorState& state = rig.monitor.state();
    rig.setEvent(0, rig.path("missing.txt"), "0");
    rig.setEvent(4, rig.path("missing.txt"), "0", "0");
    rig.table.record(4).setLine(Field::Period, "0");
    for (const int slot : {0, 4}) {
        rig.view.marks[std::size_t(slot)] = true;
        rig.monitor.scheduler().FillTimer(slot);
    }
    rig.timers.setEnabled(Scheduler::AnimAteTimerHandle, true);
    QCOMPARE(state.armedCount(), 2);

    rig.timers.tick();
    QCOMPARE(state.lines(), QStringList{"1 of 10 events armed"});
    QTRY_VERIFY(!rig.timers.isRunning(5));
}

QTEST_GUILESS_MAIN(MonitorStateTest)
#include "tst_monitorstate.moc"
