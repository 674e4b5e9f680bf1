#include "platform/TextFile.h"

#include "model/Error.h"

#include <QCoreApplication>
#include <QFile>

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
    const auto cannotOpen = [&fileName] {
        return Error(QCoreApplication::translate("TextFile", "Cannot open file %1").arg(fileName));
    };
    // Only a regular file is read: a FIFO would block the window and a device may never end.
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw cannotOpen();
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw cannotOpen();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw cannotOpen();
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw cannotOpen();
    return splitTextLines(text);
}
