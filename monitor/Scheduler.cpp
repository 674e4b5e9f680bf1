#include "monitor/Scheduler.h"

#include "model/EventTable.h"
#include "monitor/FileChecker.h"
#include "monitor/MainView.h"
#include "platform/MediaPlayer.h"
#include "platform/TimerList.h"

Scheduler::Scheduler(EventTable& table, MainView& view, TimerList& timers, MediaPlayer& player,
                     FileChecker& checker)
    : m_table(table), m_view(view), m_timers(timers), m_player(player), m_checker(checker)
{
    for (int n = 1; n <= EventTable::SlotCount; ++n)
        m_timers.setHandler(n, [this, n] { TimerEventTimer(n); });
}

void Scheduler::FillTimer(int) {}

void Scheduler::lxEventListStateChange(int) {}

void Scheduler::StartTimerTimer() {}

void Scheduler::TimerEventTimer(int) {}

int periodFromText(const QString&)
{
    return 0;
}
