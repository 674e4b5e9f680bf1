#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI profile file read and written with the rules of the classic profile functions:
// section and key names match without regard to case, values come back trimmed of blanks and of
// one pair of enclosing quotes, values are written exactly as passed, and nothing is cached:
// every call reads the file again, every write replaces it whole.
// Text is handled as the file's bytes (UTF-8 for the tool's own values).
//
// Lines end in LF, CR LF or a lone CR. A line whose first non-blank character is ';' or '#' is
// a comment; a key line before the first section, and a line without '=', belong to no key.
// Such lines, blank lines and other programs' sections are kept as they are by every write.
// When a section or a key occurs twice, the first one is read and replaced; the later ones are
// kept but never seen.
class ProfileFile
{
public:
    // The settings file of an application: "<title>.ini" in $XDG_CONFIG_HOME, or in ~/.config
    // when that is unset, empty or not an absolute path.
    static QString pathFor(const QString& applicationTitle);

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // The value of key in section, or defaultValue when the file, section or key is absent or
    // the file cannot be read.
    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& defaultValue) const;

    // The names of the section's keys, in the order of the file; empty when it is absent.
    QList<QByteArray> keys(const QByteArray& section) const;

    // Replaces the key in place, or appends it to its section (the section to the file),
    // creating the file and its folder as needed. Raises "Unable to write to %s" (the bare file
    // name) when the write is refused or the value holds a line break; the file then stays as
    // it was.
    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    // Removes the section's header and its lines, every copy of it; raises as writeString does.
    void eraseSection(const QByteArray& section);

private:
    QString m_path;
};
