#include "platform/ProfileFile.h"

#include "model/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include <optional>

namespace {

struct Line
{
    QByteArray text; // without its line end
    QByteArray end;  // as found: LF, CR LF, CR, or nothing on a last line without one
};
using Lines = QList<Line>;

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

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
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

// A section runs from its header to its last line that is neither blank nor a comment, so the
// blank lines and comments in front of the next section stay with that one.
struct Span
{
    qsizetype header = -1;
    qsizetype last = -1;
};

Span findSection(const Lines& lines, const QByteArray& name, qsizetype from = 0)
{
    Span span;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const std::optional<QByteArray> header = headerName(lines[i].text);
        if (span.header < 0) {
            if (header && sameName(*header, name))
                span = {i, i};
            continue;
        }
        if (header)
            break;
        const QByteArray trimmed = trimBlanks(lines[i].text);
        if (!trimmed.isEmpty() && !isComment(trimmed))
            span.last = i;
    }
    return span;
}

qsizetype findKey(const Lines& lines, const Span& span, const QByteArray& key)
{
    for (qsizetype i = span.header + 1; i <= span.last; ++i) {
        const std::optional<QByteArray> name = keyName(lines[i].text);
        if (name && sameName(*name, key))
            return i;
    }
    return -1;
}

Lines splitLines(const QByteArray& bytes)
{
    Lines lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        const qsizetype endLength =
            bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.append({bytes.mid(start, i - start), bytes.mid(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append({bytes.mid(start), {}});
    return lines;
}

// Reads the file's lines; an absent file has none. False when it exists but cannot be read.
bool readLines(const QString& path, Lines& lines)
{
    lines.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    lines = splitLines(bytes);
    return true;
}

Error unableToWrite(const QString& path)
{
    return Error(QCoreApplication::translate("ProfileFile", "Unable to write to %1")
                     .arg(QFileInfo(path).fileName()));
}

Lines linesForWrite(const QString& path)
{
    Lines lines;
    // A file that is there but unreadable must not be replaced by one holding only the new key.
    if (!readLines(path, lines))
        throw unableToWrite(path);
    return lines;
}

// The new content goes to a file beside the old one, reaches the disk, and only then is renamed
// over it (keeping the old file's permissions): a crash or a full disk leaves the old file whole.
// QSaveFile alone commits a file cut short by a failed flush and ignores a failed sync, so both
// are checked here first.
void writeLines(const QString& path, const Lines& lines)
{
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += line.text + line.end;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw unableToWrite(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fdatasync(file.handle()) != 0 || !file.commit())
        throw unableToWrite(path);
}

// A last line without its end gets one before anything is put after it.
void endLine(Line& line)
{
    if (line.end.isEmpty())
        line.end = "\n";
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

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path))
{
}

QByteArray ProfileFile::readString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue) const
{
    Lines lines;
    if (!readLines(m_path, lines))
        return defaultValue;
    const Span span = findSection(lines, section);
    const qsizetype index = span.header < 0 ? -1 : findKey(lines, span, key);
    return index < 0 ? defaultValue : valueOf(lines[index].text);
}

QList<QByteArray> ProfileFile::keys(const QByteArray& section) const
{
    QList<QByteArray> names;
    Lines lines;
    if (!readLines(m_path, lines))
        return names;
    const Span span = findSection(lines, section);
    for (qsizetype i = span.header + 1; span.header >= 0 && i <= span.last; ++i) {
        if (const std::optional<QByteArray> name = keyName(lines[i].text))
            names.append(*name);
    }
    return names;
}

void ProfileFile::writeString(const QByteArray& section, const QByteArray& key,
                              const QByteArray& value)
{
    // A line break would end the value early and let the rest pose as keys of its own.
    if (value.contains('\n') || value.contains('\r'))
        throw unableToWrite(m_path);
    Lines lines = linesForWrite(m_path);
    const Line keyLine{key + '=' + value, "\n"};
    const Span span = findSection(lines, section);
    if (span.header < 0) {
        if (!lines.isEmpty())
            endLine(lines.last());
        lines.append({'[' + section + ']', "\n"});
        lines.append(keyLine);
    } else if (const qsizetype index = findKey(lines, span, key); index >= 0) {
        lines[index] = keyLine;
    } else {
        endLine(lines[span.last]);
        lines.insert(span.last + 1, keyLine);
    }
    writeLines(m_path, lines);
}

void ProfileFile::eraseSection(const QByteArray& section)
{
    Lines lines = linesForWrite(m_path);
    bool erased = false;
    for (Span span = findSection(lines, section); span.header >= 0;
         span = findSection(lines, section, span.header)) {
        lines.remove(span.header, span.last - span.header + 1);
        erased = true;
    }
    if (erased)
        writeLines(m_path, lines);
}
