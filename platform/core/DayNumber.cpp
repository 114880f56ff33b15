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

std::optional<DayMonth> readDayMonth(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    if (point < 1 || point > 2 || t.size() - point - 1 < 1 || t.size() - point - 1 > 2)
        return std::nullopt;
    bool dayOk = false, monthOk = false;
    const int day = t.left(point).toInt(&dayOk);
    const int month = t.mid(point + 1).toInt(&monthOk);
    if (!dayOk || !monthOk || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    // The longest the month ever is: 29 February stands, as in a leap year.
    if (day > QDate(2000, month, 1).daysInMonth())
        return std::nullopt;
    return DayMonth{day, month};
}

QString dayMonthText(int day, int month)
{
    return QStringLiteral("%1.%2").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace eira::platform
