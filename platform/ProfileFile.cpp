#include "platform/ProfileFile.h"

#include "model/Error.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

bool isComment(const QByteArray& trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

std::optional<QByteArray> headerName(const QByteArray& text)
{
    const QByteArray trimmed = trimBlanks(text);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    return trimBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
}

std::optional<QByteArray> keyName(const QByteArray& text)
{
    const QByteArray trimmed = trimBlanks(text);
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0 || isComment(trimmed) || trimmed.startsWith('['))
        return std::nullopt;
    return trimBlanks(trimmed.left(equals));
}

QByteArray valueOf(const QByteArray& text)
{
    QByteArray value = trimBlanks(text.mid(text.indexOf('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// A key line up to its value: the key as the file spells it, the equals sign and the blanks
// after it. The old value's quotes go with it: a value is written exactly as passed.
QByteArray spellingOf(const QByteArray& text)
{
    qsizetype at = text.indexOf('=') + 1;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return text.left(at);
}

Error unableToWrite(const QString& path)
{
    return Error(QCoreApplication::translate("ProfileFile", "Unable to write to %1")
                     .arg(QFileInfo(path).fileName()));
}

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

// A commit's new content is named ".<file name>.saving-<8 hex digits>" beside the file until it
// replaces it: a shape no editor gives its own files (a swap file ".Quillstead.ini.swp", say), so
// a leftover of a killed commit can be told from them.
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

// The new content goes to a file beside the old one, reaches the disk, and only then is renamed
// over it with the old file's permissions.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QString resolved = ProfileFile::realPath(path);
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

void sayNotRegular(const QString& path)
{
    static bool said = false;
    if (!said)
        std::fprintf(stderr, "%s: not a regular file; read as empty and never written\n",
                     QFile::encodeName(path).constData());
    said = true;
}

} // namespace

QString ProfileFile::pathFor(const QString& applicationTitle)
{
    // A relative folder would make the place depend on the working directory.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + applicationTitle + QStringLiteral(".ini");
}

QString ProfileFile::realPath(const QString& path)
{
    const QFileInfo file(QFileInfo(path).absoluteFilePath());
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    // Not there yet, or a dangling link, which a commit replaces with the file.
    QString rest = file.fileName();
    for (QFileInfo folder(file.path());; folder.setFile(folder.path())) {
        if (const QString canonical = folder.canonicalFilePath(); !canonical.isEmpty())
            return QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        rest = folder.fileName() + QLatin1Char('/') + rest;
    }
}

void ProfileFile::removeLeftovers(const QString& path)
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

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path))
{
    QByteArray bytes;
    switch (readRegularFile(m_path, bytes)) {
    case FileRead::Read:
    case FileRead::Absent:
        break;
    case FileRead::NotRegular:
        sayNotRegular(m_path);
        m_readable = false;
        break;
    case FileRead::Unreadable:
        // Replacing it would keep only what this operation writes.
        m_readable = false;
        break;
    }
    qsizetype start = 0;
    if (bytes.startsWith(ByteOrderMark)) {
        m_byteOrderMark = true;
        start = ByteOrderMark.size();
    }
    bool endFound = false;
    m_sections.append(Section());
    for (qsizetype i = start; i < bytes.size(); ++i) {
        qsizetype stop = i;
        while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r')
            ++stop;
        const qsizetype endLength =
            stop == bytes.size()                                                        ? 0
            : bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2
                                                                                        : 1;
        Line line{bytes.mid(i, stop - i), bytes.mid(stop, endLength)};
        if (!endFound && endLength > 0) {
            m_lineEnd = line.end;
            endFound = true;
        }
        if (const std::optional<QByteArray> name = headerName(line.text)) {
            m_sections.append(Section());
            m_sections.last().hasHeader = true;
            m_sections.last().name = name->toLower();
        }
        m_sections.last().lines.append(std::move(line));
        i = stop + endLength - 1;
    }
}

qsizetype ProfileFile::Section::keyLine(const QByteArray& key) const
{
    if (!indexed) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const std::optional<QByteArray> name = keyName(lines[i].text);
            if (name && !keyLines.contains(name->toLower()))
                keyLines.insert(name->toLower(), i);
        }
        indexed = true;
    }
    return keyLines.value(key, -1);
}

