#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <string>
#include <string_view>

// The test of an entry name against the pattern of a FileName line: "*" matches any run of
// characters, "?" exactly one character, and every other character the same character without
// regard to case; the whole name must match. Case is folded by QLocale::toUpper of the default
// locale (the system's), one character at a time.
class WildcardPattern
{
public:
    explicit WildcardPattern(const QString& pattern);

    // name: an entry's name as the folder lists it, in the file-name encoding.
    bool matches(std::string_view name) const;

private:
    bool matchesText(const QString& name) const;
    QString folded(char32_t c) const;

    QLocale m_locale;
    // True when the locale upper-cases ASCII letters as ASCII does; then ASCII names against an
    // ASCII pattern are compared as bytes, without decoding or Unicode folding.
    bool m_asciiFolding = false;
    bool m_asciiPattern = false;
    std::string m_asciiUpper;
    // The pattern's literal ASCII text after its last "*", upper-cased: a name whose last bytes
    // are ASCII and differ from it cannot match, which settles most names of a big folder early.
    std::string m_asciiTail;
    // The pattern one character to an element: a wildcard, or the character folded.
    struct Element
    {
        char wildcard; // '*', '?' or 0
        QString folded;
    };
    QList<Element> m_elements;
};

// The pattern of a FileName line: its text after the last "/", the whole line when it has none.
QString patternOf(const QString& fileName);
