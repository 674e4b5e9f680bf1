// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"

class Commands;
class EventTable;
class MainWindowView;
class SoundPlayer;

// The firing steps that follow the log write: sound, command and notification.
class Actions
{
public:
    Actions(EventTable& table, MainWindowView& view, SoundPlayer& player, Commands& commands);

    // Each runs only when its line of the slot's record asks for it, reading the line when it
    // runs. The sound swallows its errors, closing the player; a command that cannot start is
    // ignored. The sound is done once it plays, the command once it has started.
    Task<> playSound(int slot);
    Task<> runCommand(int slot);
    void showNotification(int slot);

private:
    EventTable& m_table;
    MainWindowView& m_view;
    SoundPlayer& m_player;
    Commands& m_commands;
};
