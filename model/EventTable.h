// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/EventRecord.h"
#include "platform/Error.h"

#include <array>

// The ten event slots. Every slot holds a record for the whole run; emptying an event empties
// its record in place.
class EventTable
{
public:
    static constexpr int SlotCount = 10;

    // Puts a new empty record into every slot; run once before the configuration is read.
    void createRecords();

    // Raises "List index out of bounds (%d)" for a slot outside 0 to 9.
    EventRecord& record(int slot) { return m_records[checkedSlot(slot)]; }
    const EventRecord& record(int slot) const { return m_records[checkedSlot(slot)]; }

private:
    static std::size_t checkedSlot(int slot)
    {
        if (slot < 0 || slot >= SlotCount)
            throw listIndexError(slot);
        return std::size_t(slot);
    }

    std::array<EventRecord, SlotCount> m_records;
};
