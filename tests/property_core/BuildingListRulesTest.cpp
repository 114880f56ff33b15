/*
 * Pins the rules that turn stored values into colours, icon numbers, totals and labels for the
 * property lists. Apart from tenantBuildings they are tested as plain functions, with today passed
 * in where a date matters, and the cases are chosen to show on which side of a limit a value
 * falls. The room toggles take a RoomFlags and give back a changed one, which can be fed into the
 * next toggle. The last test needs stored lease rows instead: the fixture's add puts them into the
 * layer that tenantBuildings then reads.
 */
#include "property/core/BuildingListRules.h"
#include "property/core/TenantBuildings.h"

#include "PropertyFixture.h"

#include <gtest/gtest.h>

using namespace eira::property;
using eira::lease::LetShare;

namespace {

// Today as a fixed day number, so the limits below are counted in days from it and do not depend
// on the clock.
constexpr qint32 kToday = 80000;

} // namespace

TEST(BuildingListRulesTest, AreaTotalTakesTheGrossElseTheUsableTotal)
{
    // The gross total is used as soon as it is not 0, so 150 beats 999. The usable total needs a
    // gross of 0 and a value of its own, and only then does the label change.
    const struct {
        double gross, usable, value;
        const char* label;
    } cases[] = {
        {150, 999, 150, "Sum:"},
        {0, 100, 100, "Sum bruksareal:"},
        {0, 0, 0, "Sum:"},
        {-5, 0, -5, "Sum:"}, // a negative gross total is still a total
    };
    for (const auto& c : cases) {
        const AreaTotal t = buildingAreaTotal(c.gross, c.usable);
        EXPECT_EQ(t.value, c.value) << c.gross << "/" << c.usable;
        EXPECT_EQ(t.label, QString::fromUtf8(c.label)) << c.gross << "/" << c.usable;
    }
    // Rows count from 0, so the second row is the first alternate one.
    EXPECT_FALSE(alternateRow(0));
    EXPECT_TRUE(alternateRow(1));
    EXPECT_FALSE(alternateRow(2));
}

TEST(BuildingListRulesTest, LeaseObjectColourByEndNoticeAndWarningPeriods)
{
    // An ended status or a past end date gives red. Otherwise the days left are held against the
    // notice period and then against notice plus warning: 45 days is outside one month's notice,
    // here 30 days, but inside the 60 days with the warning added, hence yellow.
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
    // A text that is neither Innleie nor Utleie Internt falls back to the icon of Utleie.
    EXPECT_EQ(leaseObjectTypeIcon(u""), 4);
}

TEST(BuildingListRulesTest, LeaseObjectSharesAndTheirBlankWithoutRentableArea)
{
    LeaseObjectTotals t;
    t.leased = 500;
    t.leasedVat = 300;
    t.leasedNoVat = 200;
    t.capital = 1000;
    t.ownersFdv = 200;
    t.tenantsFdv = 30;
    // 500 leased of 1000 is 50 percent, and the VAT split of 300 and 200 gives 30 and 20 percent
    // of the same whole. The rent is the three costs added: 1000 + 200 + 30.
    const LeaseObjectShares s = leaseObjectShares(t, 1000);
    EXPECT_EQ(s.notLeased, 500);
    EXPECT_EQ(s.leasedShare, 50);
    EXPECT_EQ(s.notLeasedShare, 50);
    EXPECT_EQ(s.vatShare, 30);
    EXPECT_EQ(s.noVatShare, 20);
    EXPECT_EQ(s.rent, 1230);

    // Without rentable area there is nothing to divide by, so the four shares test as false. The
    // area not leased still comes out, as 0 - 500, and the rent does not depend on the area.
    const LeaseObjectShares none = leaseObjectShares(t, 0);
    EXPECT_EQ(none.notLeased, -500);
    EXPECT_FALSE(none.leasedShare || none.vatShare || none.noVatShare || none.notLeasedShare);
    EXPECT_EQ(none.rent, 1230);
}

