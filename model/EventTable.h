#pragma once

#include "model/EventRecord.h"

#include <array>

// The ten event slots. Every slot holds a record for the whole run; emptying an event empties
// its record in place.
class EventTable
{
public:
    static constexpr int SlotCount = 10;

    // Puts a new empty record into every slot; run once before the configuration is read.
    void createRecords();

    EventRecord& record(int slot) { return m_records.at(std::size_t(slot)); }
    const EventRecord& record(int slot) const { return m_records.at(std::size_t(slot)); }

private:
    std::array<EventRecord, SlotCount> m_records;
};
