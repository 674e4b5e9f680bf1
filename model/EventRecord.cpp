#include "model/EventRecord.h"

#include "model/Error.h"

#include <QCoreApplication>

void EventRecord::checkIndex(int index) const
{
    if (index < 0 || index >= count())
        throw Error(
            QCoreApplication::translate("EventRecord", "List index out of bounds (%1)").arg(index));
}

QString EventRecord::line(int index) const
{
    checkIndex(index);
    return m_lines.at(index);
}

void EventRecord::setLine(int index, const QString& text)
{
    checkIndex(index);
    m_lines[index] = text;
}
