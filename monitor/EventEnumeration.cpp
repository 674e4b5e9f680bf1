// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/EventEnumeration.h"

#include "platform/RawText.h"

namespace {
QByteArray folderOf(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    // The slash stays, so "/a.csv" gives "/" rather than an empty name.
    return slash < 0 ? QByteArrayLiteral(".") : toRaw(QStringView(fileName).left(slash + 1));
}

bool isDotEntry(std::string_view name)
{
    return name == "." || name == "..";
}
} // namespace

EventEnumeration::EventEnumeration(const QString& fileName)
    : m_listing(folderOf(fileName))
    , m_hasEntry(m_listing.next())
{
    // Stops at the first other name, so a dot entry listed after it is still returned to the
    // caller.
    for (int passed = 0; passed < 2 && m_hasEntry && isDotEntry(name()); ++passed)
        advance();
}
