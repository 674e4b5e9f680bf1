// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/VersionRecord.h"

#include <QFile>
#include <QtEndian>

namespace {
const QByteArray SectionName = QByteArrayLiteral(".note.quillstead.version");
const QByteArray NoteName = QByteArrayLiteral("Quillstead");
constexpr quint32 NoteType = 1;
// Far above any real record; keeps a damaged header from asking for gigabytes.
constexpr qint64 MaxReadSize = 1 << 20;

// Unsigned fields of one byte order; reading past the end yields nothing.
class Fields
{
public:
    Fields(const QByteArray& bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian)
    {
    }

    // Leaves value alone when it gives false. Any width other than 2 or 4 is read as eight bytes,
    // so callers pass 2, 4 or 8 to keep the bounds check true.
    bool read(qint64 offset, int width, quint64& value) const
    {
        if (offset < 0 || offset + width > m_bytes.size())
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.constData() + offset);
        switch (width) {
        case 2:
            value = m_bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
            return true;
        case 4:
            value = m_bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
            return true;
        default:
            value = m_bigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
            return true;
        }
    }

private:
    // Held by reference: the byte array must outlive this object.
    const QByteArray& m_bytes;
    bool m_bigEndian;
};

// Gives the whole range or nothing. Offset and size come from the file itself, so the size is
// compared with what is left after the offset; a sum of the two could overflow.
QByteArray readAt(QFile& file, quint64 offset, quint64 size)
{
    const quint64 fileSize = quint64(file.size());
    if (size > quint64(MaxReadSize) || offset > fileSize || size > fileSize - offset ||
        !file.seek(qint64(offset)))
        return {};
    QByteArray bytes = file.read(qint64(size));
    return quint64(bytes.size()) == size ? bytes : QByteArray();
}

// Rounds up to a multiple of four: 11 becomes 12, and 12 stays 12.
qint64 align4(qint64 size)
{
    return (size + 3) & ~qint64(3);
}

// Where the fields of the ELF header and of a section header lie, for 32- and 64-bit files.
struct Layout
{
    // Byte offsets from the start of the header they belong to; addressWidth is the width in bytes
    // of the fields that differ between the two classes.
    int shoff, shentsize, shnum, shstrndx, addressWidth;
    int sectionName, sectionOffset, sectionSize, sectionHeaderSize;
};
constexpr Layout Elf32{0x20, 0x2E, 0x30, 0x32, 4, 0x00, 0x10, 0x14, 0x28};
constexpr Layout Elf64{0x28, 0x3A, 0x3C, 0x3E, 8, 0x00, 0x18, 0x20, 0x40};

// The contents of the named section, and the file's byte order.
bool readSection(const QString& fileName, const QByteArray& name, QByteArray& contents,
                 bool& bigEndian)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(64);
    // 52 bytes are a whole 32-bit header. A 64-bit one needs all 64, as its last field ends at
    // 0x3E + 2; the field reads below turn away a shorter one.
    if (header.size() < 52 || !header.startsWith("\177ELF"))
        return false;
    const char elfClass = header[4];
    const char elfData = header[5];
    if ((elfClass != 1 && elfClass != 2) || (elfData != 1 && elfData != 2))
        return false;
    const Layout& layout = elfClass == 1 ? Elf32 : Elf64;
    bigEndian = elfData == 2;
    const Fields fields(header, bigEndian);
    quint64 shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    if (!fields.read(layout.shoff, layout.addressWidth, shoff) ||
        !fields.read(layout.shentsize, 2, shentsize) || !fields.read(layout.shnum, 2, shnum) ||
        !fields.read(layout.shstrndx, 2, shstrndx))
        return false;
    // Entries larger than the known header are accepted, since shentsize is the stride through the
    // table. The second test also turns away a file with no sections.
    if (shentsize < quint64(layout.sectionHeaderSize) || shstrndx >= shnum)
        return false;

    // A table that is too large or lies outside the file comes back empty, and the first lookup in
    // it then fails.
    const QByteArray table = readAt(file, shoff, shnum * shentsize);
    const Fields sections(table, bigEndian);
    const auto section = [&](quint64 index, quint64& nameOffset, quint64& offset, quint64& size) {
        const qint64 base = qint64(index * shentsize);
        return sections.read(base + layout.sectionName, 4, nameOffset) &&
               sections.read(base + layout.sectionOffset, layout.addressWidth, offset) &&
               sections.read(base + layout.sectionSize, layout.addressWidth, size);
    };
    quint64 nameOffset = 0, offset = 0, size = 0;
    // Section names are offsets into a string table, which is itself a section, so that one is
    // looked up first.
    if (!section(shstrndx, nameOffset, offset, size))
        return false;
    const QByteArray names = readAt(file, offset, size);
    // Entry 0 of an ELF section table is reserved and names no section.
    for (quint64 index = 1; index < shnum; ++index) {
        if (!section(index, nameOffset, offset, size) || nameOffset >= quint64(names.size()))
            continue;
        // Compares up to the NUL. A name at the very end of the table still stops, because
        // QByteArray keeps a NUL after its data.
        if (names.constData() + nameOffset != name)
            continue;
        // The first section of that name decides; an empty or unreadable one counts as not found.
        contents = readAt(file, offset, size);
        return !contents.isEmpty();
    }
    return false;
}
} // namespace

