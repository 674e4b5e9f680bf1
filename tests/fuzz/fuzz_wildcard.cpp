// SPDX-License-Identifier: GPL-3.0-or-later

// The wildcard match against a plain table-filling match over the folded characters, for a
// pattern and an entry name from the input, both bytes that need not be UTF-8, under default
// locales whose case rules differ (the match must not care); and the pattern of a FileName line.

#include "FuzzCheck.h"

#include "monitor/Wildcard.h"
#include "platform/RawText.h"

#include <QLocale>

#include <cstdint>
#include <vector>

namespace {
// One element per character: a surrogate pair, or a lone code unit (a byte that was not
// UTF-8), each upper-cased by Unicode's own mapping.
QList<char32_t> foldedCharacters(const QString& text)
{
    QList<char32_t> characters;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text.at(at);
        if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            characters.append(QChar::toUpper(QChar::surrogateToUcs4(unit, text.at(at + 1))));
            ++at;
        } else {
            characters.append(QChar::toUpper(char32_t(unit.unicode())));
        }
    }
    return characters;
}

// matched[p][n]: the first p pattern characters match the first n name characters.
bool referenceMatch(const QString& pattern, const QString& name)
{
    const QList<char32_t> p = foldedCharacters(pattern);
    const QList<char32_t> n = foldedCharacters(name);
    std::vector<std::vector<char>> matched(p.size() + 1, std::vector<char>(n.size() + 1, 0));
    matched[0][0] = 1;
    for (qsizetype i = 1; i <= p.size(); ++i) {
        const char32_t c = p[i - 1];
        for (qsizetype j = 0; j <= n.size(); ++j) {
            if (c == U'*')
                matched[i][j] = matched[i - 1][j] || (j > 0 && matched[i][j - 1]);
            else if (j > 0)
                matched[i][j] = matched[i - 1][j - 1] && (c == U'?' || c == n[j - 1]);
        }
    }
    return matched[p.size()][n.size()];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The table costs pattern times name; longer inputs add nothing the short ones lack.
    if (size < 1 || size > 512)
        return 0;
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Turkish, QLocale::Turkey),
                                      QLocale(QLocale::Azerbaijani, QLocale::Azerbaijan)};
    const QLocale& locale = locales[data[0] % 4];
    QLocale::setDefault(locale);

    // The pattern, a NUL, then the name's bytes as a folder would list them.
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype split = input.indexOf('\0');
    const QString fileName = fromRaw(input.left(split < 0 ? 0 : split));
    const QByteArray name = split < 0 ? input : input.mid(split + 1);

    const QString pattern = patternOf(fileName);
    fuzzCheck(!pattern.contains(u'/') && fileName.endsWith(pattern), "the pattern is the last part",
              quoted(fileName));
    fuzzCheck(pattern.size() == fileName.size() ||
                  fileName.at(fileName.size() - pattern.size() - 1) == u'/',
              "the pattern follows a slash", quoted(fileName));

    const bool matches =
        WildcardPattern(pattern).matches(std::string_view(name.data(), name.size()));
    const bool expected = referenceMatch(pattern, fromRaw(name));
    fuzzCheck(matches == expected, "the match agrees with the reference",
              quoted(pattern) + " vs " + quoted(fromRaw(name)) + " in " + locale.name().toUtf8() +
                  (matches ? ": matched" : ": did not match"));
    return 0;
}
