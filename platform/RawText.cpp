// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/RawText.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of bytes and its code point; 0 when the
// first byte starts none (overlong forms, surrogates and values past U+10FFFF are not valid).
int validSequence(const unsigned char* bytes, qsizetype size, char32_t& codePoint)
{
    const unsigned char lead = bytes[0];
    int length;
    char32_t value;
    char32_t least;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (size < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

// Writes c as UTF-8 at out; gives the end of what it wrote.
char* putUtf8(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

RawCharacter rawCharacterAt(const unsigned char* bytes, qsizetype size)
{
    char32_t c = 0;
    const int length = validSequence(bytes, size, c);
    if (length == 0)
        return {char32_t(EscapeBase + bytes[0]), 1};
    return {c, length};
}

QString fromRaw(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // No byte gives more than one code unit. Written in place: a value may be millions of
    // characters long.
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype at = 0; at < size;) {
        if (data[at] < 0x80) {
            *out++ = QChar(data[at++]);
            continue;
        }
        const RawCharacter c = rawCharacterAt(data + at, size - at);
        if (c.code < 0x10000) {
            *out++ = QChar(char16_t(c.code));
        } else {
            *out++ = QChar(QChar::highSurrogate(c.code));
            *out++ = QChar(QChar::lowSurrogate(c.code));
        }
        at += c.length;
    }
    text.truncate(out - text.constData());
    return text;
}

QByteArray toRaw(QStringView text)
{
    // Sized at once and written in place, as fromRaw does. A pair or an escaped byte takes fewer
    // bytes than its units count for here.
    qsizetype bound = 0;
    for (const QChar unit : text)
        bound += unit.unicode() < 0x80 ? 1 : unit.unicode() < 0x800 ? 2 : 3;
    QByteArray out(bound, Qt::Uninitialized);
    char* end = out.data();
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < 0x80) {
            *end++ = char(unit);
        } else if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
                   QChar::isLowSurrogate(text[at + 1].unicode())) {
            end = putUtf8(end, QChar::surrogateToUcs4(unit, text[at + 1].unicode()));
            ++at;
        } else if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            *end++ = char(unit - EscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            end = putUtf8(end, 0xFFFD);
        } else {
            end = putUtf8(end, unit);
        }
    }
    out.truncate(end - out.constData());
    return out;
}
