#include "monitor/Actions.h"

#include "model/EventTable.h"
#include "monitor/MainView.h"
#include "platform/MediaPlayer.h"

Actions::Actions(EventTable& table, MainView& view, MediaPlayer& player)
    : m_table(table), m_view(view), m_player(player)
{
}

void Actions::Sound(int) {}

void Actions::Command(int) {}

void Actions::Notification(int) {}
