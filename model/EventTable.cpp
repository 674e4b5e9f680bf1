// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/EventTable.h"

// Clears the records in place, so references from record() stay valid.
void EventTable::createRecords()
{
    for (EventRecord& record : m_records)
        record.clear();
}
