// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

bool isComment(QByteArrayView trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

std::optional<QByteArray> headerName(QByteArrayView text)
{
    const QByteArrayView trimmed = trimBlanks(text);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    return trimBlanks(trimmed.sliced(1, close < 0 ? trimmed.size() - 1 : close - 1)).toByteArray();
}

std::optional<QByteArray> keyName(QByteArrayView text)
{
    const QByteArrayView trimmed = trimBlanks(text);
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0 || isComment(trimmed) || trimmed.startsWith('['))
        return std::nullopt;
    return trimBlanks(trimmed.first(equals)).toByteArray();
}

// A view of the line's own bytes: a value may be millions of bytes long.
QByteArrayView valueOf(QByteArrayView text)
{
    QByteArrayView value = trimBlanks(text.sliced(text.indexOf('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

// A key line up to its value: the key as the file spells it, the equals sign and the blanks
// after it. The old value's quotes go with it: a value is written exactly as passed. A value
// that begins with blanks takes the place of those after the equals sign, which may be its own
// from the last write and would otherwise be added again at every write.
QByteArray spellingOf(const QByteArray& text, const QByteArray& value)
{
    qsizetype at = text.indexOf('=') + 1;
    if (value.isEmpty() || !isBlank(value.front())) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    }
    return text.left(at);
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

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path))
{
    switch (readRegularFile(m_path, m_bytes)) {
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
    if (m_bytes.startsWith(ByteOrderMark)) {
        m_byteOrderMark = true;
        start = ByteOrderMark.size();
    }
    bool endFound = false;
    m_sections.append(Section());
    const char* const data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    for (qsizetype i = start; i < size; ++i) {
        qsizetype stop = i;
        while (stop < size && data[stop] != '\n' && data[stop] != '\r')
            ++stop;
        const qsizetype endLength =
            stop == size                                                      ? 0
            : data[stop] == '\r' && stop + 1 < size && data[stop + 1] == '\n' ? 2
                                                                              : 1;
        Line line{QByteArray::fromRawData(data + i, stop - i),
                  QByteArray::fromRawData(data + stop, endLength)};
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
        const QByteArrayView trimmed = trimBlanks(lines[i].text);
        if (!trimmed.isEmpty() && !isComment(trimmed))
            return i;
    }
    return 0;
}

QByteArray ProfileFile::readString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue) const
{
    const std::optional<QByteArrayView> value = readView(section, key);
    return value ? value->toByteArray() : defaultValue;
}

std::optional<QByteArrayView> ProfileFile::readView(const QByteArray& section,
                                                    const QByteArray& key) const
{
    const Section* found = find(section);
    const qsizetype line = found ? found->keyLine(key.toLower()) : -1;
    if (line < 0)
        return std::nullopt;
    return valueOf(found->lines[line].text);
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
        throw AtomicFile::unableToWrite(m_path);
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
        found->lines[line].text = spellingOf(found->lines[line].text, value) + value;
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
    // Put together in place: a value may be millions of bytes long.
    qsizetype size = m_byteOrderMark ? ByteOrderMark.size() : 0;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines)
            size += line.text.size() + line.end.size();
    }
    QByteArray bytes;
    bytes.reserve(size);
    if (m_byteOrderMark)
        bytes += ByteOrderMark;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines) {
            bytes += line.text;
            bytes += line.end;
        }
    }
    return bytes;
}

void ProfileFile::commit()
{
    if (!m_edited)
        return;
    if (!m_readable)
        throw AtomicFile::unableToWrite(m_path);
    AtomicFile::replace(m_path, text());
    m_edited = false;
}
