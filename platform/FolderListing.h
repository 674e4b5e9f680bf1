// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <dirent.h>

#include <string>
#include <string_view>
#include <vector>

// The names in one folder as readdir gives them, with no stat per entry. "." and "..", when the
// folder lists them, come first; the other names follow in the system's order. A folder that
// cannot be read lists nothing, or the names read before the failure.
class FolderListing
{
public:
    explicit FolderListing(const QByteArray& folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Makes the next name current; false once the names are used up.
    bool next();
    // The current name, as bytes on disk; valid until the next call of next().
    std::string_view name() const { return m_name; }
    // The system's error (errno) that kept the folder from being opened or read to its end; 0
    // while none has.
    int error() const { return m_error; }

private:
    const dirent* read();

    DIR* m_dir = nullptr;
    // Names read ahead while looking for "." and "..", which readdir may give anywhere.
    std::vector<std::string> m_queued;
    std::size_t m_queuedPos = 0;
    std::string_view m_name;
    int m_error = 0;
};
