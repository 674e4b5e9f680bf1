// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TimerList.h"

#include "platform/Error.h"
#include "platform/ErrorReport.h"

#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <utility>

TimerList::TimerList(Clock* clock, QObject* parent)
    : QObject(parent)
    , m_ownClock(clock ? nullptr : std::make_unique<SteadyClock>())
    , m_clock(clock ? clock : m_ownClock.get())
{
    // A coarse timer may wake early and so bring two ticks closer than MinSpacing.
    m_wake.setTimerType(Qt::PreciseTimer);
    m_wake.setSingleShot(true);
    connect(&m_wake, &QTimer::timeout, this, &TimerList::tick);
}

TimerList::~TimerList() = default;

TimerList::Timer& TimerList::timer(int handle)
{
    if (handle < 1 || handle > TimerCount)
        throw listIndexError(handle);
    return m_timers[std::size_t(handle - 1)];
}

const TimerList::Timer& TimerList::timer(int handle) const
{
    return const_cast<TimerList*>(this)->timer(handle);
}

void TimerList::setHandler(int handle, Handler handler)
{
    timer(handle).handler = std::move(handler);
}

namespace {
Task<> runToEnd(std::function<void()> handler)
{
    handler();
    co_return;
}
} // namespace

void TimerList::setHandler(int handle, std::function<void()> handler)
{
    setHandler(handle, Handler([handler = std::move(handler)] { return runToEnd(handler); }));
}

qint32 TimerList::interval(int handle) const
{
    return timer(handle).interval;
}

void TimerList::setInterval(int handle, qint32 milliseconds)
{
    timer(handle).interval = milliseconds;
    schedule();
}

bool TimerList::isCycled(int handle) const
{
    return timer(handle).cycled;
}
void TimerList::setCycled(int handle, bool cycled)
{
    timer(handle).cycled = cycled;
}
bool TimerList::isEnabled(int handle) const
{
    return timer(handle).enabled;
}

void TimerList::setEnabled(int handle, bool enabled)
{
    Timer& t = timer(handle);
    if (!enabled)
        t.running.reset();
    if (enabled == t.enabled)
        return;
    if (enabled)
        t.startMark = m_clock->nowMs();
    t.enabled = enabled;
    schedule();
    Q_EMIT enabledChanged(handle, enabled);
}

bool TimerList::isRunning(int handle) const
{
    return !timer(handle).running.done();
}

void TimerList::setActive(bool active)
{
    if (!active) {
        for (Timer& t : m_timers)
            t.running.reset();
    }
    if (active == m_active)
        return;
    m_active = active;
    schedule();
}

bool TimerList::anyEnabled() const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.enabled; });
}

bool TimerList::anyRiderEnabled() const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [](const Timer& t) {
        return t.enabled && t.interval <= 0 && t.running.done();
    });
}

std::optional<qint64> TimerList::earliestDue() const
{
    std::optional<qint64> due;
    if (!m_active)
        return due;
    // A timer of interval 0 or less is due at every tick but never asks for one.
    // A timer whose task still runs asks for no tick: its end schedules anew.
    for (const Timer& t : m_timers) {
        if (t.enabled && t.interval > 0 && t.running.done()) {
            const qint64 at = t.startMark + t.interval - EarlyMargin;
            if (!due || at < *due)
                due = at;
        }
    }
    return due;
}

void TimerList::schedule()
{
    const std::optional<qint64> due = earliestDue();
    if (!due) {
        m_nextTickAt.reset();
        m_wake.stop();
        return;
    }
    const qint64 now = m_clock->nowMs();
    if (!m_nextTickAt)
        m_spacingFrom = now;
    qint64 at = *due;
    // Ticks that fire nothing are only needed by timers that ride on every tick; without them
    // the list sleeps until the next timer falls due, which keeps an idle tool idle.
    if (anyRiderEnabled())
        at = std::min(at, m_spacingFrom + MaxSpacing);
    at = std::max(at, now);
    if (m_lastTick)
        at = std::max(at, *m_lastTick + MinSpacing);
    m_nextTickAt = at;
    m_wake.start(int(std::clamp<qint64>(at - now, 0, std::numeric_limits<int>::max())));
}

void TimerList::tick()
{
    if (!m_active)
        return;
    const qint64 now = m_clock->nowMs();
    m_lastTick = now;
    m_spacingFrom = now;
    schedule();

    // A tick after one that an error cut short starts with the timers that one did not reach,
    // so that a handler that fails at every tick cannot keep the timers after it from firing.
    const std::size_t first = std::exchange(m_firstOfNextTick, 0);
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        // A handler may have stopped the list (Exit), or changed any timer, before we get here.
        if (!m_active)
            return;
        const std::size_t index = (first + i) % m_timers.size();
        Timer& t = m_timers[index];
        if (!t.enabled || !t.running.done() || now - t.startMark < qint64(t.interval) - EarlyMargin)
            continue;
        const bool oneShot = !t.cycled;
        t.startMark = now;
        if (oneShot) {
            t.enabled = false;
            Q_EMIT enabledChanged(int(index) + 1, false);
        }
        schedule();
        Task<> task;
        bool ok = !t.handler || catchAndReport([&] { task = t.handler(); });
        if (ok && task.done() && task.error()) {
            reportError(task.error());
            ok = false;
        } else if (!task.done()) {
            t.running = std::move(task);
            t.running.whenDone([this, index] { handlerEnded(index); });
        }
        // Stopping by itself leaves what the handlers started running.
        if (oneShot && !anyEnabled()) {
            m_active = false;
            schedule();
        }
        if (!ok) {
            m_firstOfNextTick = (index + 1) % m_timers.size();
            return;
        }
    }
}

void TimerList::handlerEnded(std::size_t index)
{
    // Called as the task ends; the task goes with this function.
    const Task<> ended = std::move(m_timers[index].running);
    if (ended.error())
        reportError(ended.error());
    schedule();
}
