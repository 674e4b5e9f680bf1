#include "monitor/Actions.h"

#include "model/EventTable.h"
#include "model/MainView.h"
#include "platform/Application.h"
#include "platform/Command.h"
#include "platform/MediaPlayer.h"

#include <exception>

Actions::Actions(EventTable& table, MainView& view, MediaPlayer& player)
    : m_table(table)
    , m_view(view)
    , m_player(player)
{
}

void Actions::playSound(int slot)
{
    const QString playName = m_table.record(slot).line(Field::PlayName);
    if (playName.isEmpty())
        return;
    try {
        m_player.setFileName(playName);
        if (m_player.open())
            m_player.play();
    } catch (const std::exception&) {
        // A sound that cannot play is not worth a message; the rest of the firing goes on.
        m_player.close();
    }
}

void Actions::runCommand(int slot)
{
    const QString action = m_table.record(slot).line(Field::Action);
    if (!action.isEmpty())
        startCommand(action);
}

void Actions::showNotification(int slot)
{
    if (m_table.record(slot).line(Field::MessageBox) != u"1")
        return;
    m_view.messageBeep();
    processPendingMessages();
    m_view.MessageShow(slot);
}