TEST(BuildingListRulesTest, DeadlineColoursOfAgreementsLogAndOrders)
{
    // Both rules turn red within the warning period and yellow within twice that, but the service
    // agreement excludes the limit itself. With a warning of 30, a date 60 days off is already
    // default for the agreement and still yellow for the order.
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

    // A handled entry has no colour even when its deadline has passed. The icon looks at the same
    // two dates: handled gives 1, an open deadline 2 and neither 0. The warning limit is
    // exclusive, so 30 days off with a warning of 30 is still default.
    const struct {
        qint32 frist, behandlet;
        RowColour colour;
        int deadlineIcon;
    } log[] = {
        {kToday - 1, 0, RowColour::Red, 2}, // yesterday, not handled
        {kToday, 0, RowColour::Yellow, 2},  // today is inside the warning period
        {kToday + 10, 0, RowColour::Yellow, 2},
        {kToday + 30, 0, RowColour::Default, 2},
        {kToday - 1, kToday, RowColour::Default, 1}, // handled
        {0, 0, RowColour::Default, 0},
        {0, kToday, RowColour::Default, 1},
    };
    for (const auto& c : log) {
        EXPECT_EQ(logColour(kToday, c.frist, c.behandlet, 30), c.colour) << c.frist - kToday;
        EXPECT_EQ(logDeadlineIcon(c.frist, c.behandlet), c.deadlineIcon) << c.frist - kToday;
    }
    EXPECT_EQ(logAttachmentIcon(0), 0);
    EXPECT_EQ(logAttachmentIcon(1), 3);
    EXPECT_EQ(logAttachmentIcon(2), 4);

    // With 0 as the third argument, a deadline 5 days off gives 2, while one 90 days off or none
    // at all gives 0. A date there gives 1, however far off the deadline is.
    EXPECT_EQ(orderIcon(kToday, kToday + 5, 0, 30), 2);
    EXPECT_EQ(orderIcon(kToday, kToday + 90, kToday, 30), 1);
    EXPECT_EQ(orderIcon(kToday, kToday + 90, 0, 30), 0);
    EXPECT_EQ(orderIcon(kToday, 0, 0, 30), 0);
}

TEST(BuildingListRulesTest, RoomIconsByFlagsAndLetShare)
{
    RoomFlags free;
    RoomFlags notRentable;
    notRentable.ikkeUtleibart = true;
    RoomFlags outsideNet;
    outsideNet.ikkeNettoAreal = true;
    RoomFlags common;
    common.fellesrom = true;
    // The share picks the let icon: 5 for nothing let, 8 for partly, 6 for whole and 7 for more
    // than whole. A room that is not rentable or lies outside the net area gets 1 instead and is
    // not free, though its share is below 100. A common room keeps the icon of its share and still
    // counts as free.
    const struct {
        RoomFlags room;
        double share;
        int let, kind;
        bool free;
    } cases[] = {
        {free, 0, 5, 0, true},
        {free, 60, 8, 0, true},
        {free, 100, 6, 0, false},
        {free, 33.4 + 33.3 + 33.3, 6, 0, false}, // whole by the shared tolerance
        {free, 99.97, 6, 0, false},
        {free, 99.9, 8, 0, true},
        {free, 140, 7, 0, false},
        {notRentable, 0, 1, 12, false},
        {outsideNet, 50, 1, 4, false},
        {common, 0, 5, 2, true},
    };
    for (const auto& c : cases) {
        // A new LetShare for each case keeps one case's share out of the next. Its tolerance takes
        // 99.97 as whole but not 99.9, so the rounding error of a sum like 33.4 + 33.3 + 33.3 does
        // no harm.
        LetShare share;
        share.add(c.share);
        EXPECT_EQ(roomLetIcon(c.room, share), c.let) << c.share;
        EXPECT_EQ(roomKindIcon(c.room), c.kind) << c.share;
        EXPECT_EQ(roomIsFree(c.room, share), c.free) << c.share;
    }
    RoomFlags heated;
    heated.oppvarmet = true;
    heated.kjoling = true;
    RoomFlags cooled;
    cooled.kjoling = true;
    // Heating and cooling together have an icon of their own, 13, while cooling alone gives 3.
    EXPECT_EQ(roomHeatingIcon(heated), 13);
    EXPECT_EQ(roomHeatingIcon(cooled), 3);
    EXPECT_EQ(roomHeatingIcon(free), 0);
    // The room's 25 counts as 0 once it is outside the net area.
    EXPECT_EQ(roomRentableNet(outsideNet, 25), 0);
    EXPECT_EQ(roomRentableNet(free, 25), 25);
}

