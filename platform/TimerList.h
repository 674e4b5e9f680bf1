#pragma once

#include "platform/Clock.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QTimer;

// Twelve numbered timers driven by one tick. Handles 1 to 10 drive the event slots, 11 is the
// start-up timer and 12 the animation timer.
class TimerList : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimerCount = 12;
    static constexpr int StartTimerHandle = 11;
    static constexpr int AnimAteTimerHandle = 12;

    // Without a clock the list uses a SteadyClock of its own. Built running, all timers disarmed.
    explicit TimerList(Clock* clock = nullptr, QObject* parent = nullptr);
    ~TimerList() override;

    void setHandler(int handle, std::function<void()> handler);

    qint32 interval(int handle) const;
    void setInterval(int handle, qint32 milliseconds);
    bool isCycled(int handle) const;
    void setCycled(int handle, bool cycled);
    bool isEnabled(int handle) const;
    void setEnabled(int handle, bool enabled);

    bool isActive() const { return m_active; }
    void setActive(bool active);

    // Fires every due timer; the list's own waking calls it, tests call it after stepping time.
    void tick();

private:
    struct Timer
    {
        qint32 interval = 0;
        bool cycled = true;
        bool enabled = false;
        qint64 startMark = 0;
        std::function<void()> handler;
    };

    Timer& timer(int handle);
    const Timer& timer(int handle) const;
    void schedule();

    std::unique_ptr<Clock> m_ownClock;
    Clock* m_clock;
    std::array<Timer, TimerCount> m_timers;
    bool m_active = true;
};
