// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QLocale>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTime>

// The default locale is the system's unless a test pins another with QLocale::setDefault.

// The time of day in the locale's long time format, without its time-zone name: the hour,
// padded to two digits when that format pads it, the short format's separator after the hour,
// two-digit minutes and seconds, and for a 12-hour clock the morning or afternoon designator on
// the side where the locale puts it.
QString timeText(const QTime& time, const QLocale& locale = QLocale());
// The date in the locale's short date format.
QString dateText(const QDate& date, const QLocale& locale = QLocale());

// The languages the user wants messages in, in order of preference, as gettext reads them:
// LANGUAGE, then the messages locale (LC_ALL, LC_MESSAGES or LANG). Empty where messages are in
// the C or POSIX locale, LANGUAGE or not: that locale shows the designed texts.
QStringList messageLanguages(const QProcessEnvironment& environment);