TEST(BuildingListRulesTest, RoomTogglesChangeTheFlagsTheyOwn)
{
    RoomFlags room;
    room.oppvarmet = true;
    room.oppvarmingsMaate = QStringLiteral("Fjernvarme");
    room.fellesrom = true;

    // "utleibart" on a rentable heated common room, then again.
    const RoomFlags off = toggleRentable(room);
    // One toggle changes five fields: the room also leaves the net area and loses its heating,
    // heating method and common room mark.
    EXPECT_TRUE(off.ikkeUtleibart);
    EXPECT_TRUE(off.ikkeNettoAreal);
    EXPECT_FALSE(off.oppvarmet);
    EXPECT_TRUE(off.oppvarmingsMaate.isEmpty());
    EXPECT_FALSE(off.fellesrom);
    // Two toggles do not restore the room. It was inside the net area before the first and is
    // outside it after the second, so a caller cannot use the toggle as an undo.
    const RoomFlags on = toggleRentable(off);
    EXPECT_FALSE(on.ikkeUtleibart);
    EXPECT_TRUE(on.ikkeNettoAreal); // stays outside the net area

    // "nettoareal": refused for a room that is not rentable.
    EXPECT_FALSE(toggleNetArea(off));
    const auto out = toggleNetArea(room);
    // The result is empty when the toggle is refused, so it is checked fatally before it is read.
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->ikkeNettoAreal);
    EXPECT_FALSE(out->fellesrom);
    EXPECT_FALSE(toggleNetArea(*out)->ikkeNettoAreal);

    // "oppvarmet".
    const RoomFlags cold = toggleHeated(room);
    // The method goes with the heating, so an unheated room keeps no text about how it is heated.
    EXPECT_FALSE(cold.oppvarmet);
    EXPECT_TRUE(cold.oppvarmingsMaate.isEmpty());
    EXPECT_TRUE(toggleHeated(cold).oppvarmet);
}

TEST(BuildingListRulesTest, StatusColoursAndStateIcons)
{
    EXPECT_EQ(leaseStatusColour(u"Tilbud"), RowColour::Yellow);
    EXPECT_EQ(leaseStatusColour(u"Avsluttet"), RowColour::Red);
    EXPECT_EQ(leaseStatusColour(u"Oppsigelse"), RowColour::LightRed);
    EXPECT_EQ(leaseStatusColour(u"Løpende"), RowColour::Green);
    EXPECT_EQ(leaseStatusColour(u"Annet"), RowColour::Default);
    EXPECT_EQ(roomLeaseTypeIcon(u"Innleie"), 1);
    EXPECT_EQ(roomLeaseTypeIcon(u"Utleie Internt"), 3);
    EXPECT_EQ(roomLeaseTypeIcon(u"Utleie"), 2);

    const int priorities[] = {0, 1, 2, 3, 4};
    // Priorities 1 to 3 have a colour of their own, and 0 and 4 on either side of them fall back
    // to default.
    const RowColour colours[] = {RowColour::Default, RowColour::LightRed, RowColour::LightYellow,
                                 RowColour::LightGreen, RowColour::Default};
    for (size_t i = 0; i < std::size(priorities); ++i)
        EXPECT_EQ(conditionColour(priorities[i]), colours[i]) << priorities[i];

    // The first date that is set decides, and 1 simply means set. {0, 0, 1, 1} is settled by the
    // third date: 2 for a condition and 1 for a measure. With the last date alone or no date at
    // all a measure shows 3 both times, while a condition tells the two apart with 1 and 4.
    const struct {
        StateDates d;
        int condition, measure;
    } states[] = {
        {{1, 1, 1, 1}, 3, 2}, {{0, 1, 1, 1}, 5, 4}, {{0, 0, 1, 1}, 2, 1},
        {{0, 0, 0, 1}, 1, 3}, {{0, 0, 0, 0}, 4, 3},
    };
    for (const auto& s : states) {
        EXPECT_EQ(conditionStateIcon(s.d), s.condition);
        EXPECT_EQ(measureStateIcon(s.d), s.measure);
    }
}

