// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/EventRecord.h"

#include "platform/Error.h"

void EventRecord::checkIndex(int index) const
{
    if (index < 0 || index >= count())
        throw listIndexError(index);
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
