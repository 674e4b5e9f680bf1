// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string>
#include <string_view>

// The test of an entry name against the pattern of a FileName line: "*" matches any run of
// characters, "?" exactly one character, and every other character the same character without
// regard to case; the whole name must match. Case is folded by Unicode's own upper-case mapping,
// one character at a time, the same in every locale: "i" and "I" match in Turkish too.
class WildcardPattern
{
public:
    explicit WildcardPattern(const QString& pattern);

    // name: an entry's name as the folder lists it, bytes that need not be UTF-8.
    bool matches(std::string_view name) const;

    // The pattern's literal ASCII text after its last "*", upper-cased; empty when it has none.
    const std::string& asciiTail() const { return m_asciiTail; }

private:
    // Set when the pattern is ASCII; ASCII names are then compared as bytes, without decoding.
    bool m_asciiPattern = true;
    std::string m_asciiUpper;
    // The pattern's literal ASCII text after its last "*", upper-cased: a name whose last bytes
    // are ASCII and differ from it cannot match, which settles most names of a big folder early.
    std::string m_asciiTail;
    // The pattern folded, one character to an element; "*" and "?" stand for themselves.
    std::u32string m_folded;
};

// Whether a name's last bytes, where they are ASCII, show that it cannot end in tail, an
// upper-cased ASCII text: most names of a big folder are settled by this alone.
bool endRulesOut(std::string_view name, std::string_view tail);

// The pattern of a FileName line: its text after the last "/", the whole line when it has none.
QString patternOf(const QString& fileName);
