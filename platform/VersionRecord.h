// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The version record an executable carries in its note section ".note.quillstead.version": the
// fixed file and product versions, the translations, and one string table per translation.
class VersionRecord
{
public:
    // The record of an ELF file; a missing or foreign file, or one without the note, gives a
    // record that does not exist.
    static VersionRecord read(const QString& fileName);

    bool exists() const { return m_exists; }
    // The key's text in the string table of the first translation; empty when absent.
    QString value(const QString& key) const;
    // The fixed file version as major.minor.release.build.
    QString fixedFileVersion() const;

private:
    bool parse(const QByteArray& description, bool bigEndian);

    bool m_exists = false;
    quint32 m_fileVersionMS = 0;
    quint32 m_fileVersionLS = 0;
    QList<quint32> m_translations;
    QHash<QString, QString> m_strings;
};

// One value of a file's version record, or an empty text.
QString versionString(const QString& fileName, const QString& key);
