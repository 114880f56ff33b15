#include "lease/core/Husleie.h"
#include "lease/core/LeaseDates.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/Leases.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <initializer_list>

using namespace eira;
using namespace eira::lease;
using data::Record;

class RentRulesTest : public test::DataFixture {
protected:
    Record record(data::TableRef table) { return Record(layer->file(table).table()); }
};

// The yearly amounts of a lease, a lease object and an instalment stand in fields of the same names; the
// rent is the owner's share of them, the total adds the tenant's FDV cost.
TEST_F(RentRulesTest, RentIsCapitalAndOwnersFdvAndTheTotalAddsTheTenantsFdv)
{
    const struct {
        qint64 capital, owners, tenants;
        qint64 rent, total;
    } cases[] = {
        {100000, 26400, 12600, 126400, 139000},
        {0, 0, 5000, 0, 5000},
        {-1200, 200, 0, -1000, -1000},                                // a credit lowers the rent as it stands
        {2147483647, 2147483647, 2147483647, 4294967294, 6442450941}, // no 32-bit overflow
    };
    for (const auto& c : cases) {
        const auto filled = [this, &c](data::TableRef table, data::FieldRef capital, data::FieldRef owners,
                                       data::FieldRef tenants) {
            Record r = record(table);
            r.set(capital, c.capital);
            r.set(owners, c.owners);
            r.set(tenants, c.tenants);
            return r;
        };
        const Record a = filled(Tables::Leieavtale, L_A::KAPITALKOSTNAD, L_A::EIERS_FDV_KOSTNADER,
                                L_A::LEIETAKERS_FDV_KOSTNADER);
        EXPECT_EQ(leaseYearlyRent(a), c.rent) << c.capital;
        EXPECT_EQ(leaseYearlyTotal(a), c.total) << c.capital;
        const Record o = filled(Tables::Leieavtale_bygning, L_B::KAPITALKOSTNAD, L_B::EIERS_FDV_KOSTNADER,
                                L_B::LEIETAKERS_FDV_KOSTNADER);
        EXPECT_EQ(leaseObjectRent(o), c.rent) << c.capital;
        EXPECT_EQ(leaseObjectTotal(o), c.total) << c.capital;
        const Record h = filled(Tables::Husleie, H_L::KAPITALKOSTNAD, H_L::EIERS_FDV_KOSTNADER,
                                H_L::LEIETAKERS_FDV_KOSTNADER);
        EXPECT_EQ(instalmentTotal(h), c.total) << c.capital;
    }
}

// The sums under the rent list add each cost and the whole of each instalment, a credit and amounts beyond
// 32 bits included.
TEST_F(RentRulesTest, InstalmentTotalsAddEachCostAndEachInstalmentsWhole)
{
    const qint64 rows[][3] = {{100000, 26400, 12600}, {-1200, 200, 0}, {2147483647, 2147483647, 2147483647}};
    InstalmentTotals t;
    for (const auto& r : rows) {
        Record h = record(Tables::Husleie);
        h.set(H_L::KAPITALKOSTNAD, r[0]);
        h.set(H_L::EIERS_FDV_KOSTNADER, r[1]);
        h.set(H_L::LEIETAKERS_FDV_KOSTNADER, r[2]);
        t.add(h);
    }
    EXPECT_EQ(t.capital, 2147582447);
    EXPECT_EQ(t.ownersFdv, 2147510247);
    EXPECT_EQ(t.tenantsFdv, 2147496247);
    EXPECT_EQ(t.total, 6442588941);
}

// The two counts of a lease's payments differ only where a blank term date stands before a filled one.
TEST_F(RentRulesTest, InstalmentsStopAtTheFirstBlankTermDateWhileFilledPaymentsCountEveryDate)
{
    const struct {
        const char* what;
        const char* monthly;
        std::initializer_list<const char*> dates;
        int instalments;
        int filled;
    } cases[] = {
        {"monthly, term dates aside", "15", {"01.01", "01.07"}, 12, 12},
        {"a blank monthly day", "  ", {"01.01", "01.04", "01.07", "01.10"}, 4, 4},
        {"all six", "", {"01.01", "01.03", "01.05", "01.07", "01.09", "01.11"}, 6, 6},
        {"a blank between two dates", "", {"01.01", "", "01.07"}, 1, 2},
        {"a blank first", "", {"", "01.04", "01.10"}, 0, 2},
        {"a blank entry of spaces", "", {"01.01", "     ", "01.07"}, 1, 2},
        {"none", "", {}, 0, 0},
    };
    for (const auto& c : cases) {
        Record a = record(Tables::Leieavtale);
        a.set(L_A::BETALINGSDATO, c.monthly);
        int i = 0;
        for (const char* d : c.dates)
            a.set(L_A::BETALINGSDATO_ARRAY, d, ++i);
        EXPECT_EQ(instalmentsPerYear(a), c.instalments) << c.what;
        EXPECT_EQ(filledPaymentsPerYear(a), c.filled) << c.what;
    }
}

TEST_F(RentRulesTest, PaymentRangeIncludesBothBoundsAndAZeroBoundIsOpen)
{
    const auto day = [](int m, int d) { return platform::dayNumber(QDate(2026, m, d)); };
    const struct {
        qint32 paid, from, to;
        bool in;
    } cases[] = {
        {day(3, 1), day(3, 1), day(3, 31), true},
        {day(3, 31), day(3, 1), day(3, 31), true},
        {day(2, 28), day(3, 1), day(3, 31), false},
        {day(4, 1), day(3, 1), day(3, 31), false},
        {day(1, 1), 0, day(3, 31), true},
        {day(12, 31), day(3, 1), 0, true},
        {day(2, 28), day(3, 1), 0, false},
        {day(6, 1), 0, 0, true},
        {0, day(3, 1), 0, false}, // an instalment without a date lies before every date
    };
    for (const auto& c : cases) {
        Record h = record(Tables::Husleie);
        h.set(H_L::BETALINGSDATO, c.paid);
        EXPECT_EQ(inPaymentRange(h, c.from, c.to), c.in) << c.paid << " in " << c.from << "-" << c.to;
    }
}
