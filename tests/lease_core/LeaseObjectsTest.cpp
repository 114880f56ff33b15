/*
 * Checks the plain rules behind the lists of lease objects and leases: row colours, type icons,
 * shares of the rentable area and sums of cost and area. LeaseObjectTotals gathers its sums record
 * by record through add, and leaseObjectShares turns them into percentages and a rent, so the two
 * tests on them cover one path from row to figure. Nothing is stored; the records are built in
 * memory.
 */
#include "lease/core/LeaseObjects.h"
#include "lease/core/Leases.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"

#include <gtest/gtest.h>

using namespace eira::lease;
using eira::platform::RowColour;

namespace {

// The ends below are offsets from this day number. It lies far from 0 because an end of 0 means an
// open-ended lease.
constexpr qint32 kToday = 80000;

} // namespace

TEST(LeaseObjectsTest, LeaseObjectColourByEndNoticeAndWarningPeriods)
{
    // An ended status gives red whatever the date. Otherwise the distance to the end decides: at
    // 45 days with one month's notice and 30 days' warning the end is past the notice but within
    // both together, hence yellow.
    const struct {
        qint32 end;
        const char* status;
        int noticeMonths, warning;
        RowColour colour;
    } cases[] = {
        {kToday + 20, "Løpende", 1, 30, RowColour::Orange},   // inside one month's notice
        {kToday + 45, "Løpende", 1, 30, RowColour::Yellow},   // notice plus warning
        {kToday + 365, "Løpende", 1, 30, RowColour::Default}, // far off
        {kToday - 1, "Løpende", 1, 30, RowColour::Red},       // past its end
        {kToday + 365, "Avsluttet", 1, 30, RowColour::Red},   // ended by its status
        {kToday, "Løpende", 0, 0, RowColour::Default},        // ends today: not yet past
        {kToday + 30, "Løpende", 1, 0, RowColour::Default},   // the notice starts today, not yet inside
        {kToday + 29, "Løpende", 1, 0, RowColour::Orange},
        {0, "Løpende", 3, 30, RowColour::Default}, // open-ended: runs on
        {0, "Avsluttet", 3, 30, RowColour::Red},   // open-ended but ended
        {0, "", 0, 0, RowColour::Default},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leaseObjectColour({kToday, c.end, QString::fromUtf8(c.status), c.noticeMonths, c.warning}),
                  c.colour)
            << c.end - kToday << " " << c.status;
    EXPECT_EQ(leaseObjectTypeIcon(u"Innleie"), 3);
    EXPECT_EQ(leaseObjectTypeIcon(u"Utleie Internt"), 5);
    EXPECT_EQ(leaseObjectTypeIcon(u"Utleie"), 4);
    // An empty type gets the same icon as "Utleie".
    EXPECT_EQ(leaseObjectTypeIcon(u""), 4);
}

TEST(LeaseObjectsTest, LeaseObjectSharesAndTheirBlankWithoutRentableArea)
{
    LeaseObjectTotals t;
    t.leased = 500;
    t.leasedVat = 300;
    t.leasedNoVat = 200;
    t.capital = 1000;
    t.ownersFdv = 200;
    t.tenantsFdv = 30;
    // 500 of 1000 is 50 %, 300 is 30 % and 200 is 20 %; the rent is 1000 + 200 + 30.
    const LeaseObjectShares s = leaseObjectShares(t, 1000);
    EXPECT_EQ(s.notLeased, 500);
    EXPECT_EQ(s.leasedShare, 50);
    EXPECT_EQ(s.notLeasedShare, 50);
    EXPECT_EQ(s.vatShare, 30);
    EXPECT_EQ(s.noVatShare, 20);
    EXPECT_EQ(s.rent, 1230);

    // Without a rentable area there is nothing to divide by, so the shares are blank rather than
    // 0. The difference, 0 - 500, and the rent need no division and are still given.
    const LeaseObjectShares none = leaseObjectShares(t, 0);
    EXPECT_EQ(none.notLeased, -500);
    EXPECT_FALSE(none.leasedShare || none.vatShare || none.noVatShare || none.notLeasedShare);
    EXPECT_EQ(none.rent, 1230);
}

TEST(LeaseObjectsTest, TotalsCountEveryObjectAndSplitTheAreaByTheTenantsVat)
{
    const struct {
        double area;
        qint64 capital, ownersFdv, tenantsFdv;
        bool vat;
    } objects[] = {
        {120.5, 1000, 200, 30, true},
        {79.5, 500, 0, 0, false},
        {0, 0, 0, 45, true},      // costs without an area still count
        {-20, -100, 0, 0, false}, // a correction row subtracts
    };
    LeaseObjectTotals t;
    for (const auto& o : objects) {
        eira::data::Record r(eira::data::Catalogue::instance().table(Tables::Leieavtale_bygning.id));
        r.set(L_B::LEIET_AREAL, o.area);
        r.set(L_B::KAPITALKOSTNAD, o.capital);
        r.set(L_B::EIERS_FDV_KOSTNADER, o.ownersFdv);
        r.set(L_B::LEIETAKERS_FDV_KOSTNADER, o.tenantsFdv);
        t.add(r, o.vat);
    }
    // 120.5 + 79.5 - 20 = 180, of which 79.5 - 20 = 59.5 falls to tenants without VAT.
    EXPECT_DOUBLE_EQ(t.leased, 180);
    EXPECT_DOUBLE_EQ(t.leasedVat, 120.5);
    EXPECT_DOUBLE_EQ(t.leasedNoVat, 59.5);
    EXPECT_EQ(t.capital, 1400);
    EXPECT_EQ(t.ownersFdv, 200);
    EXPECT_EQ(t.tenantsFdv, 75);
    // 1400 + 200 + 75; the rent does not depend on the rentable area.
    EXPECT_EQ(leaseObjectShares(t, 0).rent, 1675);
}

TEST(LeasesTest, StatusColoursAndTypeIcons)
{
    EXPECT_EQ(leaseStatusColour(u"Tilbud"), RowColour::Yellow);
    EXPECT_EQ(leaseStatusColour(u"Avsluttet"), RowColour::Red);
    EXPECT_EQ(leaseStatusColour(u"Oppsigelse"), RowColour::LightRed);
    EXPECT_EQ(leaseStatusColour(u"Løpende"), RowColour::Green);
    // A status outside the four above leaves the row uncoloured.
    EXPECT_EQ(leaseStatusColour(u"Annet"), RowColour::Default);
    EXPECT_EQ(leaseTypeIcon(u"Innleie"), 1);
    EXPECT_EQ(leaseTypeIcon(u"Utleie Internt"), 3);
    EXPECT_EQ(leaseTypeIcon(u"Utleie"), 2);
    EXPECT_EQ(kLeaseTypeIcons.size(), 3);
}
