#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The time of day in the locale's long time format (never a time-zone name).
QString timeText(const QTime& time, const QLocale& locale = QLocale::system());
// The date in the locale's short date format.
QString dateText(const QDate& date, const QLocale& locale = QLocale::system());
