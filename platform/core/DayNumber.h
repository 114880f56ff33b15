#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace eira::platform {

// Dates are held as day numbers, as in the data files and the settings files:
// days counted from 28 December 1800, so that 1 January 1801 is day 4 and
// 31 December 9999 the last. 0 means no date.

// The day number of a date; 0 for an invalid date or one outside that range.
qint32 dayNumber(const QDate& date);

// The date of a day number; an invalid QDate for 0 and for numbers outside the range.
QDate dateOfDayNumber(qint32 day);

qint32 todayDayNumber();

// A day and month written "DD.MM" (a yearly date: a payment or regulation day); none when the text is no
// such date (a blank, letters, 0, a month above 12, a day beyond the month's longest).
struct DayMonth {
    int day = 0;
    int month = 0;
};
std::optional<DayMonth> readDayMonth(QStringView text);
QString dayMonthText(int day, int month);

} // namespace eira::platform
