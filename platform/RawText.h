// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text that came from bytes nobody promised were UTF-8: names on disk, paths, settings values.
// Valid UTF-8 decodes as usual; every byte that is not part of a valid sequence becomes the lone
// code unit U+DC00 + byte, so any byte sequence comes back unchanged from toRaw(fromRaw(bytes)).
QString fromRaw(QByteArrayView bytes);
// One character of such text: a valid UTF-8 sequence's code point and length, or for a byte that
// starts none, U+DC00 + that byte and 1.
struct RawCharacter
{
    char32_t code;
    int length;
};
// The character at the start of bytes (size > 0), as fromRaw reads it.
RawCharacter rawCharacterAt(const unsigned char* bytes, qsizetype size);
// UTF-8, with each lone U+DC80..U+DCFF written back as the byte it stands for. Any other lone
// surrogate, which no decoding yields, is written as U+FFFD.
QByteArray toRaw(QStringView text);
