// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/EventTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What the monitoring is doing, for the tray icon to show without interrupting anyone: how many
// events are armed, and the outages, the causes whose last try failed (the event log, the folder
// of an event). The report's boxes say an error once; this says it for as long as it lasts.
class MonitorState : public QObject
{
    Q_OBJECT

public:
    // For a cause that belongs to no event (the event log, shared by them all).
    static constexpr int NoSlot = -1;

    // Arming or disarming an event ends its own outages: they were its last run's, and nothing
    // tries their cause again for that run.
    void setArmed(int slot, bool armed);
    int armedCount() const;

    // The cause failed; text says so to the user. A cause that fails again keeps its place with
    // the newer text.
    void failed(const QString& cause, int slot, const QString& text);
    // The cause worked: its outage, if any, is over.
    void succeeded(const QString& cause);

    // The texts of the outages, the oldest first.
    QStringList outages() const;
    // What the tray says: the outages, then how many events are armed.
    QStringList lines() const;

Q_SIGNALS:
    void changed();

private:
    struct Outage
    {
        QString cause;
        int slot;
        QString text;
    };
    std::vector<Outage> m_outages;
    std::array<bool, EventTable::SlotCount> m_armed{};
};
