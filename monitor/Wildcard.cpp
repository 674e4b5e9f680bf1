// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/Wildcard.h"

#include "platform/RawText.h"

#include <algorithm>

namespace {
char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The characters of text, each folded to upper case. A lone surrogate, which stands for a byte
// that was not UTF-8, is a character of its own, so two different such bytes never match.
std::u32string foldedCharacters(QStringView text)
{
    std::u32string folded;
    folded.reserve(std::size_t(text.size()));
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t c = text[at].unicode();
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++at].unicode());
        folded += QChar::toUpper(c);
    }
    return folded;
}

// Matches name elements 0..nameSize against pattern elements 0..patternSize. On a mismatch the
// last "*" takes one more element; that is enough, since a later "*" can only absorb more.
template <typename IsStar, typename Fits>
bool wildcardWalk(std::size_t patternSize, std::size_t nameSize, IsStar isStar, Fits fits)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = patternSize;
    std::size_t starName = 0;
    while (n < nameSize) {
        if (p < patternSize && isStar(p)) {
            starAt = p++;
            starName = n;
        } else if (p < patternSize && fits(p, n)) {
            ++p;
            ++n;
        } else if (starAt != patternSize) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < patternSize && isStar(p))
        ++p;
    return p == patternSize;
}
} // namespace

WildcardPattern::WildcardPattern(const QString& pattern)
    : m_folded(foldedCharacters(pattern))
{
    for (const QChar c : pattern) {
        if (c.unicode() >= 0x80) {
            m_asciiPattern = false;
            m_asciiUpper.clear();
            break;
        }
        m_asciiUpper += asciiUpper(char(c.unicode()));
    }
    const qsizetype star = pattern.lastIndexOf(u'*');
    const QStringView tail = QStringView(pattern).mid(star + 1);
    if (star >= 0 && !tail.contains(u'?') &&
        std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (const QChar c : tail)
            m_asciiTail += asciiUpper(char(c.unicode()));
    }
}

bool endRulesOut(std::string_view name, std::string_view tail)
{
    if (name.size() < tail.size())
        return true;
    // The last bytes, when ASCII, are the last characters, and they fold as ASCII does.
    const std::string_view end = name.substr(name.size() - tail.size());
    if (!isAscii(end))
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (asciiUpper(end[i]) != tail[i])
            return true;
    }
    return false;
}

bool WildcardPattern::matches(std::string_view name) const
{
    if (!m_asciiTail.empty() && endRulesOut(name, m_asciiTail))
        return false;
    if (m_asciiPattern && isAscii(name)) {
        const std::string& pattern = m_asciiUpper;
        return wildcardWalk(
            pattern.size(), name.size(), [&](std::size_t p) { return pattern[p] == '*'; },
            [&](std::size_t p, std::size_t n) {
                return pattern[p] == '?' || pattern[p] == asciiUpper(name[n]);
            });
    }
    const std::u32string folded = foldedCharacters(fromRaw(name));
    return wildcardWalk(
        m_folded.size(), folded.size(), [&](std::size_t p) { return m_folded[p] == U'*'; },
        [&](std::size_t p, std::size_t n) {
            return m_folded[p] == U'?' || m_folded[p] == folded[n];
        });
}

QString patternOf(const QString& fileName)
{
    return fileName.mid(fileName.lastIndexOf(u'/') + 1);
}
