#include "platform/TextFile.h"

#include "model/Error.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList splitTextLines(const QByteArray& text)
{
    const qsizetype end = text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0');
    QStringList lines;
    qsizetype start = 0;
    while (start < end) {
        qsizetype stop = start;
        while (stop < end && text[stop] != '\r' && text[stop] != '\n')
            ++stop;
        lines.append(QString::fromUtf8(text.constData() + start, stop - start));
        if (stop < end)
            stop += text[stop] == '\r' && stop + 1 < end && text[stop + 1] == '\n' ? 2 : 1;
        start = stop;
    }
    return lines;
}

QStringList readTextFileLines(const QString& fileName)
{
    QByteArray text;
    if (readRegularFile(fileName, text) != FileRead::Read)
        throw Error(QStringLiteral("Cannot open file %1").arg(fileName));
    return splitTextLines(text);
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
