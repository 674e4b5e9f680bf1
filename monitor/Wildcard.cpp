#include "monitor/Wildcard.h"

#include <QFile>
#include <QStringList>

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
{
    m_asciiFolding = m_locale.toUpper(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) ==
                         QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZ") &&
                     m_locale.toUpper(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) ==
                         QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QByteArray utf8 = pattern.toUtf8();
    m_asciiPattern = m_asciiFolding && isAscii(std::string_view(utf8.constData(), utf8.size()));
    if (m_asciiPattern) {
        for (const char c : utf8)
            m_asciiUpper += asciiUpper(c);
    }
    const qsizetype star = utf8.lastIndexOf('*');
    const QByteArray tail = utf8.mid(star + 1);
    if (m_asciiFolding && star >= 0 && !tail.contains('?') &&
        isAscii(std::string_view(tail.constData(), tail.size()))) {
        for (const char c : tail)
            m_asciiTail += asciiUpper(c);
    }
    for (const char32_t c : pattern.toUcs4()) {
        if (c == U'*' || c == U'?')
            m_elements.append(Element{char(c), QString()});
        else
            m_elements.append(Element{0, folded(c)});
    }
}

bool WildcardPattern::matches(std::string_view name) const
{
    if (!m_asciiTail.empty()) {
        if (name.size() < m_asciiTail.size())
            return false;
        const std::string_view end = name.substr(name.size() - m_asciiTail.size());
        if (isAscii(end)) {
            for (std::size_t i = 0; i < end.size(); ++i) {
                if (asciiUpper(end[i]) != m_asciiTail[i])
                    return false;
            }
        }
    }
    if (m_asciiPattern && isAscii(name)) {
        const std::string& pattern = m_asciiUpper;
        return wildcardWalk(
            pattern.size(), name.size(), [&](std::size_t p) { return pattern[p] == '*'; },
            [&](std::size_t p, std::size_t n) {
                return pattern[p] == '?' || pattern[p] == asciiUpper(name[n]);
            });
    }
    return matchesText(QFile::decodeName(QByteArray(name.data(), qsizetype(name.size()))));
}

bool WildcardPattern::matchesText(const QString& name) const
{
    QStringList names;
    for (const char32_t c : name.toUcs4())
        names.append(folded(c));
    return wildcardWalk(
        std::size_t(m_elements.size()), std::size_t(names.size()),
        [&](std::size_t p) { return m_elements[qsizetype(p)].wildcard == '*'; },
        [&](std::size_t p, std::size_t n) {
            const Element& element = m_elements[qsizetype(p)];
            return element.wildcard == '?' ||
                   (element.wildcard == 0 && element.folded == names[qsizetype(n)]);
        });
}

QString WildcardPattern::folded(char32_t c) const
{
    if (c < 0x80 && m_asciiFolding)
        return QString(QChar(asciiUpper(char(c))));
    return m_locale.toUpper(QString::fromUcs4(&c, 1));
}

QString patternOf(const QString& fileName)
{
    return fileName.mid(fileName.lastIndexOf(u'/') + 1);
}
