// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

// The lines of a text file, read from disk when they are asked for: cut at every CR, LF or CR LF,
// the first NUL ending the text; only a final line break adds no line. The lines are those of the
// text the file held when it was opened; the file stays open until the object goes.
class TextFileLines
{
public:
    // Sees each line's bytes once, in file order, while the lines are found.
    using Visitor = std::function<void(QByteArrayView line)>;

    // Reads the file once to find where its lines start; raises "Cannot open file %s" when it
    // cannot be read. The file is read in blocks of blockSize bytes.
    explicit TextFileLines(const QString& fileName, const Visitor& visit = {},
                           qsizetype blockSize = 1 << 20);
    ~TextFileLines();
    TextFileLines(const TextFileLines&) = delete;
    TextFileLines& operator=(const TextFileLines&) = delete;

    qsizetype count() const { return qsizetype(m_starts.size()); }

    // The bytes of a line as the file holds them now: of a file that has shrunk or been rewritten
    // since it was opened, what is left at the line's place, up to the first line break or NUL.
    QByteArray line(qsizetype row) const;

private:
    // False on a read error.
    bool findLines(qint64 size, const Visitor& visit, qsizetype blockSize);
    void addStart(qint64 offset);
    qint64 start(qsizetype row) const;

    int m_fd = -1;
    // Where each line starts, in four bytes a line: the low 32 bits of its offset, and the rows at
    // which the high bits grow by one. A deque grows without copying what it holds.
    std::deque<quint32> m_starts;
    std::vector<qsizetype> m_wraps;
    qint64 m_end = 0;
};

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
