// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/MonitorState.h"

#include <algorithm>

void MonitorState::setArmed(int slot, bool armed)
{
    bool& known = m_armed.at(std::size_t(slot));
    if (known == armed)
        return;
    known = armed;
    std::erase_if(m_outages, [slot](const Outage& outage) { return outage.slot == slot; });
    Q_EMIT changed();
}

int MonitorState::armedCount() const
{
    return int(std::count(m_armed.begin(), m_armed.end(), true));
}

void MonitorState::failed(const QString& cause, int slot, const QString& text)
{
    const auto known =
        std::find_if(m_outages.begin(), m_outages.end(),
                     [&cause](const Outage& outage) { return outage.cause == cause; });
    if (known == m_outages.end())
        m_outages.push_back({cause, slot, text});
    else if (known->text != text)
        known->text = text;
    else
        return;
    Q_EMIT changed();
}

void MonitorState::succeeded(const QString& cause)
{
    if (std::erase_if(m_outages, [&cause](const Outage& outage) { return outage.cause == cause; }))
        Q_EMIT changed();
}

QStringList MonitorState::outages() const
{
    QStringList texts;
    for (const Outage& outage : m_outages)
        texts.append(outage.text);
    return texts;
}

QStringList MonitorState::lines() const
{
    QStringList lines = outages();
    // Plural of the slots in every count, so that English needs no forms of its own.
    lines.append(tr("%1 of %2 events armed").arg(armedCount()).arg(EventTable::SlotCount));
    return lines;
}
