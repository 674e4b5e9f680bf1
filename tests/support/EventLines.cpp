// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"

#include "model/EventRecord.h"

// Flattens the named fields into ten strings in record order; both fillRecord overloads end in the
// list one, which clears the record before appending.
QStringList EventLines::lines() const
{
    return {name,   autoStart,  fileName, checkMode, action,
            period, messageBox, cycled,   playName,  lastCheck};
}

void fillRecord(EventRecord& record, const QStringList& lines)
{
    record.clear();
    for (const QString& line : lines)
        record.append(line);
}

void fillRecord(EventRecord& record, const EventLines& lines)
{
    fillRecord(record, lines.lines());
}
