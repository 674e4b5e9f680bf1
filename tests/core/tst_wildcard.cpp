// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/Wildcard.h"
#include "platform/RawText.h"

#include <QLocale>
#include <QTest>

// Checks the matching of file names against wildcard patterns: "*" takes a run of characters or
// none, "?" takes exactly one, case is ignored, and the pattern has to cover the whole name.
// Patterns go in as QString but names as bytes, so the tables hold both valid UTF-8 and bytes that
// are not. A last table checks patternOf, which takes the pattern from a path. The default locale
// is shared by the whole process, so it is set back to C between rows.
class WildcardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Runs after each row, even one that failed and returned early, so a locale set in matches()
    // does not reach the next row.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void matches_data();
    void matches();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void patternIsTheLastComponent_data();
    void patternIsTheLastComponent();
};

void WildcardTest::matches_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    // The match never asks the locale: every row holds whatever the default is.
    for (const char* locale : {"C", "de_DE", "tr_TR", "az_AZ"}) {
        const auto row = [&](const char* pattern, const char* name, bool expected) {
            QTest::addRow("%s: %s vs %s", locale, *pattern ? pattern : "(empty)", name)
                << QString::fromLatin1(locale) << QString::fromUtf8(pattern)
                << QString::fromUtf8(name) << expected;
        };
        row("*", "README", true);
        row("", "README", false);
        row("*.*", "README", false);
        row("*.*", "a.txt", true);
        row("data?.csv", "DATA1.CSV", true);
        row("data?.csv", "data.csv", false);
        row("report.txt", "REPORT.TXT", true);
        row("*.TXT", "notes.txt", true);
        row("abc", "abcd", false);
        row("abc", "ab", false);
        row("a*b*c", "aXXbYYc", true);
        row("a*b*c", "aXXbYYcZ", false);
        row("a***c", "ac", true);
        row("*ab", "aab", true);
        row("a*a", "a", false);
        row("*x*y*", "axbxcyd", true);
        row("a?c", "a?c", true);
        row("a?c", "abbc", false);
        // "?" is one character, however many bytes or UTF-16 units it takes.
        row("?", "é", true);
        row("??", "é", false);
        row("caf?", "café", true);
        row("?", "😀", true);
        row("x?y", "x😀y", true);
        // Non-ASCII letters fold too, and a non-ASCII name may fold onto an ASCII pattern.
        row("É*", "école", true);
        row("ÉCOLE", "école", true);
        row("i", "ı", true);
        row("é", "e", false);
        // The Turkish and Azeri upper case of "i" is "İ", yet file names match as elsewhere.
        row("FILE.TXT", "file.TXT", true);
        row("i*", "IX", true);
        row("I?", "ix", true);
        row("i*", "İX", false);
        // The end of the name is read backwards against the pattern's text after its last "*".
        row("*.nomatché", "file-0000001.dat", false);
        row("*.nomatché", "A.NOMATCHÉ", true);
        row("*xéé", "éé", false);
        row("*😀", "x😀", true);
        // Folding may change a character's length in UTF-8 ("ı" and "ſ" fold to "I" and "S"), and
        // "ß", which has no single upper-case character, stays apart from "ẞ".
        row("*.ini", "SYSTEM.ını", true);
        row("*.ſh", "run.SH", true);
        row("*ß", "STRAß", true);
        row("*ß", "STRAẞ", false);
        row("*ẞ", "straß", false);
        row("*ss", "straß", false);
    }
}

void WildcardTest::matches()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QLocale::setDefault(QLocale(locale));
    // Proves that the requested locale is in force; had QLocale fallen back to another one, the
    // row would pass without testing anything.
    QCOMPARE(QLocale().name(), locale);
    // Kept in a variable because the string view below only points into these bytes and does not
    // own them.
    const QByteArray bytes = name.toUtf8();
    QCOMPARE(WildcardPattern(pattern).matches(std::string_view(bytes.constData(), bytes.size())),
             expected);
}

void WildcardTest::namesThatAreNotUtf8_data()
{
    // The pattern as the settings file holds it and the name as the folder lists it.
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("the same Latin-1 bytes")
        << QByteArray("caf\xe9") << QByteArray("caf\xe9") << true;
    QTest::newRow("folded around a Latin-1 byte")
        << QByteArray("CAF\xe9*") << QByteArray("caf\xe9.txt") << true;
    QTest::newRow("? takes one stray byte") << QByteArray("caf?") << QByteArray("caf\xe9") << true;
    QTest::newRow("another stray byte") << QByteArray("caf\xe9") << QByteArray("caf\xe8") << false;
    QTest::newRow("UTF-8 é is not byte E9")
        << QByteArray("caf\xc3\xa9") << QByteArray("caf\xe9") << false;
    QTest::newRow("nor the replacement character")
        << QByteArray("caf\xef\xbf\xbd") << QByteArray("caf\xe9") << false;
    QTest::newRow("a cut UTF-8 sequence") << QByteArray("*\xc3") << QByteArray("a\xc3") << true;
    // The last characters are read backwards, and must be the ones read from the start.
    QTest::newRow("ends in a stray byte")
        << QByteArray("*.CAF\xe9") << QByteArray("x.caf\xe9") << true;
    QTest::newRow("a lone continuation byte") << QByteArray("*\xa9") << QByteArray("\xa9") << true;
    QTest::newRow("a continuation byte inside é")
        << QByteArray("*\xa9") << QByteArray("caf\xc3\xa9") << false;
    QTest::newRow("é, then a stray continuation byte")
        << QByteArray("*\xc3\xa9\xa9") << QByteArray("caf\xc3\xa9\xa9") << true;
    QTest::newRow("an overlong form is three stray bytes")
        << QByteArray("*\xaf") << QByteArray("\xe0\x80\xaf") << true;
}

void WildcardTest::namesThatAreNotUtf8()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, name);
    QFETCH(bool, expected);
    QCOMPARE(
        WildcardPattern(fromRaw(pattern)).matches(std::string_view(name.constData(), name.size())),
        expected);
}

void WildcardTest::patternIsTheLastComponent_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("folder and mask") << "/srv/in/*.csv"
                                     << "*.csv";
    QTest::newRow("no folder") << "report.txt"
                               << "report.txt";
    // Nothing follows the last slash, so the pattern is empty, and an empty pattern does not match
    // a name such as README.
    QTest::newRow("trailing slash") << "/srv/in/" << QString();
    QTest::newRow("backslash is a name character") << "a\\b"
                                                   << "a\\b";
}

void WildcardTest::patternIsTheLastComponent()
{
    QFETCH(QString, fileName);
    QFETCH(QString, pattern);
    QCOMPARE(patternOf(fileName), pattern);
}

QTEST_GUILESS_MAIN(WildcardTest)
#include "tst_wildcard.moc"
