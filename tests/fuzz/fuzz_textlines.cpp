// The log viewer's cutting of a file into lines, against the rule written a second way: the text
// ends at the first NUL; CR LF and a lone CR count as LF; only a final line break adds no line.

#include "FuzzCheck.h"

#include "platform/TextFile.h"

#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = splitTextLines(bytes);

    QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    const bool empty = text.isEmpty();
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (text.endsWith('\n'))
        text.chop(1);
    QStringList expected;
    if (!empty)
        for (const QByteArray& line : text.split('\n'))
            expected.append(QString::fromUtf8(line));
    fuzzCheck(lines == expected, "the lines follow the rule",
              quoted(lines.join(QStringLiteral("|"))) + " for " + bytes.toHex());

    // Written back one line each, the lines read the same.
    const QString written = lines.join(u'\n') + (lines.isEmpty() ? "" : "\n");
    fuzzCheck(splitTextLines(written.toUtf8()) == lines, "lines written back read the same",
              bytes.toHex());
    return 0;
}
