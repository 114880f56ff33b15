#include "platform/core/DayNumber.h"

namespace eira::platform {

namespace {

// Functions rather than namespace-scope objects: day numbers may be asked for
// while other translation units are still being initialised.
QDate dayZero()
{
    return QDate(1800, 12, 28);
}

bool inRange(const QDate& date)
{
    return date.isValid() && date >= QDate(1801, 1, 1) && date <= QDate(9999, 12, 31);
}

} // namespace

qint32 dayNumber(const QDate& date)
{
    return inRange(date) ? static_cast<qint32>(dayZero().daysTo(date)) : 0;
}

QDate dateOfDayNumber(qint32 day)
{
    const QDate date = dayZero().addDays(day);
    return inRange(date) ? date : QDate();
}

qint32 todayDayNumber()
{
    return dayNumber(QDate::currentDate());
}

} // namespace eira::platform
