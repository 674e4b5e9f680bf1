// The wildcard match against a plain table-filling match over the folded characters, for a
// pattern and an entry name from the input, in locales that fold ASCII letters as ASCII does
// and in one that does not; and the pattern of a FileName line.

#include "FuzzCheck.h"

#include "monitor/Wildcard.h"

#include <QFile>
#include <QLocale>

#include <cstdint>
#include <vector>

namespace {
QStringList foldedCharacters(const QString& text, const QLocale& locale)
{
    QStringList characters;
    for (const char32_t c : text.toUcs4())
        characters.append(locale.toUpper(QString::fromUcs4(&c, 1)));
    return characters;
}

// matched[p][n]: the first p pattern characters match the first n name characters.
bool referenceMatch(const QString& pattern, const QString& name, const QLocale& locale)
{
    const QStringList p = foldedCharacters(pattern, locale);
    const QStringList n = foldedCharacters(name, locale);
    std::vector<std::vector<char>> matched(p.size() + 1, std::vector<char>(n.size() + 1, 0));
    matched[0][0] = 1;
    for (qsizetype i = 1; i <= p.size(); ++i) {
        const QString& c = p[i - 1];
        for (qsizetype j = 0; j <= n.size(); ++j) {
            if (c == u"*")
                matched[i][j] = matched[i - 1][j] || (j > 0 && matched[i][j - 1]);
            else if (j > 0)
                matched[i][j] = matched[i - 1][j - 1] && (c == u"?" || c == n[j - 1]);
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
                                      QLocale(QLocale::Turkish, QLocale::Turkey)};
    const QLocale& locale = locales[data[0] % 3];
    QLocale::setDefault(locale);

    // The pattern, a NUL, then the name's bytes as a folder would list them.
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype split = input.indexOf('\0');
    const QString fileName = QString::fromUtf8(input.left(split < 0 ? 0 : split));
    const QByteArray name = split < 0 ? input : input.mid(split + 1);

    const QString pattern = patternOf(fileName);
    fuzzCheck(!pattern.contains(u'/') && fileName.endsWith(pattern), "the pattern is the last part",
              quoted(fileName));
    fuzzCheck(pattern.size() == fileName.size() ||
                  fileName.at(fileName.size() - pattern.size() - 1) == u'/',
              "the pattern follows a slash", quoted(fileName));

    const bool matches =
        WildcardPattern(pattern).matches(std::string_view(name.data(), name.size()));
    const bool expected = referenceMatch(pattern, QFile::decodeName(name), locale);
    fuzzCheck(matches == expected, "the match agrees with the reference",
              quoted(pattern) + " vs " + quoted(QFile::decodeName(name)) + " in " +
                  locale.name().toUtf8() + (matches ? ": matched" : ": did not match"));
    return 0;
}
