// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FolderListing.h"

#include <cerrno>

namespace {
bool isDot(std::string_view name)
{
    return name == ".";
}

bool isDotDot(std::string_view name)
{
    return name == "..";
}
} // namespace

FolderListing::FolderListing(const QByteArray& folder)
    : m_dir(::opendir(folder.constData()))
{
    if (!m_dir) {
        m_error = errno;
        return;
    }
    // Read on until both dot entries have turned up; on the usual file systems they are the
    // first two, so nothing else is queued.
    bool dot = false;
    bool dotDot = false;
    std::vector<std::string> others;
    while (!(dot && dotDot)) {
        const dirent* entry = read();
        if (!entry)
            break;
        const std::string_view name(entry->d_name);
        if (isDot(name))
            dot = true;
        else if (isDotDot(name))
            dotDot = true;
        else
            others.emplace_back(name);
    }
    if (dot)
        m_queued.emplace_back(".");
    if (dotDot)
        m_queued.emplace_back("..");
    for (std::string& name : others)
        m_queued.push_back(std::move(name));
}

FolderListing::~FolderListing()
{
    if (m_dir)
        ::closedir(m_dir);
}

bool FolderListing::next()
{
    if (m_queuedPos < m_queued.size()) {
        m_name = m_queued[m_queuedPos++];
        return true;
    }
    const dirent* entry = m_dir ? read() : nullptr;
    m_name = entry ? std::string_view(entry->d_name) : std::string_view();
    return entry != nullptr;
}

// readdir tells its end from its failure by errno alone. The first failure is the one kept.
const dirent* FolderListing::read()
{
    errno = 0;
    const dirent* entry = ::readdir(m_dir);
    if (!entry && errno != 0 && m_error == 0)
        m_error = errno;
    return entry;
}
