/*
 * Tests the conversion between dates and day numbers in both directions: at the ends of the range,
 * around leap days and for values that are no date.
 */
#include "platform/core/DayNumber.h"

#include <gtest/gtest.h>

using namespace eira::platform;

namespace {

struct DayCase {
    QDate date;
    qint32 day;
};

} // namespace

TEST(DayNumberTest, DateAndDayNumberConvertBothWays)
{
    // The numbers run on day by day: 1 January 2000 is 72687, and 29 February, 59 days later, is
    // 72746.
    const DayCase cases[] = {
        {QDate(1801, 1, 1), 4},                                       // the first date
        {QDate(1900, 2, 28), 36221},  {QDate(1900, 3, 1), 36222},     // 1900 is no leap year
        {QDate(2000, 1, 1), 72687},   {QDate(2000, 2, 29), 72746},    // 2000 is one
        {QDate(2024, 12, 31), 81818}, {QDate(9999, 12, 31), 2994626}, // the last date
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(dayNumber(c.date), c.day) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(dateOfDayNumber(c.day), c.date) << c.day;
    }
}

TEST(DayNumberTest, NoDateAndDaysOutsideTheRangeAreNoDate)
{
    // Days 1 to 3 would fall before the first date, and 0 is what dayNumber gives for no date.
    for (qint32 day : {0, 1, 3, -1, 2994627})
        EXPECT_FALSE(dateOfDayNumber(day).isValid()) << day;
    for (const QDate& date : {QDate(), QDate(1800, 12, 31), QDate(10000, 1, 1)})
        EXPECT_EQ(dayNumber(date), 0) << date.toString().toStdString();
}

TEST(DayNumberTest, TodayIsTheDayNumberOfTheCurrentDate)
{
    EXPECT_EQ(dateOfDayNumber(todayDayNumber()), QDate::currentDate());
}
