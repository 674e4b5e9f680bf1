#pragma once

#include <QString>

class EventTable;
class FileChecker;
class MainView;
class MediaPlayer;
class TimerList;

// Arms and disarms the event timers to follow the check marks of the event list.
class Scheduler
{
public:
    // Binds the ten event timers' handlers to TimerEventTimer.
    Scheduler(EventTable& table, MainView& view, TimerList& timers, MediaPlayer& player,
              FileChecker& checker);

    void FillTimer(int slot);
    void lxEventListStateChange(int index);
    void StartTimerTimer();
    // TimerEvent1Timer to TimerEvent10Timer: handler n serves slot n - 1.
    void TimerEventTimer(int n);

private:
    EventTable& m_table;
    MainView& m_view;
    TimerList& m_timers;
    MediaPlayer& m_player;
    FileChecker& m_checker;
};

// A Period line in minutes: leading blanks skipped, an optional sign and decimal digits or "$"
// and hexadecimal digits, the digits read up to the first other character, the sign dropped.
int periodFromText(const QString& text);
