// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/Actions.h"

#include "model/EventTable.h"
#include "model/MainWindowView.h"
#include "platform/Command.h"
#include "platform/SoundPlayer.h"

#include <exception>

// Carries out a firing's sound, command and message from the slot's record. It holds only
// references, so all four objects must outlive a step still suspended.
Actions::Actions(EventTable& table, MainWindowView& view, SoundPlayer& player, Commands& commands)
    : m_table(table)
    , m_view(view)
    , m_player(player)
    , m_commands(commands)
{
}

Task<> Actions::playSound(int slot)
{
    // Read outside the try, so an error from a missing line reaches the caller. The copy keeps the
    // name unchanged while open() is awaited.
    const QString playName = m_table.record(slot).line(Field::PlayName);
    if (playName.isEmpty())
        co_return;
    try {
        m_player.setFileName(playName);
        if (co_await m_player.open())
            m_player.play();
    } catch (const std::exception&) {
        // A sound that cannot play is not worth a message; the rest of the firing goes on.
        m_player.close();
    }
}

Task<> Actions::runCommand(int slot)
{
    const QString action = m_table.record(slot).line(Field::Action);
    if (!action.isEmpty())
        co_await m_commands.start(action);
}

void Actions::showNotification(int slot)
{
    // Only the exact text "1" shows the message; an empty line does not.
    if (m_table.record(slot).line(Field::MessageBox) != u"1")
        return;
    m_view.messageBeep();
    m_view.MessageShow(slot);
}
