// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/EventLog.h"

#include "platform/Error.h"
#include "platform/RawText.h"
#include "platform/Worker.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char EndOfFileMark = 26;
constexpr off_t EndOfFileStretch = 128;

[[noreturn]] void raiseIoError(int code)
{
    throw Error(ioErrorMessage(code));
}

bool isExistingFile(const QByteArray& name)
{
    struct stat status;
    return ::stat(name.constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// Only a file or a character device (/dev/null) takes lines without making the writer wait on
// another program; a FIFO, a socket or a disk is refused before a byte is written.
void takeLinesOnly(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        raiseIoError(errno);
    if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode))
        raiseIoError(EACCES);
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        raiseIoError(errno);
}

// Cuts a regular file at the first end-of-file mark among its last 128 bytes.
void cutAtEndOfFileMark(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        raiseIoError(errno);
    if (!S_ISREG(status.st_mode) || status.st_size == 0)
        return;
    const off_t length = std::min(status.st_size, EndOfFileStretch);
    const off_t start = status.st_size - length;
    char tail[EndOfFileStretch];
    ssize_t got;
    do {
        got = ::pread(fd, tail, std::size_t(length), start);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        raiseIoError(errno);
    const char* mark = std::find(tail, tail + got, EndOfFileMark);
    if (mark != tail + got && ::ftruncate(fd, start + (mark - tail)) != 0)
        raiseIoError(errno);
}

// Cuts away the piece of a line that a failed write left, so that the file holds whole lines
// only; whether it is gone. Only this line's bytes go: not when another program has written
// after them, nor in a character device, where there is nothing to cut.
bool takeBack(int fd, off_t begin, off_t end)
{
    struct stat status;
    return begin >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size == end && ::ftruncate(fd, begin) == 0;
}
} // namespace

QString ioErrorMessage(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("EventLog", "Invalid filename");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("EventLog", "Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return QCoreApplication::translate("EventLog", "File access denied");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("EventLog", "Disk full");
    default:
        return QCoreApplication::translate("EventLog", "I/O error %1").arg(code);
    }
}

EventLogFile::EventLogFile(const QString& name)
{
    const QByteArray path = toRaw(name);
    // O_RDWR for the mark's check; O_APPEND keeps every line at the end even when another
    // program appends too. O_NONBLOCK keeps a FIFO from holding the open until a reader comes.
    const bool exists = isExistingFile(path);
    const int flags = exists ? O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK
                             : O_WRONLY | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK;
    do {
        m_fd = ::open(path.constData(), flags, 0666);
    } while (m_fd < 0 && errno == EINTR);
    // A FIFO without a reader, or a socket.
    if (m_fd < 0 && errno == ENXIO)
        raiseIoError(EACCES);
    if (m_fd < 0)
        raiseIoError(errno);
    try {
        takeLinesOnly(m_fd);
        if (exists)
            cutAtEndOfFileMark(m_fd);
    } catch (const Error&) {
        ::close(m_fd);
        throw;
    }
}

EventLogFile::~EventLogFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void EventLogFile::writeLine(std::string_view text)
{
    // The program's end waits only so long for the last lines: past it no line is begun, and the
    // piece of one that a short write left is taken back, so the file ends with a whole line.
    if (Worker::stopRequested())
        raiseIoError(EINTR);
    m_buffer.assign(text);
    m_buffer += "\r\n";
    const char* data = m_buffer.data();
    std::size_t left = m_buffer.size();
    // Where this line's bytes lie in the file, known once a write has fallen short.
    off_t begin = -1;
    off_t end = -1;
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            // A piece that cannot be cut stays; the user is told the write's own error.
            takeBack(m_fd, begin, end);
            raiseIoError(code);
        }
        data += written;
        left -= std::size_t(written);
        if (left > 0) {
            // Each piece lands at the file's end, after what another program appended meanwhile:
            // the line can then no longer be cut out alone.
            const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
            if (end < 0)
                begin = at - written;
            else if (at - written != end)
                begin = -1;
            end = at;
            if (Worker::stopRequested()) {
                takeBack(m_fd, begin, end);
                raiseIoError(EINTR);
            }
        }
    }
}

void EventLogFile::close()
{
    const int fd = m_fd;
    m_fd = -1;
    // After EINTR the descriptor is gone on Linux; only a real failure is an error.
    if (::close(fd) != 0 && errno != EINTR)
        raiseIoError(errno);
}

void appendLogField(std::string& line, QStringView text)
{
    const QByteArray bytes = toRaw(text);
    appendLogField(line, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void appendLogField(std::string& line, std::string_view text)
{
    const std::size_t start = line.size();
    line += text;
    std::replace_if(
        line.begin() + std::ptrdiff_t(start), line.end(),
        [](char c) { return c == '\r' || c == '\n'; }, '?');
}
