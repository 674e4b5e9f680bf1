// SPDX-License-Identifier: GPL-3.0-or-later

// The Count and Period conversions over any text: each is compared with the documented rule,
// written here a second way, and round trips of numbers built from the input must hold.

#include "FuzzCheck.h"

#include "config/Settings.h"
#include "monitor/Scheduler.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// Checks countFromText and periodFromText against expectations built here from regular
// expressions. LLVMFuzzerTestOneInput first reads the raw bytes as text and compares both results
// with expectedCount and expectedPeriod, then makes a number from the first four bytes and checks
// that its written forms convert back. The two rules part on bad input: Count answers -1, while
// Period keeps the leading digits and caps at Largest.
constexpr qint64 Largest = std::numeric_limits<int>::max();

// Digits in base, or -1 once the value passes the largest int.
qint64 valueOf(QStringView digits, int base)
{
    // Stopping at the first value past Largest also keeps the 64-bit product from overflowing,
    // however many digits follow. In base 16, "80000000" reaches 2147483648 and gives -1.
    qint64 value = 0;
    for (const QChar c : digits) {
        value = value * base + QString(c).toInt(nullptr, 16);
        if (value > Largest)
            return -1;
    }
    return value;
}

int expectedCount(const QString& text)
{
    // A sign may stand before $ or decimal digits but not before 0x: "-$10" gives -16, "-0x10"
    // gives -1. Ending on \z rather than $ refuses a trailing newline.
    static const QRegularExpression form(
        QStringLiteral("^(?:0[xX](?<hex>[0-9A-Fa-f]+)"
                       "|(?<sign>[+-]?)(?:\\$(?<dollar>[0-9A-Fa-f]+)|(?<dec>[0-9]+)))\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return -1;
    qint64 value = -1;
    if (match.hasCaptured(u"hex"))
        value = valueOf(match.capturedView(u"hex"), 16);
    else if (match.hasCaptured(u"dollar"))
        value = valueOf(match.capturedView(u"dollar"), 16);
    else
        value = valueOf(match.capturedView(u"dec"), 10);
    // The magnitude is tested before the sign applies, so "-2147483648" gives -1 too.
    if (value < 0)
        return -1;
    return int(match.capturedView(u"sign") == u"-" ? -value : value);
}

int expectedPeriod(const QString& text)
{
    // Every part may be empty and rest takes whatever is left, so the form matches any text.
    // "-$10" leaves no digits after its sign and gives 0.
    static const QRegularExpression form(
        QStringLiteral("^ *(?:\\$(?<hex>[0-9A-Fa-f]*)|(?<sign>[+-]?)(?<dec>[0-9]*))(?<rest>.*)\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    const bool hex = match.hasCaptured(u"hex");
    const QStringView digits = match.capturedView(hex ? u"hex" : u"dec");
    qint64 value = 0;
    // Clamping at each step makes long numbers stick at Largest instead of wrapping.
    for (const QChar c : digits)
        value = std::min(value * (hex ? 16 : 10) + QString(c).toInt(nullptr, 16), Largest);
    // The sign counts only when nothing follows the digits: "-5" gives -5, "-5x" gives 5.
    const bool whole = !digits.isEmpty() && match.capturedView(u"rest").isEmpty();
    return int(whole && match.capturedView(u"sign") == u"-" ? -value : value);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Latin-1 maps each byte to one character, so bytes that are not valid UTF-8 are also tried
    // unreplaced.
    for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        const int count = countFromText(text);
        fuzzCheck(count == expectedCount(text), "countFromText follows the Count rule",
                  quoted(text) + " gave " + QByteArray::number(count));
        const int period = periodFromText(text);
        fuzzCheck(period == expectedPeriod(text), "periodFromText follows the Period rule",
                  quoted(text) + " gave " + QByteArray::number(period));
    }

    // A number from the input, written the ways a hand-edited file may hold it.
    if (size >= sizeof(qint32) + 1) {
        qint32 n = 0;
        std::memcpy(&n, data, sizeof n);
        const QString suffix = QString::fromLatin1(bytes.mid(sizeof n));
        const QString decimal = QString::number(n);
        if (n >= 0) {
            const QString hex = QString::number(n, 16);
            fuzzCheck(countFromText(decimal) == n, "decimal Count round trip", decimal.toUtf8());
            fuzzCheck(countFromText("0x" + hex) == n, "0x Count round trip", hex.toUtf8());
            fuzzCheck(countFromText('$' + hex.toUpper()) == n, "$ Count round trip", hex.toUtf8());
        }
        // The minimum is left out because Period caps the magnitude at 2147483647, and std::abs
        // cannot represent its result.
        if (n > std::numeric_limits<qint32>::min()) {
            fuzzCheck(periodFromText(QStringLiteral("  ") + decimal) == n, "Period round trip",
                      decimal.toUtf8());
            // Text after the digits keeps their value and drops the sign.
            if (!suffix.isEmpty() && !suffix.front().isDigit())
                fuzzCheck(periodFromText(decimal + suffix) == std::abs(n),
                          "Period with trailing text", quoted(decimal + suffix));
        }
    }
    return 0;
}
