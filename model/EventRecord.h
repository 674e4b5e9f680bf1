// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The lines of an event record, by number.
namespace Field {
enum : int
{
    Name = 0,
    AutoStart = 1,
    FileName = 2,
    CheckMode = 3,
    Action = 4,
    Period = 5,
    MessageBox = 6,
    Cycled = 7,
    PlayName = 8,
    LastCheck = 9,
    Count = 10
};
}

// Everything known about one event, as text lines; defined when it holds at least one line.
class EventRecord
{
public:
    int count() const { return int(m_lines.size()); }
    bool isDefined() const { return !m_lines.isEmpty(); }

    // Both raise "List index out of bounds (%d)" when index is not below count().
    QString line(int index) const;
    void setLine(int index, const QString& text);

    void append(const QString& text) { m_lines.append(text); }
    void clear() { m_lines.clear(); }

private:
    void checkIndex(int index) const;

    QStringList m_lines;
};