TEST(BuildingListRulesTest, DroppedFileNamesAndDrawingCategories)
{
    // The title is what follows the last slash or backslash, cut at its first dot: D:\a.b/c.d.e
    // leaves c.d.e and then c. Dots in directory names therefore do not count. A dot in first
    // place does not cut either, or .skjult would end up empty.
    const struct {
        const char* path;
        const char* title;
    } names[] = {
        {"C:\\Dok\\Plan 1.etasje.pdf", "Plan 1"},
        {"/srv/dok/tegning.dwg", "tegning"},
        {"/srv/dok/README", "README"},
        {"README", "README"},
        {"C:\\Dok\\.skjult", ".skjult"},
        {"C:\\Dok\\mappe.d\\fil", "fil"},
        {"C:\\Dok\\Skjøte.2001.pdf", "Skjøte"},
        {"Kontrakt.pdf", "Kontrakt"},
        {"D:\\a.b/c.d.e", "c"},
        {"/home/eva/A-101.plan.dwg", "A-101"},
        {"/srv/dok\\blandet/Fasade.sør.jpeg", "Fasade"},
    };
    for (const auto& n : names)
        EXPECT_EQ(droppedFileTitle(QString::fromUtf8(n.path)), QString::fromUtf8(n.title)) << n.path;
    // Alle and a blank text do not name a category, so both give an empty one.
    EXPECT_EQ(newDrawingCategory(u"Plan"), QStringLiteral("Plan"));
    EXPECT_EQ(newDrawingCategory(u"Alle"), QString());
    EXPECT_EQ(newDrawingCategory(u"  "), QString());

    EXPECT_EQ(reportCategory(u"Bygninger"), QStringLiteral("B"));
    EXPECT_EQ(reportCategory(u"Leieobjekter"), QStringLiteral("L"));
    EXPECT_EQ(reportCategory(u"FDV-objekt"), QStringLiteral("F"));
    EXPECT_EQ(reportCategory(u"Tiltak"), QStringLiteral("T"));
    // Rom gets A, not a letter taken from its own name.
    EXPECT_EQ(reportCategory(u"Rom"), QStringLiteral("A"));
}

class TenantBuildingsTest : public eira::test::PropertyFixture {};

TEST_F(TenantBuildingsTest, TheListCountsAnyLeaseObjectTheSelectionOnlyWholeBuildings)
{
    // An agreement is identified by year and number, and the building rows below refer to it by
    // the same two values.
    add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                             {L_A::AVTALE_NR, 1},
                             {L_A::LEIETAKER_NR, "T1"},
                             {L_A::AVTALE_STATUS, "Avsluttet"}});
    add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 2}, {L_A::LEIETAKER_NR, "T1"}});
    add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 3}, {L_A::LEIETAKER_NR, "T2"}});
    // A row without DEL stands for the whole building. T1 thus has building 100 through both
    // agreements 1 and 2, but only part A of building 200.
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "      100"}});
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 2}, {L_B::BYGNING_NR, "      200"}, {L_B::DEL, "A"}});
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 2}, {L_B::BYGNING_NR, "      100"}});
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 3}, {L_B::BYGNING_NR, "      300"}});

    // Building 100 is listed once, although two agreements lead to it.
    EXPECT_EQ(tenantBuildings(*layer, "T1", TenantTest::AnyLeaseObject),
              QStringList({"      100", "      200"}));
    // Building 200 drops out here, because its row names a part.
    EXPECT_EQ(tenantBuildings(*layer, "T1", TenantTest::WholeBuilding), QStringList({"      100"}));
    EXPECT_EQ(tenantBuildings(*layer, "T2", TenantTest::AnyLeaseObject), QStringList({"      300"}));
    // An unknown tenant and an empty tenant number both give an empty list.
    EXPECT_TRUE(tenantBuildings(*layer, "T9", TenantTest::AnyLeaseObject).isEmpty());
    EXPECT_TRUE(tenantBuildings(*layer, "", TenantTest::AnyLeaseObject).isEmpty());
}
