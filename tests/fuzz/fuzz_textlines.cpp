// SPDX-License-Identifier: GPL-3.0-or-later

// The log viewer's cutting of a file into lines, against the rule written a second way: the text
// ends at the first NUL; CR LF and a lone CR count as LF; only a final line break adds no line.
// The first byte picks the size of the blocks the file is read in, so that line breaks fall on
// the edges of blocks.

#include "FuzzCheck.h"

#include "platform/TextFile.h"

#include <QByteArrayList>
#include <QString>

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The lines a reader finds in bytes, as a file that holds them.
QByteArrayList readLines(const QByteArray& bytes, qsizetype blockSize, QByteArrayList* visited)
{
    const int fd = memfd_create("textlines", MFD_CLOEXEC);
    fuzzCheck(fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size(),
              "the file is written");
    const TextFileLines file(
        QStringLiteral("/proc/self/fd/%1").arg(fd),
        [visited](QByteArrayView line) { visited->append(line.toByteArray()); }, blockSize);
    ::close(fd);
    QByteArrayList lines;
    for (qsizetype row = 0; row < file.count(); ++row)
        lines.append(file.line(row));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype blockSize = data[0] % 8 == 0 ? 1 << 20 : data[0] % 8;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArrayList visited;
    const QByteArrayList lines = readLines(bytes, blockSize, &visited);

    QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    const bool empty = text.isEmpty();
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (text.endsWith('\n'))
        text.chop(1);
    const QByteArrayList expected = empty ? QByteArrayList() : text.split('\n');
    fuzzCheck(lines == expected, "the lines follow the rule",
              lines.join('|').toHex() + " for " + bytes.toHex());
    fuzzCheck(visited == lines, "the lines seen while indexing are the lines read", bytes.toHex());

    // Written back one line each, the lines read the same.
    QByteArrayList again;
    const QByteArray written = lines.join('\n') + (lines.isEmpty() ? "" : "\n");
    fuzzCheck(readLines(written, blockSize, &again) == lines, "lines written back read the same",
              bytes.toHex());
    return 0;
}
