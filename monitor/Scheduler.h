// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"

#include <QString>
#include <QtGlobal>

class EventTable;
class FileChecker;
class MainWindowView;
class SoundPlayer;
class TimerList;

// Arms and disarms the event timers to follow the check marks of the event list.
//
// The main window's timer list: handles 1 to 10 drive the event slots (slot s on handle s + 1),
// 11 is the start-up timer and 12 the animation timer.
class Scheduler
{
public:
    static constexpr int StartTimerHandle = 11;
    static constexpr int AnimAteTimerHandle = 12;

    Scheduler(EventTable& table, MainWindowView& view, TimerList& timers, SoundPlayer& player,
              FileChecker& checker);

    void FillTimer(int slot);
    void lxEventListStateChange(int index);
    void StartTimerTimer();
    // TimerEvent1Timer to TimerEvent10Timer: handler n serves slot n - 1.
    Task<> TimerEventTimer(int n);

private:
    EventTable& m_table;
    MainWindowView& m_view;
    TimerList& m_timers;
    SoundPlayer& m_player;
    FileChecker& m_checker;
};

// A Period line in minutes: leading blanks skipped, then an optional sign and decimal digits or
// "$" and hexadecimal digits. Never fails: when other text follows, or no digit comes, the value
// of the digits read so far is taken without its sign.
int periodFromText(const QString& text);

// Minutes as a timer interval in milliseconds, capped to what the interval can hold.
qint32 periodInterval(int minutes);
