// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextFile.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to size bytes at offset, fewer only at the end of the file; -1 on a read error.
qint64 readAt(int fd, char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, data + done, size_t(size - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

bool endsText(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

} // namespace

TextFileLines::TextFileLines(const QString& fileName, const Visitor& visit, qsizetype blockSize)
{
    const auto cannotOpen = [&fileName] {
        return Error(QCoreApplication::translate("TextFile", "Cannot open file %1").arg(fileName));
    };
    // Only a regular file is read: a FIFO would block the window and a device may never end.
    m_fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        throw cannotOpen();
    struct stat status = {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(m_fd);
        throw cannotOpen();
    }

    try {
        if (!findLines(status.st_size, visit, blockSize))
            throw cannotOpen();
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

bool TextFileLines::findLines(qint64 size, const Visitor& visit, qsizetype blockSize)
{
    blockSize = qsizetype(std::min<qint64>(blockSize, size));
    QByteArray block(blockSize, Qt::Uninitialized);
    QByteArray carried; // the start of a line that began in an earlier block, for the visitor
    qint64 lineStart = 0;
    bool afterCr = false;
    qint64 base = 0;
    const auto endLine = [&](qint64 at) {
        addStart(lineStart);
        if (visit) {
            const qint64 from = std::max(lineStart, base) - base;
            const QByteArrayView here(block.constData() + from, at - base - from);
            if (carried.isEmpty()) {
                visit(here);
            } else {
                carried.append(here);
                visit(carried);
                carried.clear();
            }
        }
    };
    m_end = -1;
    while (m_end < 0 && base < size) {
        const qint64 got =
            readAt(m_fd, block.data(), std::min<qint64>(blockSize, size - base), base);
        if (got < 0)
            return false;
        if (got == 0) // shrunk while being read: the text ends where the file now does
            break;
        const char* const data = block.constData();
        for (qint64 i = 0; i < got; ++i) {
            const char c = data[i];
            if (afterCr) {
                afterCr = false;
                if (c == '\n') {
                    lineStart = base + i + 1;
                    continue;
                }
            }
            if (uchar(c) > '\r' || !endsText(c))
                continue;
            if (c == '\0') {
                m_end = base + i;
                break;
            }
            endLine(base + i);
            lineStart = base + i + 1;
            afterCr = c == '\r';
        }
        if (m_end < 0) {
            if (visit && lineStart < base + got)
                carried.append(data + std::max<qint64>(lineStart - base, 0),
                               base + got - std::max(lineStart, base));
            base += got;
        }
    }
    if (m_end < 0)
        m_end = base;
    if (lineStart < m_end)
        endLine(m_end);
    return true;
}

void TextFileLines::addStart(qint64 offset)
{
    while (qint64(m_wraps.size()) < offset >> 32)
        m_wraps.push_back(count());
    m_starts.push_back(quint32(offset));
}

qint64 TextFileLines::start(qsizetype row) const
{
    const qint64 high = std::upper_bound(m_wraps.begin(), m_wraps.end(), row) - m_wraps.begin();
    return high << 32 | m_starts[row];
}

TextFileLines::~TextFileLines()
{
    ::close(m_fd);
}

QByteArray TextFileLines::line(qsizetype row) const
{
    const qint64 from = start(row);
    const qint64 to = row + 1 < count() ? start(row + 1) : m_end;
    QByteArray bytes(to - from, Qt::Uninitialized);
    const qint64 got = readAt(m_fd, bytes.data(), bytes.size(), from);
    bytes.truncate(std::max<qint64>(got, 0));
    bytes.truncate(std::find_if(bytes.cbegin(), bytes.cend(), endsText) - bytes.cbegin());
    return bytes;
}

FileRead readRegularFile(const QString& fileName, QByteArray& bytes)
{
    bytes.clear();
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Absent : FileRead::Unreadable;
    struct stat status = {};
    const bool ok = ::fstat(fd, &status) == 0;
    if (!ok || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ok ? FileRead::NotRegular : FileRead::Unreadable;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileRead::Unreadable;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return FileRead::Unreadable;
    }
    return FileRead::Read;
}
