#include "monitor/Wildcard.h"

#include <QLocale>
#include <QTest>

class WildcardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void matches_data();
    void matches();
    void foldsByTheLocale();
    void patternIsTheLastComponent_data();
    void patternIsTheLastComponent();
};

void WildcardTest::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    const auto row = [](const char* pattern, const char* name, bool expected) {
        const QString p = QString::fromUtf8(pattern);
        const QString n = QString::fromUtf8(name);
        QTest::addRow("%s vs %s", qPrintable(p.isEmpty() ? "(empty)" : p), qPrintable(n))
            << p << n << expected;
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
}

void WildcardTest::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    const QByteArray bytes = name.toUtf8();
    QCOMPARE(WildcardPattern(pattern).matches(std::string_view(bytes.constData(), bytes.size())),
             expected);
}

// Letters fold by the locale's own mapping: in Turkish "i" upper-cases to a dotted capital.
void WildcardTest::foldsByTheLocale()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const WildcardPattern pattern(QStringLiteral("i*"));
    QVERIFY(!pattern.matches("IX"));
    QVERIFY(pattern.matches("\xC4\xB0X")); // İX
    QVERIFY(pattern.matches("ix"));
}

void WildcardTest::patternIsTheLastComponent_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("folder and mask") << "/srv/in/*.csv"
                                     << "*.csv";
    QTest::newRow("no folder") << "report.txt"
                               << "report.txt";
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
