// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class EventRecord;

// The ten lines of an event record, in their order; a test names the ones it cares about.
struct EventLines
{
    QString name = QStringLiteral("Event");
    QString autoStart = QStringLiteral("0");
    QString fileName{};
    QString checkMode = QStringLiteral("0");
    QString action{};
    QString period = QStringLiteral("1");
    QString messageBox = QStringLiteral("0");
    QString cycled = QStringLiteral("1");
    QString playName{};
    QString lastCheck{};

    QStringList lines() const;
};

// Empties the record in place and gives it these lines, as the start-up reading does.
void fillRecord(EventRecord& record, const QStringList& lines);
void fillRecord(EventRecord& record, const EventLines& lines);
