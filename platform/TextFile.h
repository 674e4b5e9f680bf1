#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a UTF-8 text: cut at every CR, LF or CR LF, the first NUL ending the text. Only a
// final line break adds no empty line.
QStringList splitTextLines(const QByteArray& text);

// Reads a file whole into its lines; raises "Cannot open file %s" when it cannot be read.
QStringList readTextFileLines(const QString& fileName);

// Reads a file whole when it is a regular file. It is opened without blocking and its type is
// checked before any read, so a FIFO never blocks the caller and a device is never read without
// end.
enum class FileRead
{
    Read,
    Absent,
    NotRegular,
    Unreadable
};
FileRead readRegularFile(const QString& fileName, QByteArray& bytes);
