// The profile file over any file: the keys it lists can be read, and a write or an erase
// changes only what it names. The input's first three lines give a section, a key and a value;
// the rest is the file.

#include "FuzzCheck.h"

#include "model/Error.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdint>

namespace {
const QByteArray Missing("\xFF\xFF");

QByteArray trimmed(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    return text.mid(first, last - first);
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

// Every section the file seems to name, with the values of its keys as the reader sees them.
using Snapshot = QMap<QByteArray, QMap<QByteArray, QByteArray>>;

Snapshot snapshot(const ProfileFile& ini, const QList<QByteArray>& sections)
{
    Snapshot all;
    for (const QByteArray& section : sections) {
        QMap<QByteArray, QByteArray>& values = all[section.toLower()];
        for (const QByteArray& key : ini.keys(section)) {
            const QByteArray value = ini.readString(section, key, Missing);
            fuzzCheck(value != Missing || ini.readString(section, key, {}) == Missing,
                      "a listed key can be read", section + " / " + key);
            fuzzCheck(!value.contains('\n') && !value.contains('\r'), "a value is one line", value);
            values.insert(key.toLower(), value);
        }
    }
    return all;
}

QList<QByteArray> sectionsNamedIn(const QByteArray& file)
{
    QList<QByteArray> sections;
    QByteArray rest = file;
    rest.replace('\r', '\n');
    for (const QByteArray& line : rest.split('\n')) {
        const QByteArray text = trimmed(line);
        if (text.startsWith('[') && sections.size() < 16) {
            const qsizetype close = text.indexOf(']');
            sections.append(trimmed(text.mid(1, close < 0 ? -1 : close - 1)));
        }
    }
    return sections;
}

void place(const QString& path, const QByteArray& file)
{
    QFile out(path);
    fuzzCheck(out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  out.write(file) == file.size(),
              "the fixture is written");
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

    QList<QByteArray> sections = sectionsNamedIn(file);
    sections.append(section);
    ProfileFile ini(path);

    place(path, file);
    const Snapshot before = snapshot(ini, sections);
    for (const QByteArray& name : sections) {
        const QByteArray listed = before.value(name.toLower()).value(key.toLower(), Missing);
        fuzzCheck(ini.readString(name, key, Missing) == listed,
                  "a key reads as listed, or as absent when it is not", name + " / " + key);
    }

    if (!plainSection(section) || !plainKey(key))
        return 0;

    // A write changes its own key only, and the value reads back.
    try {
        ini.writeString(section, key, value);
    } catch (const Error& error) {
        fuzzCheck(false, "a one-line value is written", error.what());
    }
    fuzzCheck(ini.readString(section, key, Missing) == readBack(value), "the value reads back",
              section + " / " + key + " = " + value);
    Snapshot expected = before;
    expected[section.toLower()].insert(key.toLower(), readBack(value));
    fuzzCheck(snapshot(ini, sections) == expected, "a write leaves every other key as it was",
              section + " / " + key);

    // An erase removes its section, every copy of it, and nothing else.
    place(path, file);
    ini.eraseSection(section);
    fuzzCheck(ini.keys(section).isEmpty(), "an erased section has no keys", section);
    expected = before;
    expected[section.toLower()].clear();
    fuzzCheck(snapshot(ini, sections) == expected, "an erase leaves other sections as they were",
              section);
    return 0;
}
