// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LocaleTexts.h"

#include <QList>

namespace {
// One piece of a QLocale format: a run of one format letter, or literal text.
struct Piece
{
    QChar letter; // null for literal text
    int length = 0;
    QString text;
};

QList<Piece> formatPieces(const QString& format)
{
    QList<Piece> pieces;
    const auto addLiteral = [&pieces](QChar c) {
        if (pieces.isEmpty() || !pieces.back().letter.isNull())
            pieces.append(Piece());
        pieces.back().text += c;
    };
    const qsizetype size = format.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // '' is a quote; anything else up to the closing quote is literal.
            if (i + 1 < size && format.at(i + 1) == u'\'') {
                addLiteral(c);
                ++i;
                continue;
            }
            for (++i; i < size; ++i) {
                if (format.at(i) != u'\'') {
                    addLiteral(format.at(i));
                } else if (i + 1 < size && format.at(i + 1) == u'\'') {
                    addLiteral(u'\'');
                    ++i;
                } else {
                    break;
                }
            }
        } else if (c.unicode() < 0x80 && c.isLetter()) {
            if (!pieces.isEmpty() && pieces.back().letter == c)
                ++pieces.back().length;
            else
                pieces.append(Piece{c, 1, QString()});
        } else {
            addLiteral(c);
        }
    }
    return pieces;
}

qsizetype indexOfLetter(const QList<Piece>& pieces, QChar lower)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).letter.toLower() == lower)
            return i;
    }
    return -1;
}

QString separatorAfterHour(const QString& format)
{
    const QList<Piece> pieces = formatPieces(format);
    const qsizetype hour = indexOfLetter(pieces, u'h');
    if (hour < 0 || hour + 1 >= pieces.size() || !pieces.at(hour + 1).letter.isNull())
        return QString();
    return pieces.at(hour + 1).text;
}

QString quoted(QString literal)
{
    literal.replace(u'\'', QStringLiteral("''"));
    return u'\'' + literal + u'\'';
}
} // namespace

namespace {
// How a locale writes the time of day, worked out from its formats once.
struct TimeRecipe
{
    QString format; // hours, minutes and seconds with the locale's separator
    bool twelveHour = false;
    bool designatorFirst = false;
    QChar blank = u' '; // beside the designator
};

TimeRecipe timeRecipe(const QLocale& locale)
{
    const QList<Piece> pieces = formatPieces(locale.timeFormat(QLocale::LongFormat));
    const qsizetype hourAt = indexOfLetter(pieces, u'h');
    const qsizetype designatorAt = indexOfLetter(pieces, u'a');
    const bool padded = hourAt >= 0 && pieces.at(hourAt).length >= 2;

    // The long format may spell the separator out (H時mm分ss秒); the short one has the plain one.
    QString separator = separatorAfterHour(locale.timeFormat(QLocale::ShortFormat));
    if (separator.isEmpty())
        separator = separatorAfterHour(locale.timeFormat(QLocale::LongFormat));
    if (separator.isEmpty())
        separator = QStringLiteral(":");

    TimeRecipe recipe;
    recipe.format = QLatin1String(padded ? "HH" : "H") + quoted(separator) + QLatin1String("mm") +
                    quoted(separator) + QLatin1String("ss");
    recipe.twelveHour = designatorAt >= 0;
    recipe.designatorFirst = designatorAt >= 0 && designatorAt < hourAt;
    // The blank the locale itself puts beside the designator (newer data uses a narrow one).
    if (recipe.designatorFirst) {
        qsizetype after = designatorAt + 1;
        if (after < pieces.size() && pieces.at(after).letter.toLower() == u'p')
            ++after;
        if (after < pieces.size() && pieces.at(after).letter.isNull() &&
            pieces.at(after).text.front().isSpace())
            recipe.blank = pieces.at(after).text.front();
    } else if (designatorAt > 0 && pieces.at(designatorAt - 1).letter.isNull() &&
               pieces.at(designatorAt - 1).text.back().isSpace()) {
        recipe.blank = pieces.at(designatorAt - 1).text.back();
    }
    return recipe;
}
} // namespace

QString timeText(const QTime& time, const QLocale& locale)
{
    // Every check stamps the time: the formats are taken apart again only for another locale.
    thread_local QLocale known = QLocale::c();
    thread_local TimeRecipe recipe = timeRecipe(known);
    if (locale != known) {
        known = locale;
        recipe = timeRecipe(locale);
    }

    int hour = time.hour();
    if (recipe.twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    const QString clock = locale.toString(QTime(hour, time.minute(), time.second()), recipe.format);
    if (!recipe.twelveHour)
        return clock;
    const QString designator = time.hour() < 12 ? locale.amText() : locale.pmText();
    return recipe.designatorFirst ? designator + recipe.blank + clock
                                  : clock + recipe.blank + designator;
}

QString dateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QStringList messageLanguages(const QProcessEnvironment& environment)
{
    QString messages;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = environment.value(QLatin1String(variable));
        if (!messages.isEmpty())
            break;
    }
    const QString name = messages.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name.isEmpty() || name == u"C" || name == u"POSIX")
        return {};
    QStringList languages =
        environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    if (languages.isEmpty())
        languages.append(messages);
    return languages;
}
