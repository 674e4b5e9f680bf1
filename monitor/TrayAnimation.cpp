// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/TrayAnimation.h"

#include "model/MainWindowView.h"
#include "monitor/Scheduler.h"
#include "platform/TimerList.h"

TrayAnimation::TrayAnimation(MainWindowView& view, TimerList& timers)
    : m_view(view)
    , m_timers(timers)
{
}

void TrayAnimation::start()
{
    if (!m_armed)
        return;
    m_armed = false;
    m_view.setTrayAnimated(true);
    m_timers.setEnabled(Scheduler::AnimAteTimerHandle, true);
}

void TrayAnimation::AnimAteTimerTimer()
{
    m_timers.setEnabled(Scheduler::AnimAteTimerHandle, false);
    m_view.setTrayAnimated(false);
    m_armed = true;
}
