// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LocaleTexts.h"

#include <QTest>

// Checks the texts made for times, dates and message languages against fixed expectations. QtTest
// runs a slot once per row of the table that its _data partner fills, and QFETCH picks the columns
// up by name. The time and date rows pass their locale in, while one slot changes the process-wide
// default instead and ends by setting C. The language rows fill an environment object of their own
// rather than using the process's.
class LocaleTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeText_data();
    void timeText();
    void dateText_data();
    void dateText();
    void followsTheDefaultLocale();
    void messageLanguages_data();
    void messageLanguages();
};

void LocaleTextsTest::timeText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");

    // The tag joins locale and time, as in "en_US 15:04:05". The expected text is read as UTF-8
    // because the Korean designator does not fit Latin-1.
    const auto row = [](const char* locale, QTime time, const char* expected) {
        QTest::addRow("%s %s", locale, qPrintable(time.toString("HH:mm:ss")))
            << QString::fromLatin1(locale) << time << QString::fromUtf8(expected);
    };
    row("C", QTime(15, 4, 5), "15:04:05");
    row("C", QTime(9, 5, 7), "09:05:07");
    row("en_US", QTime(15, 4, 5), "3:04:05 PM");
    row("en_US", QTime(9, 5, 7), "9:05:07 AM");
    // Hour 0 and hour 12 both read 12 on a 12-hour clock, so only the designator tells them apart.
    row("en_US", QTime(0, 0, 1), "12:00:01 AM");
    row("en_US", QTime(12, 0, 0), "12:00:00 PM");
    row("de_DE", QTime(9, 5, 7), "09:05:07");
    row("en_GB", QTime(9, 5, 7), "09:05:07");
    row("en_GB", QTime(23, 59, 59), "23:59:59");
    // The long format spells the parts out and adds a time zone; the text keeps neither.
    row("ja_JP", QTime(9, 5, 7), "9:05:07");
    row("ja_JP", QTime(15, 4, 5), "15:04:05");
    // The designator comes first where the locale puts it first.
    row("ko_KR", QTime(15, 4, 5), "오후 3:04:05");
}

void LocaleTextsTest::timeText()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    // The leading :: is needed, since the plain name would find this slot, which takes no
    // arguments.
    QString text = ::timeText(time, QLocale(locale));
    // Newer locale data puts a narrow no-break space beside the designator.
    for (QChar& c : text) {
        // isSpace() also matches no-break spaces, so "3:04:05 PM" compares equal whichever blank
        // the locale data uses.
        if (c.isSpace())
            c = u' ';
    }
    QCOMPARE(text, expected);
}

void LocaleTextsTest::dateText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("C") << "C"
                       << "7 Mar 2024";
    QTest::newRow("en_US") << "en_US"
                           << "3/7/24";
    QTest::newRow("de_DE") << "de_DE"
                           << "07.03.24";
    QTest::newRow("en_GB") << "en_GB"
                           << "07/03/2024";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "2024/03/07";
}

void LocaleTextsTest::dateText()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(::dateText(QDate(2024, 3, 7), QLocale(locale)), expected);
}

void LocaleTextsTest::followsTheDefaultLocale()
{
    // With no locale passed, the default applies. The time is compared by its start, which leaves
    // out the blank before the designator.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(::timeText(QTime(15, 4, 5)).startsWith("3:04:05"));
    QCOMPARE(::dateText(QDate(2024, 3, 7)), "3/7/24");
    QLocale::setDefault(QLocale::c());
    QCOMPARE(::timeText(QTime(15, 4, 5)), "15:04:05");
}

void LocaleTextsTest::messageLanguages_data()
{
    // Each environment as "NAME=value" words; the languages as they come out, ':'-joined.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("languages");
    QTest::newRow("nothing set") << QStringList() << "";
    QTest::newRow("LANG") << QStringList{"LANG=de_DE.UTF-8"} << "de_DE.UTF-8";
    QTest::newRow("LC_MESSAGES before LANG")
        << QStringList{"LANG=ru_RU.UTF-8", "LC_MESSAGES=de_DE.UTF-8"} << "de_DE.UTF-8";
    QTest::newRow("LC_ALL before all")
        << QStringList{"LANG=ru_RU", "LC_MESSAGES=ru_RU", "LC_ALL=de_AT"} << "de_AT";
    // The empty entry between the two colons is dropped, and de from LANG is not appended.
    QTest::newRow("LANGUAGE orders them")
        << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=fr::ru:en"} << "fr:ru:en";
    QTest::newRow("LANGUAGE empty") << QStringList{"LANG=de_DE", "LANGUAGE="} << "de_DE";
    QTest::newRow("LANGUAGE in C") << QStringList{"LC_ALL=C", "LANGUAGE=de"} << "";
    // A codeset suffix does not hide the C locale: LANGUAGE is still ignored, and so is LANG
    // behind LC_ALL.
    QTest::newRow("LANGUAGE in C.UTF-8")
        << QStringList{"LC_ALL=C.UTF-8", "LANG=de_DE", "LANGUAGE=de"} << "";
    QTest::newRow("LANGUAGE in POSIX messages")
        << QStringList{"LANG=de_DE", "LC_MESSAGES=POSIX", "LANGUAGE=de"} << "";
    QTest::newRow("LANGUAGE alone") << QStringList{"LANGUAGE=de"} << "";
    QTest::newRow("a C-like name is not C") << QStringList{"LANG=ca_ES", "LANGUAGE=de"} << "de";
}

void LocaleTextsTest::messageLanguages()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, languages);
    QProcessEnvironment variables;
    // The split is at the first '=', so "LANGUAGE=" inserts the variable with an empty value.
    for (const QString& word : environment)
        variables.insert(word.section(u'=', 0, 0), word.section(u'=', 1));
    QCOMPARE(::messageLanguages(variables).join(u':'), languages);
}

QTEST_GUILESS_MAIN(LocaleTextsTest)
#include "tst_localetexts.moc"
