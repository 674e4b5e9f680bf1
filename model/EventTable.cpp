#include "model/EventTable.h"

void EventTable::createRecords()
{
    for (EventRecord& record : m_records)
        record.clear();
}
