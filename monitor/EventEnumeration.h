// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/FolderListing.h"

#include <QString>

#include <string_view>

// The entries of the folder of a FileName line (the current folder when the line has none),
// with "." and ".." passed over when they are among the first two. Which of them fit the
// line's pattern is the wildcard match's decision. Closed when it goes out of scope.
class EventEnumeration
{
public:
    explicit EventEnumeration(const QString& fileName);

    bool hasEntry() const { return m_hasEntry; }
    // The current entry's name, as bytes on disk.
    std::string_view name() const { return m_listing.name(); }
    void advance() { m_hasEntry = m_listing.next(); }
    // Why the folder could not be listed to its end (errno), 0 while nothing has failed.
    int error() const { return m_listing.error(); }

private:
    FolderListing m_listing;
    bool m_hasEntry = false;
};
