#include "platform/TimerList.h"

#include "model/Error.h"
#include "platform/Application.h"
#include "platform/ErrorReport.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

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

void TimerList::setHandler(int handle, std::function<void()> handler)
{
    timer(handle).handler = std::move(handler);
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
    if (enabled == t.enabled)
        return;
    if (enabled)
        t.startMark = m_clock->nowMs();
    t.enabled = enabled;
    schedule();
}

void TimerList::setActive(bool active)
{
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
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [](const Timer& t) { return t.enabled && t.interval <= 0; });
}

std::optional<qint64> TimerList::earliestDue() const
{
    std::optional<qint64> due;
    if (!m_active)
        return due;
    // A timer of interval 0 or less is due at every tick but never asks for one.
    for (const Timer& t : m_timers) {
        if (t.enabled && t.interval > 0) {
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
    // Restarting registers a new system timer, which fires even while a handler of the previous
    // tick still runs a nested event loop; a repeating timer would stay blocked until it returns.
    m_wake.start(int(std::clamp<qint64>(at - now, 0, std::numeric_limits<int>::max())));
}

void TimerList::tick()
{
    if (!m_active)
        return;
    // A search is running: the tick comes once the search is over, as it would have had the
    // search held the thread.
    if (handlersHeld()) {
        // Once: a tick that comes first makes the held one needless.
        if (!std::exchange(m_tickHeld, true))
            holdHandler(
                [this] {
                    if (m_tickHeld)
                        tick();
                },
                this);
        return;
    }
    m_tickHeld = false;
    // Every message pass of a handler lets the next tick in, and a tick slower than the spacing
    // would nest one more inside the last without end. So a tick from a pass inside a tick that
    // came from a pass at the same loop level waits for it; ticks inside a modal window that a
    // handler opened still run.
    const int passLevel = messagePassLevel();
    if (passLevel >= 0 && passLevel == m_passTickLevel)
        return;
    const QScopedValueRollback passTick(m_passTickLevel,
                                        passLevel >= 0 ? passLevel : m_passTickLevel);
    // A tick left waiting found the wake spent; it runs as soon as this one returns.
    const auto rearm = qScopeGuard([this, passLevel] {
        if (passLevel >= 0)
            schedule();
    });

    const ListingSpan span;
    const qint64 now = m_clock->nowMs();
    m_lastTick = now;
    m_spacingFrom = now;
    schedule();

    // Each tick starts where the last one was cut short, so that a handler that fails at every
    // tick cannot keep the timers after it from ever being reached.
    const std::size_t first = m_firstOfNextTick;
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        // A handler may have stopped the list (Exit), or changed any timer, before we get here.
        if (!m_active)
            return;
        const std::size_t index = (first + i) % m_timers.size();
        Timer& t = m_timers[index];
        if (!t.enabled || now - t.startMark < qint64(t.interval) - EarlyMargin)
            continue;
        const bool oneShot = !t.cycled;
        t.startMark = now;
        if (oneShot)
            t.enabled = false;
        // The wake follows the new mark before the handler can open a nested event loop.
        schedule();
        const bool ok = !t.handler || catchAndReport(t.handler);
        if (oneShot && !anyEnabled())
            setActive(false);
        // Timers still due wait for the next tick, as if this one had ended here.
        if (!ok) {
            m_firstOfNextTick = (index + 1) % m_timers.size();
            return;
        }
    }
}
