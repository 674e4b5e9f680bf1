#pragma once

#include <QByteArray>
#include <QString>

// An INI profile file read and written with the rules of the classic profile functions:
// section and key names match without regard to case, values come back trimmed of blanks and of
// one pair of enclosing quotes, values are written exactly as passed, and nothing is cached.
// Text is handled as the file's bytes (UTF-8 for the tool's own values).
class ProfileFile
{
public:
    // The settings file of an application: "<title>.ini" in $XDG_CONFIG_HOME, or ~/.config.
    static QString pathFor(const QString& applicationTitle);

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // The value of key in section, or defaultValue when the file, section or key is absent.
    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& defaultValue) const;

    // Replaces the key in place, or appends it to its section (the section to the file).
    // Raises "Unable to write to %s" (the bare file name) when the write is refused.
    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    // Removes the section's header and all its keys; raises as writeString does.
    void eraseSection(const QByteArray& section);

private:
    QString m_path;
};
