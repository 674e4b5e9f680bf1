// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AtomicFile.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A replacement's new content is named ".<file name>.saving-<8 hex digits>" beside the file until
// it replaces it: a shape no editor gives its own files (a swap file ".Quillstead.ini.swp", say),
// so a leftover of a killed replacement can be told from them.
const QByteArray SavingMark = ".saving-";
constexpr qsizetype SavingDigits = 8;

QByteArray prefixBeside(const QByteArray& target)
{
    return '.' + target.mid(target.lastIndexOf('/') + 1) + SavingMark;
}

// Gives `make` names beside target that nobody else uses until it succeeds, or fails for another
// reason than a name being taken; name is then the one it made, or empty.
bool nameBeside(const QByteArray& target, QByteArray& name,
                const std::function<bool(const QByteArray&)>& make)
{
    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + prefixBeside(target) +
               QByteArray::number(QRandomGenerator::global()->generate(), 16)
                   .rightJustified(SavingDigits, '0');
        if (make(name))
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

// Whether name, an entry of target's folder, is one that nameBeside gives.
bool isNameBeside(const QByteArray& target, const QByteArray& name)
{
    const QByteArray prefix = prefixBeside(target);
    return name.size() == prefix.size() + SavingDigits && name.startsWith(prefix) &&
           std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The rename reaches the disk only with its folder.
void syncFolder(const QByteArray& target)
{
    const int fd = ::open(target.left(target.lastIndexOf('/') + 1).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Without a file beside it, the file itself is rewritten. Its new size is reserved first, so a
// full disk refuses the write before any byte changes; only a crash in the middle can tear it.
bool rewriteInPlace(const QByteArray& target, const QByteArray& bytes)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status = {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (ok && !bytes.isEmpty() && ::posix_fallocate(fd, 0, off_t(bytes.size())) != 0) {
        // A reservation that failed part-way may have grown the file; nothing more can be done
        // when even cutting it back fails.
        [[maybe_unused]] const int cut = ::ftruncate(fd, status.st_size);
        ok = false;
    }
    ok = ok && writeAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 &&
         ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

QString AtomicFile::realPath(const QString& path)
{
    const QFileInfo file(QFileInfo(path).absoluteFilePath());
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    // Not there yet, or a dangling link, which a replacement overwrites with the file.
    QString rest = file.fileName();
    for (QFileInfo folder(file.path());; folder.setFile(folder.path())) {
        if (const QString canonical = folder.canonicalFilePath(); !canonical.isEmpty())
            return QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        rest = folder.fileName() + QLatin1Char('/') + rest;
    }
}

// The new content goes to a file beside the old one, reaches the disk, and only then is renamed
// over it with the old file's permissions.
void AtomicFile::replace(const QString& path, const QByteArray& bytes)
{
    const QString resolved = realPath(path);
    const QByteArray target = QFile::encodeName(resolved);
    struct stat status = {};
    const bool exists = ::stat(target.constData(), &status) == 0;
    if ((exists && !S_ISREG(status.st_mode)) || !QDir().mkpath(QFileInfo(resolved).absolutePath()))
        throw unableToWrite(path);

    // Where the file system allows, the new file has no name until it is complete, so a crash
    // before then leaves nothing behind. Mode 0666 lets the umask decide, as for any new file.
    QByteArray temporary;
    int fd = ::open(QFile::encodeName(QFileInfo(resolved).absolutePath()).constData(),
                    O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    if (!unnamed && !nameBeside(target, temporary, [&fd](const QByteArray& name) {
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd >= 0;
        })) {
        if (!exists || !rewriteInPlace(target, bytes))
            throw unableToWrite(path);
        return;
    }
    bool ok = writeAll(fd, bytes) && (!exists || ::fchmod(fd, status.st_mode & 07777) == 0) &&
              ::fdatasync(fd) == 0;
    if (ok && unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        ok = nameBeside(target, temporary, [&self](const QByteArray& name) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
        });
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        throw unableToWrite(path);
    }
    syncFolder(target);
}

void AtomicFile::removeLeftovers(const QString& path)
{
    const QByteArray target = QFile::encodeName(realPath(path));
    DIR* folder = ::opendir(target.left(target.lastIndexOf('/') + 1).constData());
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        struct stat status = {};
        if (isNameBeside(target, entry->d_name) &&
            ::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

Error AtomicFile::unableToWrite(const QString& path)
{
    // In ProfileFile's context, where the translations have it; ProfileFile raises it too.
    return Error(QCoreApplication::translate("ProfileFile", "Unable to write to %1")
                     .arg(QFileInfo(path).fileName()));
}
