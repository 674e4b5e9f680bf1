#include "platform/LocaleTexts.h"

QString timeText(const QTime& time, const QLocale&)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString dateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}