// Finds the section, then walks its notes until one of the right type and name parses. A failure
// is not reported: the caller gets a record as it was built, because only a successful parse()
// fills it.
VersionRecord VersionRecord::read(const QString& fileName)
{
    VersionRecord record;
    QByteArray notes;
    bool bigEndian = false;
    if (!readSection(fileName, SectionName, notes, bigEndian))
        return record;
    const Fields fields(notes, bigEndian);
    qint64 at = 0;
    quint64 nameSize = 0, descriptionSize = 0, type = 0;
    // Each note starts with three four-byte numbers: name size, description size and type. Fewer
    // than twelve bytes left end the walk.
    while (fields.read(at, 4, nameSize) && fields.read(at + 4, 4, descriptionSize) &&
           fields.read(at + 8, 4, type)) {
        const qint64 nameAt = at + 12;
        // Name and description are each padded to four bytes. For a note at 0 with a name of 11
        // bytes and a description of 30, the description starts at 12 + 12 = 24 and the next note
        // at 24 + 32 = 56.
        const qint64 descriptionAt = nameAt + align4(qint64(nameSize));
        if (descriptionAt + qint64(descriptionSize) > notes.size())
            break;
        // The stored name size counts the terminating NUL, so the comparison adds one. A note that
        // matches but does not parse is passed over like any other.
        if (type == NoteType && notes.mid(nameAt, qint64(nameSize)) == NoteName + '\0' &&
            record.parse(notes.mid(descriptionAt, qint64(descriptionSize)), bigEndian))
            break;
        at = descriptionAt + align4(qint64(descriptionSize));
    }
    return record;
}

// The record: file version MS and LS, product version MS and LS, the number of translations and
// the translations (language in the high and code page in the low half), then pairs of
// NUL-terminated UTF-8 texts, a path "StringFileInfo\<translation>\<key>" and its value.
bool VersionRecord::parse(const QByteArray& description, bool bigEndian)
{
    const Fields fields(description, bigEndian);
    quint64 fileMS = 0, fileLS = 0, count = 0;
    // The product version at offsets 8 and 12 is not kept.
    if (!fields.read(0, 4, fileMS) || !fields.read(4, 4, fileLS) || !fields.read(16, 4, count))
        return false;
    qint64 at = 20;
    QList<quint32> translations;
    for (quint64 n = 0; n < count; ++n, at += 4) {
        quint64 translation = 0;
        // A count larger than the data holds fails here once the bytes run out, so a damaged count
        // cannot keep the loop going.
        if (!fields.read(at, 4, translation))
            return false;
        translations.append(quint32(translation));
    }
    QHash<QString, QString> strings;
    while (at < description.size()) {
        const qint64 keyEnd = description.indexOf('\0', at);
        const qint64 valueEnd = keyEnd < 0 ? -1 : description.indexOf('\0', keyEnd + 1);
        // A key without a value, or a text without its NUL, ends the list; the pairs before it are
        // kept. Of two equal keys the later value wins.
        if (valueEnd < 0)
            break;
        strings.insert(QString::fromUtf8(description.mid(at, keyEnd - at)),
                       QString::fromUtf8(description.mid(keyEnd + 1, valueEnd - keyEnd - 1)));
        at = valueEnd + 1;
    }
    // The members are set only after the last possible failure, so a false return leaves the
    // record unchanged.
    m_exists = true;
    m_fileVersionMS = quint32(fileMS);
    m_fileVersionLS = quint32(fileLS);
    m_translations = translations;
    m_strings = strings;
    return true;
}

QString VersionRecord::value(const QString& key) const
{
    if (m_translations.isEmpty())
        return {};
    // Only the first translation is consulted. Eight digits keep the leading zero and the letters
    // are made upper case to match the stored path: 0x040904b0 gives "040904B0". The key itself
    // must match in case.
    const QString table = QStringLiteral("%1").arg(m_translations.first(), 8, 16, QLatin1Char('0'));
    return m_strings.value(QStringLiteral("StringFileInfo\\%1\\%2").arg(table.toUpper(), key));
}

QString VersionRecord::fixedFileVersion() const
{
    return QString::asprintf("%d.%d.%d.%d", int(m_fileVersionMS >> 16),
                             int(m_fileVersionMS & 0xFFFF), int(m_fileVersionLS >> 16),
                             int(m_fileVersionLS & 0xFFFF));
}

// Reads the file anew at each call; to get several values, keep one VersionRecord and ask it.
QString versionString(const QString& fileName, const QString& key)
{
    return VersionRecord::read(fileName).value(key);
}
