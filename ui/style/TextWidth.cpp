// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/TextWidth.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures text piece by piece, summing advances from a table that fills as characters are first
// met. A piece holding a character that needs shaping is measured whole by Qt instead. The running
// sum gives each piece its start, and a binary search over those starts later finds the pieces in
// a range. Both marks here are negative, so one test against zero tells a known advance from
// either.
constexpr qint32 Unknown = -1;
constexpr qint32 Shaped = -2;
constexpr qsizetype PieceSize = 1024;
// A piece grows to this at most while it looks for an ASCII character to end before.
constexpr qsizetype LongestPiece = 4 * PieceSize;

qint64 sixtyFourths(qreal pixels)
{
    return qint64(std::llround(pixels * 64));
}

bool needsShaping(char16_t c)
{
    if (c < 0x20 || c == 0x7f)
        return true; // a tab goes to the next tab stop
    if (c < 0x300)
        return false;
    // Half of a surrogate pair has no advance of its own, and the table holds single UTF-16 units.
    if (QChar::isSurrogate(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return false;
    default:
        return true;
    }
}

} // namespace

// One entry for each UTF-16 unit, so no index needs a range check.
TextWidth::TextWidth(const QFont& font)
    : m_metrics(font)
    , m_advances(0x10000, Unknown)
{
}

qint32 TextWidth::lookUp(char16_t c)
{
    qint32& known = m_advances[c];
    if (known == Unknown)
        known =
            needsShaping(c) ? Shaped : qint32(sixtyFourths(m_metrics.horizontalAdvance(QChar(c))));
    return known;
}

qint64 TextWidth::width(QStringView text, std::vector<Piece>* pieces)
{
    qint64 x = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = std::min(text.size(), start + PieceSize);
        while (end < text.size() && text[end].unicode() >= 0x80 && end - start < LongestPiece)
            ++end;
        // Only a piece stopped by the length limit can end inside a surrogate pair; it takes the
        // second half too.
        if (end < text.size() && text[end].isLowSurrogate())
            ++end;
        if (pieces)
            pieces->push_back({start, x});
        qint64 sum = 0;
        bool shaped = false;
        // Stays valid while lookUp fills entries, as the table never changes size.
        const qint32* const known = m_advances.data();
        for (qsizetype i = start; i < end; ++i) {
            const char16_t c = text[i].unicode();
            const qint32 one = known[c] >= 0 ? known[c] : lookUp(c);
            if (one == Shaped) {
                shaped = true;
                break;
            }
            sum += one;
        }
        // The partial sum is dropped: shaping can change the width of the neighbours as well.
        if (shaped)
            sum = sixtyFourths(m_metrics.horizontalAdvance(
                QString::fromRawData(text.data() + start, end - start)));
        x += sum;
        start = end;
    }
    return x;
}

std::pair<qsizetype, qsizetype> TextWidth::piecesIn(const std::vector<Piece>& pieces, qint64 width,
                                                    qint64 left, qint64 right)
{
    if (left >= width || right <= 0 || left >= right)
        return {0, 0};
    // From the last piece that starts at or before left to the first that starts at or after
    // right.
    const auto first = std::upper_bound(pieces.begin(), pieces.end(), left,
                                        [](qint64 at, const Piece& piece) { return at < piece.x; });
    const auto last = std::lower_bound(first, pieces.end(), right,
                                       [](const Piece& piece, qint64 at) { return piece.x < at; });
    // The piece before first holds left, or is 0 when left is negative. With starts 0, 6400 and
    // 12800, the range 7000 to 13000 gives {1, 3}.
    return {std::max<qsizetype>(first - pieces.begin() - 1, 0), last - pieces.begin()};
}
