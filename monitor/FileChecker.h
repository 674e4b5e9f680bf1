// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"
#include "platform/Worker.h"

#include <QString>

#include <map>

class Actions;
class EventTable;
class FolderSearches;
class MainWindowView;
class MonitorState;
class TrayAnimation;

// One check of one event, its firing and the event log. A check waits for its folder's search,
// then for the log's writes and the firing's steps, each of which runs on the monitor's worker;
// the user-interface thread goes on meanwhile. The outcome of each step whose cause may keep
// failing (the record, the folder, the log file) goes to the state.
class FileChecker
{
public:
    FileChecker(EventTable& table, MainWindowView& view, TrayAnimation& animation, Actions& actions,
                FolderSearches& searches, MonitorState& state, Worker& worker);

    // n is the event number, slot + 1. Every record line is read when it is used.
    Task<> FileCheck(int n);
    Task<> WriteLog(int n);

private:
    EventTable& m_table;
    MainWindowView& m_view;
    TrayAnimation& m_animation;
    Actions& m_actions;
    FolderSearches& m_searches;
    MonitorState& m_state;
    Worker& m_worker;
    // The writes of each log file, one firing after another in the order of the firings; a write
    // that hangs in one file holds up none to another. The writes of firings already decided are
    // finished at Exit.
    std::map<QString, Lane> m_logs;
};
