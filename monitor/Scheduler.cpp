// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/Scheduler.h"

#include "model/EventTable.h"
#include "model/MainWindowView.h"
#include "monitor/FileChecker.h"
#include "platform/SoundPlayer.h"
#include "platform/TimerList.h"

#include <algorithm>
#include <limits>

// The event timers, then the start-up timer, then the animation timer: the list holds no more.
static_assert(Scheduler::StartTimerHandle == EventTable::SlotCount + 1);
static_assert(Scheduler::AnimAteTimerHandle == TimerList::TimerCount);

Scheduler::Scheduler(EventTable& table, MainWindowView& view, TimerList& timers,
                     SoundPlayer& player, FileChecker& checker)
    : m_table(table)
    , m_view(view)
    , m_timers(timers)
    , m_player(player)
    , m_checker(checker)
{
}

void Scheduler::FillTimer(int slot)
{
    const int handle = slot + 1;
    if (!m_view.isChecked(slot)) {
        m_timers.setEnabled(handle, false);
        return;
    }
    const EventRecord& record = m_table.record(slot);
    m_timers.setCycled(handle, record.line(Field::Cycled) == QLatin1String("1"));
    m_timers.setInterval(handle, periodInterval(periodFromText(record.line(Field::Period))));
    m_timers.setActive(true);
    m_timers.setEnabled(handle, true);
}

void Scheduler::lxEventListStateChange(int index)
{
    EventRecord& record = m_table.record(index);
    if (!record.isDefined()) {
        // The change back runs this reaction once more, which finds the line unchecked.
        m_view.setChecked(index, false);
        return;
    }
    if (m_view.isChecked(index))
        record.setLine(Field::LastCheck, QString());
    m_view.lxEventListClick();
    m_player.close();
    FillTimer(index);
}

void Scheduler::StartTimerTimer()
{
    for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
        EventRecord& record = m_table.record(slot);
        if (!record.isDefined())
            continue;
        record.setLine(Field::LastCheck, QString());
        if (record.line(Field::AutoStart) == QLatin1String("1"))
            m_view.setChecked(slot, true);
    }
    if (m_view.autoTray())
        m_view.hideAtStart();
}

Task<> Scheduler::TimerEventTimer(int n)
{
    if (m_table.record(n - 1).line(Field::FileName).isEmpty())
        co_return;
    co_await m_checker.FileCheck(n);
}

int periodFromText(const QString& text)
{
    constexpr qint64 largest = std::numeric_limits<int>::max();
    qsizetype at = 0;
    while (at < text.size() && text.at(at) == QLatin1Char(' '))
        ++at;
    int base = 10;
    bool negative = false;
    if (at < text.size() && text.at(at) == QLatin1Char('$')) {
        base = 16;
        ++at;
    } else if (at < text.size() &&
               (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    qint64 value = 0;
    bool anyDigit = false;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        // Saturates: a longer period cannot be kept anyway (periodInterval caps it).
        value = std::min(value * base + digit, largest);
        anyDigit = true;
    }
    // Text that does not end with the digits keeps their value and drops the sign.
    const bool whole = anyDigit && at == text.size();
    return int(whole && negative ? -value : value);
}

qint32 periodInterval(int minutes)
{
    return qint32(std::clamp<qint64>(qint64(minutes) * 60000, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}
