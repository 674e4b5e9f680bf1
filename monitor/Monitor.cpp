// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/Monitor.h"

#include "model/EventTable.h"
#include "platform/TimerList.h"

namespace {
constexpr int StartDelayMs = 500;
constexpr int AnimationMs = 1000;
} // namespace

Monitor::Monitor(EventTable& table, MainWindowView& view, TimerList& timers, SoundPlayer& player,
                 Worker& worker)
    : m_searches(worker)
    , m_commands(worker)
    , m_actions(table, view, player, m_commands)
    , m_animation(view, timers)
    , m_checker(table, view, m_animation, m_actions, m_searches, m_state, worker)
    , m_scheduler(table, view, timers, player, m_checker)
{
    for (int n = 1; n <= EventTable::SlotCount; ++n)
        timers.setHandler(n,
                          TimerList::Handler([this, n] { return m_scheduler.TimerEventTimer(n); }));
    QObject::connect(&timers, &TimerList::enabledChanged, &m_state, [this](int handle, bool on) {
        if (handle <= EventTable::SlotCount)
            m_state.setArmed(handle - 1, on);
    });

    timers.setInterval(Scheduler::AnimAteTimerHandle, AnimationMs);
    timers.setCycled(Scheduler::AnimAteTimerHandle, false);
    timers.setHandler(Scheduler::AnimAteTimerHandle,
                      std::function<void()>([this] { m_animation.AnimAteTimerTimer(); }));

    timers.setInterval(Scheduler::StartTimerHandle, StartDelayMs);
    timers.setCycled(Scheduler::StartTimerHandle, false);
    timers.setHandler(Scheduler::StartTimerHandle,
                      std::function<void()>([this] { m_scheduler.StartTimerTimer(); }));
}
