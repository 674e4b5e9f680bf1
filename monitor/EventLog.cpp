#include "monitor/EventLog.h"

#include "model/Error.h"
#include "platform/RawText.h"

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
    m_buffer.assign(text);
    m_buffer += "\r\n";
    const char* data = m_buffer.data();
    std::size_t left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raiseIoError(errno);
        }
        data += written;
        left -= std::size_t(written);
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
