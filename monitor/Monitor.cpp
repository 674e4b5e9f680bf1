#include "monitor/Monitor.h"

#include "model/EventTable.h"
#include "platform/TimerList.h"

namespace {
constexpr int StartDelayMs = 500;
constexpr int AnimationMs = 1000;
} // namespace

Monitor::Monitor(EventTable& table, MainView& view, TimerList& timers, MediaPlayer& player)
    : m_timers(timers)
    , m_actions(table, view, player)
    , m_checker(table, view, timers, m_actions, m_worker)
    , m_scheduler(table, view, timers, player, m_checker)
{
    for (int n = 1; n <= EventTable::SlotCount; ++n)
        m_timers.setHandler(n, [this, n] { m_scheduler.TimerEventTimer(n); });

    m_timers.setInterval(TimerList::AnimAteTimerHandle, AnimationMs);
    m_timers.setCycled(TimerList::AnimAteTimerHandle, false);
    m_timers.setHandler(TimerList::AnimAteTimerHandle, [this] { m_checker.AnimAteTimerTimer(); });

    m_timers.setInterval(TimerList::StartTimerHandle, StartDelayMs);
    m_timers.setCycled(TimerList::StartTimerHandle, false);
    m_timers.setHandler(TimerList::StartTimerHandle, [this] { StartTimerTimer(); });
}

void Monitor::holdStartPass()
{
    m_startHeld = true;
}

bool Monitor::releaseStartPass()
{
    m_startHeld = false;
    return m_startPending;
}

void Monitor::StartTimerTimer()
{
    if (m_startHeld) {
        m_startPending = true;
        return;
    }
    m_startPending = false;
    m_scheduler.StartTimerTimer();
}
