#include "platform/TimerList.h"

#include <stdexcept>

TimerList::TimerList(Clock* clock, QObject* parent)
    : QObject(parent)
    , m_ownClock(clock ? nullptr : std::make_unique<SteadyClock>())
    , m_clock(clock ? clock : m_ownClock.get())
{
}

TimerList::~TimerList() = default;

TimerList::Timer& TimerList::timer(int handle)
{
    if (handle < 1 || handle > TimerCount)
        throw std::out_of_range("timer handle");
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

qint32 TimerList::interval(int handle) const { return timer(handle).interval; }
void TimerList::setInterval(int handle, qint32 milliseconds) { timer(handle).interval = milliseconds; }
bool TimerList::isCycled(int handle) const { return timer(handle).cycled; }
void TimerList::setCycled(int handle, bool cycled) { timer(handle).cycled = cycled; }
bool TimerList::isEnabled(int handle) const { return timer(handle).enabled; }

void TimerList::setEnabled(int handle, bool enabled)
{
    Timer& t = timer(handle);
    if (enabled && !t.enabled)
        t.startMark = m_clock->nowMs();
    t.enabled = enabled;
    schedule();
}

void TimerList::setActive(bool active)
{
    m_active = active;
    schedule();
}

void TimerList::tick()
{
    // Placeholder until the scheduling rules land: nothing fires yet.
}

void TimerList::schedule() {}
