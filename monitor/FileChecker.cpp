#include "monitor/FileChecker.h"

#include "model/EventTable.h"
#include "monitor/Actions.h"
#include "monitor/MainView.h"
#include "platform/TimerList.h"

FileChecker::FileChecker(EventTable& table, MainView& view, TimerList& timers, Actions& actions)
    : m_table(table), m_view(view), m_timers(timers), m_actions(actions)
{
    m_timers.setHandler(TimerList::AnimAteTimerHandle, [this] { AnimAteTimerTimer(); });
}

void FileChecker::FileCheck(int) {}

void FileChecker::WriteLog(int) {}

void FileChecker::AnimAteTimerTimer() {}
