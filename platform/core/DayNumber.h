#pragma once

#include <QDate>

namespace eira::platform {

// Dates are held as day numbers, as in the data files and the settings files:
// days counted from 28 December 1800, so that 1 January 1801 is day 4 and
// 31 December 9999 the last. 0 means no date.

// The day number of a date; 0 for an invalid date or one outside that range.
qint32 dayNumber(const QDate& date);

// The date of a day number; an invalid QDate for 0 and for numbers outside the range.
QDate dateOfDayNumber(qint32 day);

qint32 todayDayNumber();

} // namespace eira::platform
