/*
 * Checks which period a report gives a lease in the year 2024, and what share of the year that
 * makes. A table of cases varies the status, the dates and the choice of the whole year; a single
 * loop turns each into lease terms and compares the first day, the last day and the share.
 */
#include "reports/core/ReportPeriod.h"

#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace eira;

namespace {

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

struct PeriodCase {
    const char* what;
    const char* status;
    qint32 avtaledato;
    qint32 sluttdato;
    bool wholeYear;
    qint32 from;
    qint32 to;
    const char* share;
};

TEST(ReportPeriodTest, PeriodAndShareOfTheYear)
{
    // Months count whole in the share: from 15 March it is 10 / 12 = 0,83, and up to 10 February 2
    // / 12 = 0,17. Without the whole year, the period keeps a start in an earlier year, but the
    // share counts only the months of 2024. With it, an end date cuts the period short only for
    // "Oppsigelse" and "Avsluttet"; blanks after the status don't matter, its case does.
    const PeriodCase cases[] = {
        {"a March start running on", "Løpende", day(2024, 3, 15), 0, false, day(2024, 3, 15),
         day(2024, 12, 31), "0,83"},
        {"an ended lease beside it", "Avsluttet", day(2023, 5, 1), day(2024, 6, 30), false, day(2023, 5, 1),
         day(2024, 6, 30), "0,50"},
        {"started in an earlier year, open end", "Løpende", day(2019, 9, 1), 0, false, day(2019, 9, 1),
         day(2024, 12, 31), "1,00"},
        {"open end, whole year", "Løpende", day(2024, 3, 15), 0, true, day(2024, 1, 1), day(2024, 12, 31),
         "1,00"},
        {"running with an end date, whole year", "Aktiv", day(2022, 1, 1), day(2024, 4, 30), true,
         day(2024, 1, 1), day(2024, 12, 31), "1,00"},
        {"notice given, whole year", "Oppsigelse", day(2020, 1, 1), day(2024, 9, 30), true, day(2024, 1, 1),
         day(2024, 9, 30), "0,75"},
        {"ended, whole year", "Avsluttet  ", day(2020, 1, 1), day(2024, 2, 10), true, day(2024, 1, 1),
         day(2024, 2, 10), "0,17"},
        {"notice without an end date, whole year", "Oppsigelse", day(2020, 1, 1), 0, true, day(2024, 1, 1),
         day(2024, 12, 31), "1,00"},
        {"status compared with its case", "avsluttet", day(2020, 1, 1), day(2024, 2, 10), true,
         day(2024, 1, 1), day(2024, 12, 31), "1,00"},
        {"ends before the month it starts", "Avsluttet", day(2024, 8, 1), day(2024, 5, 31), false,
         day(2024, 8, 1), day(2024, 5, 31), "0,00"},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.what);
        lease::LeaseTerms terms;
        terms.status = QString::fromUtf8(c.status);
        terms.startDate = c.avtaledato;
        terms.endDate = c.sluttdato;
        const reports::ReportPeriod p = reports::reportPeriod(terms, u"2024", c.wholeYear);
        EXPECT_EQ(p.from, c.from);
        EXPECT_EQ(p.to, c.to);
        // Compared as text, which fixes the two decimals as well as the value.
        EXPECT_EQ(p.share.toText(u','), QString::fromLatin1(c.share));
    }
}

} // namespace
