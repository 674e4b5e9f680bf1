// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class MainWindowView;
class TimerList;

// The tray icon's blinking after a check: the first check while it is armed starts it and the
// animation timer; the timer's end stops it and arms it again. Checks meanwhile neither restart
// nor lengthen it.
class TrayAnimation
{
public:
    TrayAnimation(MainWindowView& view, TimerList& timers);

    // Whether the next check starts the blinking; armed from the start.
    bool isArmed() const { return m_armed; }
    void start();
    void AnimAteTimerTimer();

private:
    MainWindowView& m_view;
    TimerList& m_timers;
    bool m_armed = true;
};
