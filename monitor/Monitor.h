#pragma once

#include "monitor/Actions.h"
#include "monitor/FileChecker.h"
#include "monitor/ListingWorker.h"
#include "monitor/Scheduler.h"

class EventTable;
class MainView;
class MediaPlayer;
class TimerList;

// The monitoring of one main window: the checks, their firing and the timers that drive them.
// Binds the ten event timers to TimerEventTimer, the animation timer (a one-shot of one second)
// to AnimAteTimerTimer and the start-up timer (a one-shot of half a second, armed by the window)
// to StartTimerTimer.
class Monitor
{
public:
    Monitor(EventTable& table, MainView& view, TimerList& timers, MediaPlayer& player);

    Actions& actions() { return m_actions; }
    FileChecker& checker() { return m_checker; }
    ListingWorker& worker() { return m_worker; }
    Scheduler& scheduler() { return m_scheduler; }

    // The start-up pass reads every record, so while the settings are being read a firing of the
    // start-up timer is only noted. releaseStartPass() ends the hold and returns whether a pass
    // was noted and is still to run.
    void holdStartPass();
    bool releaseStartPass();
    void StartTimerTimer();

private:
    TimerList& m_timers;
    // The thread of every search and of the log's writes (see ListingWorker): one per monitor.
    ListingWorker m_worker;
    Actions m_actions;
    FileChecker m_checker;
    Scheduler m_scheduler;
    bool m_startHeld = false;
    bool m_startPending = false;
};
