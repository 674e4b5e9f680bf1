// SPDX-License-Identifier: GPL-3.0-or-later

// The profile file over any file, beside a model of the profile rules written from their
// description: every key reads as the model reads it, and a write, an erase, and both in one
// operation leave on disk exactly the bytes the model predicts. The input's first three lines
// give a section, a key and a value; the rest is the file.
//
// The model works on the file's bytes alone and finds everything again by scanning them for each
// question; it keeps no sections, no lines and no index between questions.

#include "FuzzCheck.h"

#include "platform/Error.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>

namespace {

const QByteArray Missing("\xFF\xFF");
const QByteArray ByteOrderMark("\xEF\xBB\xBF");

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmed(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// What a value written as is reads back as: trimmed of blanks and of one pair of quotes.
QByteArray readBack(const QByteArray& written)
{
    QByteArray value = trimmed(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// A line of the file: where its text starts and ends, and where its line end ends.
struct Line
{
    qsizetype start;
    qsizetype stop;
    qsizetype next;
};

class Model
{
public:
    explicit Model(QByteArray bytes)
        : m_bytes(std::move(bytes))
        , m_end(firstLineEnd())
    {
    }

    const QByteArray& bytes() const { return m_bytes; }

    QByteArray read(const QByteArray& section, const QByteArray& key) const
    {
        const std::optional<qsizetype> line = keyLine(section, key);
        if (!line)
            return Missing;
        const QByteArray text = textOf(lines()[*line]);
        return readBack(text.mid(text.indexOf('=') + 1));
    }

    QList<QByteArray> keys(const QByteArray& section) const
    {
        QList<QByteArray> names;
        const QList<Line> all = lines();
        const std::optional<qsizetype> header = firstHeader(section);
        for (qsizetype i = header ? *header + 1 : all.size(); i < all.size(); ++i) {
            if (headerOf(textOf(all[i])))
                break;
            if (const std::optional<QByteArray> name = keyOf(textOf(all[i])))
                names.append(*name);
        }
        return names;
    }

    // Every section and key the file names, for the readers to be asked about.
    QList<QPair<QByteArray, QByteArray>> names() const
    {
        QList<QPair<QByteArray, QByteArray>> found;
        std::optional<QByteArray> section;
        for (const Line& line : lines()) {
            const QByteArray text = textOf(line);
            if (const std::optional<QByteArray> header = headerOf(text))
                section = header;
            else if (const std::optional<QByteArray> key = keyOf(text); key && section)
                found.append({*section, *key});
            if (found.size() > 64)
                break;
        }
        return found;
    }

    void write(const QByteArray& section, const QByteArray& key, const QByteArray& value)
    {
        const QByteArray& end = m_end;
        const QList<Line> all = lines();
        if (const std::optional<qsizetype> line = keyLine(section, key)) {
            // The line keeps everything up to its value: the key as spelled, '=', the blanks,
            // which a value that begins with blanks replaces.
            const Line& at = all[*line];
            qsizetype from = m_bytes.indexOf('=', at.start) + 1;
            while (from < at.stop && blank(m_bytes[from]) && !(value.size() && blank(value[0])))
                ++from;
            m_bytes.replace(from, at.stop - from, value);
        } else if (const std::optional<qsizetype> header = firstHeader(section)) {
            const Line& last = all[lastOfSection(*header)];
            insertAfter(last, key + '=' + value + end, end);
        } else if (all.isEmpty()) {
            m_bytes += '[' + section + ']' + end + key + '=' + value + end;
        } else {
            insertAfter(all.last(), '[' + section + ']' + end + key + '=' + value + end, end);
        }
    }

    void erase(const QByteArray& section)
    {
        while (const std::optional<qsizetype> header = firstHeader(section)) {
            const QList<Line> all = lines();
            const qsizetype from = all[*header].start;
            m_bytes.remove(from, all[lastOfSection(*header)].next - from);
        }
    }

private:
    QByteArray m_bytes;
    // Lines that are added end as the file's first line did when it was read.
    QByteArray m_end;

    qsizetype bodyStart() const { return m_bytes.startsWith(ByteOrderMark) ? 3 : 0; }

    QList<Line> lines() const
    {
        QList<Line> all;
        qsizetype start = bodyStart();
        while (start < m_bytes.size()) {
            qsizetype stop = start;
            while (stop < m_bytes.size() && m_bytes[stop] != '\r' && m_bytes[stop] != '\n')
                ++stop;
            qsizetype next = stop;
            if (next < m_bytes.size())
                next += m_bytes.mid(next, 2) == "\r\n" ? 2 : 1;
            all.append({start, stop, next});
            start = next;
        }
        return all;
    }

    QByteArray textOf(const Line& line) const
    {
        return m_bytes.mid(line.start, line.stop - line.start);
    }

    // The end of the file's first line that has one; LF when none has.
    QByteArray firstLineEnd() const
    {
        for (const Line& line : lines()) {
            if (line.next > line.stop)
                return m_bytes.mid(line.stop, line.next - line.stop);
        }
        return "\n";
    }

    static std::optional<QByteArray> headerOf(const QByteArray& text)
    {
        const QByteArray t = trimmed(text);
        if (!t.startsWith('['))
            return std::nullopt;
        const qsizetype close = t.indexOf(']');
        return trimmed(close < 0 ? t.mid(1) : t.mid(1, close - 1));
    }

    static bool comment(const QByteArray& text)
    {
        const QByteArray t = trimmed(text);
        return t.startsWith(';') || t.startsWith('#');
    }

    static std::optional<QByteArray> keyOf(const QByteArray& text)
    {
        if (comment(text) || headerOf(text) || !text.contains('='))
            return std::nullopt;
        return trimmed(text.left(text.indexOf('=')));
    }

    std::optional<qsizetype> firstHeader(const QByteArray& section) const
    {
        const QList<Line> all = lines();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const std::optional<QByteArray> name = headerOf(textOf(all[i]));
            if (name && sameName(*name, section))
                return i;
        }
        return std::nullopt;
    }

    // The section's last line that is neither blank nor a comment (its header when none is).
    qsizetype lastOfSection(qsizetype header) const
    {
        const QList<Line> all = lines();
        qsizetype last = header;
        for (qsizetype i = header + 1; i < all.size() && !headerOf(textOf(all[i])); ++i) {
            if (!trimmed(textOf(all[i])).isEmpty() && !comment(textOf(all[i])))
                last = i;
        }
        return last;
    }

    std::optional<qsizetype> keyLine(const QByteArray& section, const QByteArray& key) const
    {
        const std::optional<qsizetype> header = firstHeader(section);
        const QList<Line> all = lines();
        for (qsizetype i = header ? *header + 1 : all.size(); i < all.size(); ++i) {
            const QByteArray text = textOf(all[i]);
            if (headerOf(text))
                break;
            const std::optional<QByteArray> name = keyOf(text);
            if (name && sameName(*name, key))
                return i;
        }
        return std::nullopt;
    }

    // Puts text after a line, giving the line an end first when it has none.
    void insertAfter(const Line& line, const QByteArray& text, const QByteArray& end)
    {
        qsizetype at = line.next;
        if (line.next == line.stop) {
            m_bytes.insert(at, end);
            at += end.size();
        }
        m_bytes.insert(at, text);
    }
};

// Names the tool could use: no blanks at either end, nothing the file's syntax gives a meaning.
bool plainSection(const QByteArray& name)
{
    return !name.isEmpty() && trimmed(name) == name && !name.contains(']');
}

bool plainKey(const QByteArray& name)
{
    return !name.isEmpty() && trimmed(name) == name && !name.contains('=') &&
           !name.startsWith(';') && !name.startsWith('#') && !name.startsWith('[');
}

// Takes the input's first line, without its CRs.
QByteArray nextLine(QByteArray& input)
{
    const qsizetype end = input.indexOf('\n');
    QByteArray line = input.left(end < 0 ? input.size() : end);
    input = end < 0 ? QByteArray() : input.mid(end + 1);
    return line.replace('\r', QByteArray());
}

QByteArray onDisk(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void place(const QString& path, const QByteArray& file)
{
    QFile out(path);
    fuzzCheck(out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  out.write(file) == file.size(),
              "the fixture is written");
}

void compareReadings(const ProfileFile& ini, const Model& model, const QByteArray& section,
                     const QByteArray& key)
{
    QList<QPair<QByteArray, QByteArray>> asked = model.names();
    asked.append({section, key});
    for (const auto& [s, k] : asked) {
        fuzzCheck(ini.readString(s, k, Missing) == model.read(s, k), "a key reads as the model",
                  s + " / " + k);
        fuzzCheck(ini.keys(s) == model.keys(s), "a section lists its keys as the model", s);
    }
}

// Commits and compares the file with the model's bytes.
void commitAndCompare(ProfileFile& ini, const Model& model, const QString& path,
                      const char* property)
{
    try {
        ini.commit();
    } catch (const Error& error) {
        fuzzCheck(false, "a file in a writable folder is written", error.what());
    }
    fuzzCheck(onDisk(path) == model.bytes(), property, model.bytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // /dev/shm keeps the rewrite's data sync cheap.
    static QTemporaryDir folder(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/fuzz-XXXXXX")
                                                          : QString());
    const QString path = folder.filePath(QStringLiteral("Fuzz.ini"));

    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray section = nextLine(input);
    const QByteArray key = nextLine(input);
    const QByteArray value = nextLine(input);
    const QByteArray& file = input;

    place(path, file);
    compareReadings(ProfileFile(path), Model(file), section, key);
    if (!plainSection(section) || !plainKey(key))
        return 0;

    {
        ProfileFile ini(path);
        Model model(file);
        ini.writeString(section, key, value);
        model.write(section, key, value);
        fuzzCheck(ini.readString(section, key, Missing) == readBack(value), "the value reads back",
                  section + " / " + key + " = " + value);
        compareReadings(ini, model, section, key);
        commitAndCompare(ini, model, path, "a write leaves the bytes the model predicts");
    }
    {
        place(path, file);
        ProfileFile ini(path);
        Model model(file);
        ini.eraseSection(section);
        model.erase(section);
        fuzzCheck(ini.keys(section).isEmpty(), "an erased section has no keys", section);
        commitAndCompare(ini, model, path, "an erase leaves the bytes the model predicts");
    }
    {
        // A record's rewrite: erased, then written anew, in one operation.
        place(path, file);
        ProfileFile ini(path);
        Model model(file);
        ini.eraseSection(section);
        ini.writeString(section, "Count", "1");
        ini.writeString(section, key, value);
        model.erase(section);
        model.write(section, "Count", "1");
        model.write(section, key, value);
        compareReadings(ini, model, section, key);
        commitAndCompare(ini, model, path,
                         "an operation of several edits leaves the model's bytes");
    }
    {
        // A value with a line break is refused and the file stays as it was.
        place(path, file);
        ProfileFile ini(path);
        bool refused = false;
        try {
            ini.writeString(section, key, value + "\rInjected=1");
        } catch (const Error&) {
            refused = true;
        }
        fuzzCheck(refused && onDisk(path) == file, "a line break is refused, the file unchanged");
    }
    return 0;
}
