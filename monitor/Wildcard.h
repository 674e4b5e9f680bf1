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

    // The pattern's literal text after its last "*", folded; empty when it has none.
    const std::u32string& tail() const { return m_tail; }

private:
    // The pattern folded, one character to an element; "*" and "?" stand for themselves.
    std::u32string m_folded;
    // A name whose last characters, folded, differ from these cannot match, which settles most
    // names of a big folder at their last byte.
    std::u32string m_tail;
};

// Whether a name's last characters, folded, show that it cannot end in tail, a folded text: they
// differ from it, or there are fewer of them.
bool endRulesOut(std::string_view name, std::u32string_view tail);

// The pattern of a FileName line: its text after the last "/", the whole line when it has none.
QString patternOf(const QString& fileName);
