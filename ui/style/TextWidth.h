// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>

#include <utility>
#include <vector>

// Widths of text in one font, in 64ths of a pixel and 64 bits: Qt's own text width overflows
// past a few million characters. Plain text is not shaped: each character's advance is looked up
// once and summed. Only pieces that hold a character whose look depends on its neighbours
// (joining scripts, combining marks, controls such as a tab) are shaped, by Qt.
//
// A text is measured in pieces of about a thousand characters, each cut before an ASCII
// character where one comes soon enough, so that each piece can be painted on its own at the place
// the sum gives it. The font should have kerning off, so that a plain piece painted by Qt is
// exactly as wide as the sum.
class TextWidth
{
public:
    explicit TextWidth(const QFont& font);

    struct Piece
    {
        qsizetype start; // the first character
        qint64 x;        // where it starts, in 64ths of a pixel
    };

    // The width of the text; with pieces, where each of its pieces starts, in order.
    qint64 width(QStringView text, std::vector<Piece>* pieces = nullptr);

    // The pieces, [first, last), of a text measured into pieces that reach into [left, right),
    // all in 64ths of a pixel.
    static std::pair<qsizetype, qsizetype> piecesIn(const std::vector<Piece>& pieces, qint64 width,
                                                    qint64 left, qint64 right);

private:
    qint32 lookUp(char16_t c);

    QFontMetricsF m_metrics;
    std::vector<qint32> m_advances;
};
