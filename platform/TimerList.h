// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Clock.h"
#include "platform/Task.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// Twelve numbered timers, handles 1 to 12, driven by one tick.
//
// At each tick every armed timer whose period has passed, less EarlyMargin, fires, in the order
// of the handles: its start mark becomes the tick's time, a one-shot timer is disarmed, then its
// handler runs. Ticks come at least MinSpacing apart while an armed timer has a positive interval,
// and not at all otherwise; at most MaxSpacing apart while a timer of interval 0 or less, which
// rides on every tick, is armed beside it, and otherwise only when the next timer falls due. An
// error escaping a handler is reported and ends that tick; the list goes on, and the next tick
// begins with the timers that this one did not reach.
//
// A handler may go on after it returns (a check waiting for its folder's listing): while its
// task runs, its timer is not fired again, however often its period passes. Disarming the timer,
// or stopping the list, ends that task where it waits and drops what it would have done.
class TimerList : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimerCount = 12;

    static constexpr qint64 EarlyMargin = 50;
    static constexpr qint64 MinSpacing = 100;
    static constexpr qint64 MaxSpacing = 500;

    using Handler = std::function<Task<>()>;

    // Without a clock the list uses a SteadyClock of its own. Built running, all timers disarmed.
    explicit TimerList(Clock* clock = nullptr, QObject* parent = nullptr);
    ~TimerList() override;

    void setHandler(int handle, Handler handler);
    void setHandler(int handle, std::function<void()> handler);

    qint32 interval(int handle) const;
    // Leaves the start mark where it is.
    void setInterval(int handle, qint32 milliseconds);
    bool isCycled(int handle) const;
    void setCycled(int handle, bool cycled);
    bool isEnabled(int handle) const;
    // Arming a disarmed timer starts its period now; arming an armed one changes nothing.
    // Disarming ends a task its handler left running.
    void setEnabled(int handle, bool enabled);
    // Whether the task of the timer's last firing still runs.
    bool isRunning(int handle) const;

    bool isActive() const { return m_active; }
    // Stopping the list ends every task its handlers left running.
    void setActive(bool active);

    // Fires every due timer; the list's own waking calls it, tests call it after stepping time.
    void tick();

    // The clock time of the next tick the list has asked to be woken for; none while it sleeps.
    std::optional<qint64> nextTickAt() const { return m_nextTickAt; }

Q_SIGNALS:
    // A timer was armed or disarmed, by setEnabled or by its own firing as a one-shot.
    void enabledChanged(int handle, bool enabled);

private:
    struct Timer
    {
        qint32 interval = 0;
        bool cycled = true;
        bool enabled = false;
        qint64 startMark = 0;
        Handler handler;
        Task<> running;
    };

    Timer& timer(int handle);
    const Timer& timer(int handle) const;
    bool anyEnabled() const;
    std::optional<qint64> earliestDue() const;
    bool anyRiderEnabled() const;
    void schedule();
    void handlerEnded(std::size_t index);

    std::unique_ptr<Clock> m_ownClock;
    Clock* m_clock;
    std::array<Timer, TimerCount> m_timers;
    bool m_active = true;

    QTimer m_wake;
    std::optional<qint64> m_nextTickAt;
    std::optional<qint64> m_lastTick;
    // The next tick comes at most MaxSpacing after this: the last tick, or the moment the list
    // woke up again after sleeping.
    qint64 m_spacingFrom = 0;
    std::size_t m_firstOfNextTick = 0;
};
