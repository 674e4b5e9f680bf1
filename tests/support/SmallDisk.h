// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A file system of its own, 64 KiB of memory (tmpfs), that a test fills to the last byte and
// empties again: a write then fails with ENOSPC as on a full disk. Mounting needs root, as the
// tests run; a test fails when mounted() is false.
class SmallDisk
{
public:
    SmallDisk()
    {
        const QByteArray where = QFile::encodeName(m_dir.path());
        m_mounted = m_dir.isValid() &&
                    ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Takes every free byte with a file of its own; false when the disk did not fill.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(path(FillerName)).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const char block[4096] = {};
        // Whole pages first, then byte by byte into the last one the filler got.
        for (std::size_t size : {sizeof block, std::size_t(1)}) {
            while (::write(fd, block, size) > 0) {
            }
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    bool free() const { return QFile::remove(path(FillerName)); }

private:
    static inline const QString FillerName = QStringLiteral("filler");
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
