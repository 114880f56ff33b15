/*
 * Checks how a log row's deadline is turned into a state, a colour and an icon. A handled row, or
 * one without a deadline, is normal whatever the date; otherwise the days left are held against
 * the warning period. The icon depends on the two dates alone, not on today.
 */
#include "property/core/LogRows.h"

#include <gtest/gtest.h>

using namespace eira;
using platform::RowColour;
using property::LogDeadline;

TEST(LogDeadlineTest, ColourByDeadlineAndWarningPeriod)
{
    // A fixed day number keeps the result independent of the clock.
    const qint32 today = 80000;
    struct Case {
        qint32 handled, deadline;
        int warning;
        LogDeadline state;
        int icon;
    } cases[] = {
        {0, today - 1, 7, LogDeadline::Overdue, 2}, // yesterday
        {0, today, 7, LogDeadline::DueSoon, 2},     // today is not past it
        {0, today + 5, 7, LogDeadline::DueSoon, 2},
        {0, today + 7, 7, LogDeadline::Normal, 2}, // exactly the warning period ahead
        {0, today + 5, 0, LogDeadline::Normal, 2},
        {today - 3, today - 1, 7, LogDeadline::Normal, 1}, // handled
        {0, 0, 7, LogDeadline::Normal, 0},                 // no deadline
        {0, today - 1, 30, LogDeadline::Overdue, 2},
        {0, today, 30, LogDeadline::DueSoon, 2}, // today is inside the warning period
        {0, today + 10, 30, LogDeadline::DueSoon, 2},
        {0, today + 30, 30, LogDeadline::Normal, 2},
        {today, today - 1, 30, LogDeadline::Normal, 1}, // handled
        {0, 0, 30, LogDeadline::Normal, 0},
        {today, 0, 30, LogDeadline::Normal, 1},
    };
    // A deadline 5 days ahead is inside a warning period of 7, but one exactly 7 days ahead is
    // not. The functions take the deadline before the handled date, the reverse of the struct.
    for (const Case& c : cases) {
        EXPECT_EQ(property::logDeadline(c.deadline, c.handled, today, c.warning), c.state)
            << c.deadline - today;
        EXPECT_EQ(property::logDeadlineIcon(c.deadline, c.handled), c.icon);
    }
    EXPECT_EQ(property::logDeadlineColour(LogDeadline::Overdue), RowColour::Red);
    EXPECT_EQ(property::logDeadlineColour(LogDeadline::DueSoon), RowColour::Yellow);
    EXPECT_EQ(property::logDeadlineColour(LogDeadline::Normal), RowColour::Default);
    // No attachment, one, and several are the three cases, so 2 and 5 share an icon.
    EXPECT_EQ(property::logAttachmentIcon(0), 0);
    EXPECT_EQ(property::logAttachmentIcon(1), 3);
    EXPECT_EQ(property::logAttachmentIcon(2), 4);
    EXPECT_EQ(property::logAttachmentIcon(5), 4);
}