const ProfileFile::Section* ProfileFile::find(const QByteArray& section) const
{
    const QByteArray name = section.toLower();
    for (const Section& candidate : m_sections) {
        if (candidate.hasHeader && candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

ProfileFile::Section* ProfileFile::find(const QByteArray& section)
{
    return const_cast<Section*>(std::as_const(*this).find(section));
}

// A section ends at its last line that is neither blank nor a comment, so the blank lines and
// comments in front of the next section stay with that one.
qsizetype ProfileFile::Section::lastLine() const
{
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        const QByteArray trimmed = trimBlanks(lines[i].text);
        if (!trimmed.isEmpty() && !isComment(trimmed))
            return i;
    }
    return 0;
}

QByteArray ProfileFile::readString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue) const
{
    const Section* found = find(section);
    const qsizetype line = found ? found->keyLine(key.toLower()) : -1;
    return line < 0 ? defaultValue : valueOf(found->lines[line].text);
}

QList<QByteArray> ProfileFile::keys(const QByteArray& section) const
{
    QList<QByteArray> names;
    if (const Section* found = find(section)) {
        for (qsizetype i = 1; i < found->lines.size(); ++i) {
            if (const std::optional<QByteArray> name = keyName(found->lines[i].text))
                names.append(*name);
        }
    }
    return names;
}

void ProfileFile::writeString(const QByteArray& section, const QByteArray& key,
                              const QByteArray& value)
{
    // A line break would end the value early and let the rest pose as keys of its own.
    if (value.contains('\n') || value.contains('\r'))
        throw unableToWrite(m_path);
    m_edited = true;
    const Line keyLine{key + '=' + value, m_lineEnd};
    Section* found = find(section);
    if (!found) {
        // A last line without its end gets one before anything is put after it.
        for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
            if (!it->lines.isEmpty()) {
                if (it->lines.last().end.isEmpty())
                    it->lines.last().end = m_lineEnd;
                break;
            }
        }
        Section added;
        added.hasHeader = true;
        added.name = section.toLower();
        added.lines = {{'[' + section + ']', m_lineEnd}, keyLine};
        m_sections.append(std::move(added));
        return;
    }
    const QByteArray name = key.toLower();
    if (const qsizetype line = found->keyLine(name); line >= 0) {
        found->lines[line].text = spellingOf(found->lines[line].text) + value;
        return;
    }
    const qsizetype last = found->lastLine();
    if (found->lines[last].end.isEmpty())
        found->lines[last].end = m_lineEnd;
    found->lines.insert(last + 1, keyLine);
    // Only blank lines and comments follow, so no other key moves.
    found->keyLines.insert(name, last + 1);
}

void ProfileFile::eraseSection(const QByteArray& section)
{
    const QByteArray name = section.toLower();
    for (Section& candidate : m_sections) {
        if (!candidate.hasHeader || candidate.name != name)
            continue;
        candidate.lines.remove(0, candidate.lastLine() + 1);
        candidate.hasHeader = false;
        candidate.name.clear();
        candidate.keyLines.clear();
        candidate.indexed = false;
        m_edited = true;
    }
}

QByteArray ProfileFile::text() const
{
    QByteArray bytes;
    if (m_byteOrderMark)
        bytes += ByteOrderMark;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines)
            bytes += line.text + line.end;
    }
    return bytes;
}

void ProfileFile::commit()
{
    if (!m_edited)
        return;
    if (!m_readable)
        throw unableToWrite(m_path);
    replaceFile(m_path, text());
    m_edited = false;
}
