// SPDX-License-Identifier: GPL-3.0-or-later

#include "config/Settings.h"

#include "model/EventTable.h"
#include "model/MainWindowView.h"
#include "platform/Application.h"
#include "platform/ProfileFile.h"
#include "platform/RawText.h"

#include <QScopeGuard>

#include <algorithm>
#include <limits>

namespace {

// An Item whose value is what an absent one reads as counts as absent; compared as bytes before
// any decoding, so an empty value stays a line of its own.
const QByteArray MissingItem("\xFF\xFF");

QByteArray commonSection()
{
    return ApplicationTitle.toUtf8();
}

QByteArray eventSection(int slot)
{
    return "Event" + QByteArray::number(slot);
}

QByteArray itemKey(int line)
{
    return "Item" + QByteArray::number(line);
}

QString readText(const ProfileFile& ini, const QByteArray& section, const QByteArray& key)
{
    return fromRaw(ini.readView(section, key).value_or(QByteArrayView()));
}

void writeText(ProfileFile& ini, const QByteArray& section, const QByteArray& key,
               const QString& value)
{
    ini.writeString(section, key, toRaw(value));
}

// One past the highest Item number below count that the section holds. No Item key beyond it
// can be found, so a hand-edited Count of millions does not stall the start.
int itemBound(const ProfileFile& ini, const QByteArray& section, int count)
{
    int bound = 0;
    for (const QByteArray& key : ini.keys(section)) {
        bool ok = false;
        const int line = key.mid(4).toInt(&ok);
        if (ok && line >= 0 && line < count && key.compare(itemKey(line), Qt::CaseInsensitive) == 0)
            bound = std::max(bound, line + 1);
    }
    return bound;
}

void readRecord(const ProfileFile& ini, const QByteArray& section, EventRecord& record)
{
    const int count = countFromText(readText(ini, section, "Count"));
    const int bound = count > 0 ? itemBound(ini, section, count) : 0;
    for (int line = 0; line < bound; ++line) {
        const std::optional<QByteArrayView> value = ini.readView(section, itemKey(line));
        if (value && *value != MissingItem)
            record.append(fromRaw(*value));
    }
}

// Erased first, so that no Item of an earlier, longer record survives.
void writeRecord(ProfileFile& ini, const QByteArray& section, const EventRecord& record)
{
    ini.eraseSection(section);
    ini.writeString(section, "Count", QByteArray::number(record.count()));
    for (int line = 0; line < record.count(); ++line)
        writeText(ini, section, itemKey(line), record.line(line));
}

int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    const char16_t lower = c | 0x20;
    return lower >= u'a' && lower <= u'f' ? lower - u'a' + 10 : -1;
}

} // namespace

Settings::Settings(EventTable& table, MainWindowView& view)
    : m_table(table)
    , m_view(view)
{
}

QString Settings::fileName()
{
    return ProfileFile::pathFor(ApplicationTitle);
}

void Settings::LoadIni(bool commonOnly)
{
    // Check marks reach their reaction from here on, also when an error stops the reading.
    const auto attach = qScopeGuard([this] { m_view.attachStateChange(); });
    const ProfileFile ini(fileName());
    if (!commonOnly) {
        m_table.createRecords();
        m_owned.reset();
    }
    m_view.setLogName(readText(ini, commonSection(), "LogFileName"));
    if (commonOnly)
        return;
    if (readText(ini, commonSection(), "AutoTray") == QLatin1String("1"))
        m_view.setAutoTray(true);
    for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
        const QByteArray section = eventSection(slot);
        const QByteArray countText = ini.readString(section, "Count", "-");
        if (countText == "-" || countText == "0") {
            m_owned.set(std::size_t(slot), ini.readable());
            continue;
        }
        EventRecord& record = m_table.record(slot);
        readRecord(ini, section, record);
        m_view.setLineText(slot, record.line(Field::Name));
        m_owned.set(std::size_t(slot), ini.readable());
    }
}

void Settings::WriteIni()
{
    ProfileFile ini(fileName());
    writeText(ini, commonSection(), "LogFileName", m_view.logName());
    for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
        if (ownsSlot(slot))
            writeRecord(ini, eventSection(slot), m_table.record(slot));
    }
    ini.commit();
}

void Settings::WriteCommonIni()
{
    ProfileFile ini(fileName());
    writeText(ini, commonSection(), "LogFileName", m_view.logName());
    writeText(ini, commonSection(), "AutoTray",
              m_view.autoTray() ? QStringLiteral("1") : QStringLiteral("0"));
    ini.commit();
}

int countFromText(const QString& text)
{
    QStringView number(text);
    bool hex = false;
    if (number.size() > 2 && number.startsWith(u"0x", Qt::CaseInsensitive)) {
        number = number.mid(2);
        hex = true;
    }
    bool negative = false;
    if (!hex && !number.isEmpty() && (number[0] == u'+' || number[0] == u'-')) {
        negative = number[0] == u'-';
        number = number.mid(1);
    }
    if (!hex && number.startsWith(u'$')) {
        number = number.mid(1);
        hex = true;
    }
    if (number.isEmpty())
        return -1;
    const int base = hex ? 16 : 10;
    qint64 value = 0;
    for (const QChar c : number) {
        const int digit = digitValue(c.unicode());
        if (digit < 0 || digit >= base)
            return -1;
        value = value * base + digit;
        if (value > std::numeric_limits<int>::max())
            return -1;
    }
    return int(negative ? -value : value);
}
