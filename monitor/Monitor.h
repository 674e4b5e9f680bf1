// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "monitor/Actions.h"
#include "monitor/FileChecker.h"
#include "monitor/FolderSearches.h"
#include "monitor/MonitorState.h"
#include "monitor/Scheduler.h"
#include "monitor/TrayAnimation.h"
#include "platform/Command.h"

class EventTable;
class MainWindowView;
class SoundPlayer;
class TimerList;
class Worker;

// The monitoring of one main window: the checks, their firing and the timers that drive them.
// Binds the ten event timers to TimerEventTimer, the animation timer (a one-shot of one second)
// to the tray animation's AnimAteTimerTimer and the start-up timer (a one-shot of half a second,
// armed by the window) to StartTimerTimer. What may block runs on the worker. Its state follows
// the event timers and the checks' outages.
class Monitor
{
public:
    Monitor(EventTable& table, MainWindowView& view, TimerList& timers, SoundPlayer& player,
            Worker& worker);

    Actions& actions() { return m_actions; }
    FileChecker& checker() { return m_checker; }
    TrayAnimation& animation() { return m_animation; }
    Scheduler& scheduler() { return m_scheduler; }
    FolderSearches& searches() { return m_searches; }
    Commands& commands() { return m_commands; }
    MonitorState& state() { return m_state; }

private:
    MonitorState m_state;
    FolderSearches m_searches;
    Commands m_commands;
    Actions m_actions;
    TrayAnimation m_animation;
    FileChecker m_checker;
    Scheduler m_scheduler;
};
