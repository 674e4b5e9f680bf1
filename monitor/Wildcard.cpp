// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/Wildcard.h"

#include "platform/RawText.h"

namespace {
// ASCII is folded here: nearly every name is ASCII, and QChar::toUpper is a call into a table.
char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    return QChar::toUpper(c);
}

const unsigned char* bytesOf(std::string_view name)
{
    return reinterpret_cast<const unsigned char*>(name.data());
}

// The character of name that starts at byte at, as fromRaw reads it.
RawCharacter characterAt(std::string_view name, std::size_t at)
{
    const unsigned char byte = bytesOf(name)[at];
    if (byte < 0x80)
        return {byte, 1};
    return rawCharacterAt(bytesOf(name) + at, qsizetype(name.size() - at));
}

// The character of name that ends before byte end, as fromRaw reads the name from its start. A
// byte that is not a continuation byte always starts one of fromRaw's characters, so this is the
// sequence from the nearest such byte among the last four when it is valid and ends at end, and
// otherwise the last byte alone.
RawCharacter characterBefore(std::string_view name, std::size_t end)
{
    const unsigned char* bytes = bytesOf(name);
    if (bytes[end - 1] < 0x80)
        return {bytes[end - 1], 1};
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (bytes[start] & 0xC0) == 0x80)
        --start;
    const RawCharacter sequence = rawCharacterAt(bytes + start, qsizetype(end - start));
    if (std::size_t(sequence.length) == end - start)
        return sequence;
    return rawCharacterAt(bytes + end - 1, 1);
}

// The characters of text, each folded. A lone surrogate, which stands for a byte that was not
// UTF-8, is a character of its own, so two different such bytes never match.
std::u32string foldedCharacters(QStringView text)
{
    std::u32string characters;
    characters.reserve(std::size_t(text.size()));
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t c = text[at].unicode();
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++at].unicode());
        characters += folded(c);
    }
    return characters;
}
} // namespace

WildcardPattern::WildcardPattern(const QString& pattern)
    : m_folded(foldedCharacters(pattern))
{
    const std::size_t star = m_folded.rfind(U'*');
    if (star != std::u32string::npos && m_folded.find(U'?', star) == std::u32string::npos)
        m_tail = m_folded.substr(star + 1);
}

bool endRulesOut(std::string_view name, std::u32string_view tail)
{
    std::size_t end = name.size();
    for (auto c = tail.rbegin(); c != tail.rend(); ++c) {
        if (end == 0)
            return true;
        const RawCharacter last = characterBefore(name, end);
        if (folded(last.code) != *c)
            return true;
        end -= std::size_t(last.length);
    }
    return false;
}

// The name is walked by byte offsets, each step one of fromRaw's characters. On a mismatch the
// last "*" takes one more character; that is enough, since a later "*" can only absorb more.
bool WildcardPattern::matches(std::string_view name) const
{
    if (endRulesOut(name, m_tail))
        return false;
    const std::size_t patternSize = m_folded.size();
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = patternSize;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < patternSize && m_folded[p] == U'*') {
            starAt = p++;
            starName = n;
            continue;
        }
        const RawCharacter c = characterAt(name, n);
        if (p < patternSize && (m_folded[p] == U'?' || m_folded[p] == folded(c.code))) {
            ++p;
            n += std::size_t(c.length);
        } else if (starAt != patternSize) {
            p = starAt + 1;
            starName += std::size_t(characterAt(name, starName).length);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < patternSize && m_folded[p] == U'*')
        ++p;
    return p == patternSize;
}

QString patternOf(const QString& fileName)
{
    return fileName.mid(fileName.lastIndexOf(u'/') + 1);
}
