/*
 * Checks how register rows are coloured, given icons and summed. The colour and icon functions
 * work on plain numbers and dates, so no stored data is needed; only the cost test builds records,
 * from the catalogue's table definition. The deadline cases sit on both sides of each bound, so a
 * change between "under" and "at most" makes a case fail.
 */
#include "fdv/core/Conditions.h"
#include "fdv/core/CostTotal.h"
#include "fdv/core/Measures.h"
#include "fdv/core/Orders.h"
#include "fdv/core/ServiceAgreements.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using namespace eira::fdv;
using eira::platform::RowColour;

namespace {

// Any fixed day well above 100 would do, as the deadlines are given relative to it.
constexpr qint32 kToday = 80000;

} // namespace

// The two rules differ only at the bounds. With a warning of 30 days an agreement is red under 30
// and yellow under 60, while an order is red up to and including 30 and yellow up to and including
// 60. A passed deadline is red even with a warning of 0.
TEST(FdvRowsTest, DeadlineColoursOfAgreementsAndOrders)
{
    const struct {
        qint32 date;
        int warning;
        RowColour service, order;
    } deadlines[] = {
        {kToday + 10, 30, RowColour::Red, RowColour::Red},
        {kToday + 30, 30, RowColour::Yellow, RowColour::Red}, // the order's bound is inclusive
        {kToday + 59, 30, RowColour::Yellow, RowColour::Yellow},
        {kToday + 60, 30, RowColour::Default, RowColour::Yellow},
        {kToday + 61, 30, RowColour::Default, RowColour::Default},
        {kToday - 100, 0, RowColour::Red, RowColour::Red},
        {0, 30, RowColour::Default, RowColour::Default}, // no end date or deadline is no deadline
    };
    for (const auto& c : deadlines) {
        EXPECT_EQ(serviceAgreementColour(kToday, c.date, c.warning), c.service) << c.date - kToday;
        EXPECT_EQ(orderColour(kToday, c.date, c.warning), c.order) << c.date - kToday;
    }

    // The third argument is a date, 0 when unset. With a deadline 90 days off it turns the icon
    // from 0 to 1.
    EXPECT_EQ(orderIcon(kToday, kToday + 5, 0, 30), 2);
    EXPECT_EQ(orderIcon(kToday, kToday + 90, kToday, 30), 1);
    EXPECT_EQ(orderIcon(kToday, kToday + 90, 0, 30), 0);
    EXPECT_EQ(orderIcon(kToday, 0, 0, 30), 0);
}

TEST(FdvRowsTest, PriorityColoursAndStateIcons)
{
    const int priorities[] = {0, 1, 2, 3, 4};
    const RowColour colours[] = {RowColour::Default, RowColour::LightRed, RowColour::LightYellow,
                                 RowColour::LightGreen, RowColour::Default};
    for (size_t i = 0; i < std::size(priorities); ++i)
        EXPECT_EQ(conditionColour(priorities[i]), colours[i]) << priorities[i];

    // The first date set, read from the left, decides. The condition icon tells the last date
    // alone (1) from no date at all (4), while the other two icons treat those states alike.
    const struct {
        StateDates d;
        int condition, measure;
        const char* progress; // the lease list's four icons: a closed condition with no other date is red
    } states[] = {
        {{1, 1, 1, 1}, 3, 2, "~PointGreen.ico"}, {{0, 1, 1, 1}, 5, 4, "~PointYellow.ico"},
        {{0, 0, 1, 1}, 2, 1, "~PointBlue.ico"},  {{0, 0, 0, 1}, 1, 3, "~PointRed.ico"},
        {{0, 0, 0, 0}, 4, 3, "~PointRed.ico"},
    };
    for (const auto& s : states) {
        EXPECT_EQ(conditionStateIcon(s.d), s.condition);
        EXPECT_EQ(measureStateIcon(s.d), s.measure);
        // Icon numbers start at 1 and the list at 0, hence the subtraction.
        EXPECT_EQ(kConditionProgressIcons.value(conditionProgressIcon(s.d) - 1), QLatin1String(s.progress));
    }
}

// The sum has to be wider than a 32-bit field: two costs of 2000000000 fit one by one, but their
// total is past 2147483647.
TEST(FdvRowsTest, CostTotalsSumTheShownRowsBeyondTheFieldsOwnRange)
{
    const struct {
        std::vector<qint64> costs;
        qint64 whole;
    } cases[] = {
        {{}, 0},
        {{1250}, 1250},
        {{100, -40}, 60},                         // a credit subtracts
        {{2000000000, 2000000000}, 4000000000LL}, // beyond the whole-number field itself
        {{-2147483647, -2147483647}, -4294967294LL},
    };
    for (const auto& c : cases) {
        CostTotal total;
        for (qint64 cost : c.costs) {
            eira::data::Record r(eira::data::Catalogue::instance().table(Tables::Tilstand.id));
            r.set(TIS::OVERSLAG_KOSTNADER, cost);
            total.add(r, TIS::OVERSLAG_KOSTNADER);
        }
        EXPECT_EQ(total.whole(), c.whole) << c.costs.size();
    }
}
