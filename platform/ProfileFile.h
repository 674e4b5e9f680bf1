// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// An INI profile file with the rules of the classic profile functions: section and key names
// match without regard to case (ASCII), values come back trimmed of blanks and of one pair of
// enclosing quotes, and values are written exactly as passed.
//
// One object is one operation: it reads the file once when it is made, reads and edits that copy
// in memory, and commit() replaces the file with the edited copy at once. Nothing is kept
// between operations. Text is handled as the file's bytes.
//
// Lines end in LF, CR LF or a lone CR; a line the tool adds ends as the file's first line does
// (LF in a file that has none). A leading UTF-8 byte-order mark is skipped and kept. A line whose
// first non-blank character is ';' or '#' is a comment; a key line before the first section, and
// a line without '=', belong to no key. Such lines, blank lines and other programs' sections are
// kept as they are by every write. When a section or a key occurs twice, the first one is read
// and replaced; the later ones are kept but never seen.
class ProfileFile
{
public:
    // The settings file of an application: "<title>.ini" in $XDG_CONFIG_HOME, or in ~/.config
    // when that is unset, empty or not an absolute path.
    static QString pathFor(const QString& applicationTitle);

    // Reads the file. An absent or unreadable file reads as empty, and so does anything that is
    // not a regular file (a FIFO, a device, a folder), which is said once on standard error.
    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // False when the file is there but could not be read or is not a regular file: what this
    // object reads then is not the file's content.
    bool readable() const { return m_readable; }

    // The value of key in section, or defaultValue when the section or key is absent.
    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& defaultValue) const;
    // The same value without a copy, nullopt when the section or key is absent. It is part of
    // this object and goes with it or with the next edit.
    std::optional<QByteArrayView> readView(const QByteArray& section, const QByteArray& key) const;

    // The names of the section's keys, in the order of the file; empty when it is absent.
    QList<QByteArray> keys(const QByteArray& section) const;

    // Replaces the key's value in place, keeping the line's spelling up to the value, or appends
    // the key to its section (the section to the file). Raises "Unable to write to %s" (the bare
    // file name) when the value holds a line break.
    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    // Removes the section's header and its lines, every copy of it.
    void eraseSection(const QByteArray& section);

    // Writes the edited copy, when anything was edited, in place of the file at once
    // (AtomicFile::replace). Raises "Unable to write to %s" when the file cannot be written, was
    // not readable or is not a regular file; the file then stays as it was.
    void commit();

private:
    // The lines as read are parts of m_bytes, not copies of them: a value may be millions of
    // bytes long. A line written anew holds its own.
    struct Line
    {
        QByteArray text; // without its line end
        QByteArray end;  // as found: LF, CR LF, CR, or nothing on a last line without one
    };

    // A header and the lines up to the next one. The lines before the first header, and what
    // an erase leaves of a section, form sections without a header.
    struct Section
    {
        bool hasHeader = false;
        QByteArray name; // lower case
        QList<Line> lines;
        // The line of each key (lower case), its first occurrence; built when first needed.
        mutable QHash<QByteArray, qsizetype> keyLines;
        mutable bool indexed = false;

        // The line of the key (lower case), -1 when it has none.
        qsizetype keyLine(const QByteArray& key) const;
        // Its last line that is neither blank nor a comment; the header when there is none.
        qsizetype lastLine() const;
    };

    const Section* find(const QByteArray& section) const;
    Section* find(const QByteArray& section);
    QByteArray text() const;

    QString m_path;
    QByteArray m_bytes; // the file as read, never changed: the lines read are parts of it
    bool m_readable = true;
    bool m_edited = false;
    bool m_byteOrderMark = false;
    QByteArray m_lineEnd = "\n";
    QList<Section> m_sections;
};
