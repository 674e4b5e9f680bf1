#pragma once

class Actions;
class EventTable;
class ListingWorker;
class MainView;
class TimerList;

// One check of one event, its firing, the event log and the end of the tray animation. The
// searches and the log's writes run on the monitor's listing worker while this thread waits.
class FileChecker
{
public:
    FileChecker(EventTable& table, MainView& view, TimerList& timers, Actions& actions,
                ListingWorker& worker);

    // Lets the next check start the tray animation; set at start-up and when an animation ends.
    bool AnimationArmed = true;

    // n is the event number, slot + 1. Every record line is read when it is used: the message
    // passes of a firing run nested checks and edits that may change them.
    void FileCheck(int n);
    void WriteLog(int n);
    void AnimAteTimerTimer();

private:
    EventTable& m_table;
    MainView& m_view;
    TimerList& m_timers;
    Actions& m_actions;
    // Where the searches and the log's writes run.
    ListingWorker& m_worker;
};
