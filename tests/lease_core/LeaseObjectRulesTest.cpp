/*
 * Tests the rules that fill in a lease object, the record that ties a building or a part of one to
 * a lease. The functions mostly change the object passed to them, drawing on a lease, a building,
 * an optional part and a VAT percentage. Values build on each other: the building's rate is
 * regulated by index and raised by VAT, then multiplied by the area into a yearly cost. The
 * records live in memory, so no database is needed.
 */
#include "lease/core/LeaseObjects.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"

#include <gtest/gtest.h>

using namespace eira;
using namespace eira::lease;
using data::Record;
using platform::Decimal;

namespace {

Record blank(data::TableRef table)
{
    return Record(data::Catalogue::instance().table(table.id));
}

// Gives an exact decimal, which a double such as 1.15 is not. The text must parse, as the result
// is dereferenced directly.
Decimal dec(const char* text)
{
    return *Decimal::fromText(QString::fromUtf8(text));
}

// A building with a capital rate of 400 at index 100, owners' FDV 200 at 100 and tenants' FDV 50 at 0,
// all under the index type "KPI".
Record building()
{
    Record b = blank(Tables::Bygning);
    b.set(BYG::BYGNING_NR, "        100");
    b.set(BYG::UTLEIBART_AREAL_BRUTTO, 250.0);
    b.set(BYG::BRUTTO_NETTO_LEIE, dec("1.15"));
    b.set(BYG::INDEKS_TYPE, "KPI");
    b.set(BYG::KAPITALKOSTNAD_M2, 400);
    b.set(BYG::KAPITALKOSTNAD_M2_INDEKS, 100.0);
    b.set(BYG::EIERS_FDV_KOSTNAD_M2, 200);
    b.set(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, 100.0);
    // Its index is left unset, so this rate is not regulated: 50 stays 50 before VAT.
    b.set(BYG::LEIETAKERS_FDV_KOSTNAD_M2, 50);
    return b;
}

// A lease at index 110 of "KPI", passing on 80 % of the capital's and 50 % of the owners' FDV change.
Record leaseAt110()
{
    // From index 100 to 110 is a rise of 10 %. With 80 % passed on, the capital rate rises 8 %,
    // from 400 to 432; with 50 % passed on, the owners' FDV rises 5 %, from 200 to 210. The tests
    // below build on these figures.
    Record a = blank(Tables::Leieavtale);
    a.set(L_A::INDEKS_TYPE, "KPI");
    a.set(L_A::INDEKS, 110.0);
    a.set(L_A::REGULERT_ANDEL_KAPITAL, 80);
    a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 50);
    return a;
}

// Carries a building number because no rate is taken for an object without one.
Record object()
{
    Record o = blank(Tables::Leieavtale_bygning);
    o.set(L_B::BYGNING_NR, "        100");
    return o;
}

} // namespace

TEST(LeaseObjectRulesTest, ANewObjectTakesTheWholeOfItsBuilding)
{
    const Record b = building();
    const Record a = leaseAt110();
    for (bool liable : {false, true}) {
        Record o = object();
        EXPECT_TRUE(primeLeaseObject(o, {&a, &b, nullptr, dec("25")}, liable).isEmpty());
        EXPECT_EQ(o.real(L_B::LEIETAKERS_ANDEL), 100);
        EXPECT_EQ(o.real(L_B::BRUTTO_AREAL), 250);
        EXPECT_EQ(o.real(L_B::LEIET_AREAL), 250);
        EXPECT_EQ(o.decimal(L_B::BRUTTO_NETTO), dec("1.15"));
        EXPECT_EQ(o.number(L_B::FELLESKOSTNAD), 1);
        for (CostRate r : kCostRates)
            EXPECT_EQ(o.number(vatFlagField(r)), liable ? 0 : 1);
        // An object for a tenant not liable for VAT gets the flags, and with them 25 % on each
        // rate: 432 becomes 540, 210 becomes 262.5 cut to 262, and 50 becomes 62.5 cut to 62. The
        // flags must be set before the rates are taken, or the raise is missed.
        EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), liable ? 432 : 540);
        EXPECT_EQ(o.number(L_B::EIERS_FDV_KOSTNADER_M2), liable ? 210 : 262);
        EXPECT_EQ(o.number(L_B::LEIETAKERS_FDV_KOSTNADER_M2), liable ? 50 : 62);
    }
    // Without a building (a lease list's "&Ny") the areas and the factor stay 0, and no rate is taken.
    Record o = blank(Tables::Leieavtale_bygning);
    EXPECT_TRUE(primeLeaseObject(o, {&a, nullptr, nullptr, dec("25")}, false).isEmpty());
    EXPECT_EQ(o.real(L_B::BRUTTO_AREAL), 0);
    EXPECT_EQ(o.real(L_B::LEIET_AREAL), 0);
    EXPECT_EQ(o.real(L_B::LEIETAKERS_ANDEL), 100);
    EXPECT_TRUE(o.decimal(L_B::BRUTTO_NETTO).isZero());
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), 0);
}

TEST(LeaseObjectRulesTest, TheCapitalRateIsRegulatedFromTheBuildingsIndexAndRaisedByVat)
{
    const Record a = leaseAt110();
    Record part = blank(Tables::Bygning_del);
    part.set(B_D::KAPITALKOSTNAD_M2, 500);
    // Regulation needs a building index other than 0 and the same index type on lease and
    // building; otherwise the rate stays 400. VAT is added either way, giving 500. A part replaces
    // the rate but not the index: 500 × 1.08 = 540.
    struct Case {
        const char* what;
        double buildingIndex;
        const char* leaseType;
        bool vat;
        bool withPart;
        qint64 rate;
    } cases[] = {
        {"regulated", 100, "KPI", false, false, 432},
        {"regulated, with VAT", 100, "KPI", true, false, 540},
        {"building index 0", 0, "KPI", false, false, 400},
        {"another index type", 100, "BKI", false, false, 400},
        {"another index type, with VAT", 100, "BKI", true, false, 500},
        {"the part's rate by the building's index", 100, "KPI", false, true, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record b = building();
        b.set(BYG::KAPITALKOSTNAD_M2_INDEKS, c.buildingIndex);
        Record l = a;
        l.set(L_A::INDEKS_TYPE, c.leaseType);
        Record o = object();
        o.set(L_B::KAPITALKOSTNAD_REGULERES_MVA, int(c.vat));
        // The result is false here, where a rate is taken, and also below, where none is, so it
        // does not tell whether the object changed.
        EXPECT_FALSE(takeCostRate(CostRate::Capital, o, {&l, &b, c.withPart ? &part : nullptr, dec("25")}));
        EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), c.rate);
    }
    // Nothing is taken while the object has no building.
    Record o = blank(Tables::Leieavtale_bygning);
    o.set(L_B::KAPITALKOSTNAD_M2, 7);
    const Record b = building();
    EXPECT_FALSE(takeCostRate(CostRate::Capital, o, {&a, &b, nullptr, dec("25")}));
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), 7);
    // The VAT raise is cut toward zero: 433 × 1.25 = 541.25.
    Record b2 = building();
    b2.set(BYG::KAPITALKOSTNAD_M2, 433);
    // Index 0 keeps regulation out, so that only the cutting after VAT shows.
    b2.set(BYG::KAPITALKOSTNAD_M2_INDEKS, 0.0);
    Record o2 = object();
    o2.set(L_B::KAPITALKOSTNAD_REGULERES_MVA, 1);
    EXPECT_EQ(costRateFromBuilding(CostRate::Capital, o2, {&a, &b2, nullptr, dec("25")}), 541);
}

TEST(LeaseObjectRulesTest, WhichRatesEachTriggerTakesAgain)
{
    using T = RateTrigger;
    using R = CostRate;
    // A trigger that concerns a single rate names it in own and takes only that one. The others
    // leave own empty; of these, a typed building number and a changed lease leave the tenants'
    // rate alone, while the rest take all three.
    const struct {
        T trigger;
        std::optional<R> own;
        bool capital, owners, tenants;
    } cases[] = {
        {T::InsertDefaults, {}, true, true, true},
        {T::BuildingChosen, {}, true, true, true},
        {T::PartChosen, {}, true, true, true},
        {T::BuildingNumberTyped, {}, true, true, false},
        {T::LeaseChanged, {}, true, true, false},
        {T::FromBuilding, R::Capital, true, false, false},
        {T::FromBuilding, R::OwnersFdv, false, true, false},
        {T::FromBuilding, R::TenantsFdv, false, false, true},
        {T::VatFlagChanged, R::Capital, true, false, false},
        {T::VatFlagChanged, R::TenantsFdv, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.trigger));
        EXPECT_EQ(rateTakenOn(c.trigger, R::Capital, c.own), c.capital);
        EXPECT_EQ(rateTakenOn(c.trigger, R::OwnersFdv, c.own), c.owners);
        EXPECT_EQ(rateTakenOn(c.trigger, R::TenantsFdv, c.own), c.tenants);
    }
}

TEST(LeaseObjectRulesTest, YearlyCostsFollowRateAndAreaWhileBothAreSet)
{
    Record o = object();
    o.set(L_B::KAPITALKOSTNAD_M2, 540);
    o.set(L_B::EIERS_FDV_KOSTNADER_M2, 0);
    o.set(L_B::EIERS_FDV_KOSTNADER, 777); // typed by hand: stays
    o.set(L_B::LEIETAKERS_FDV_KOSTNADER_M2, 3);
    o.set(L_B::LEIET_AREAL, 100.5);
    // computed runs in the order capital, owners, tenants. Capital is 540 × 100.5 = 54270. The
    // owners' rate is 0, so that cost counts as entered by hand and keeps its 777.
    YearlyCosts y = computeYearlyCosts(o);
    EXPECT_TRUE(y.computed[0]);
    EXPECT_FALSE(y.computed[1]);
    EXPECT_TRUE(y.computed[2]);
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD), 54270);
    EXPECT_EQ(o.number(L_B::EIERS_FDV_KOSTNADER), 777);
    EXPECT_EQ(o.number(L_B::LEIETAKERS_FDV_KOSTNADER), 302) << "301.5 rounds half away from zero";
    o.set(L_B::LEIET_AREAL, 100.4);
    y = computeYearlyCosts(o);
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD), 54216);
    // The rent leaves out the tenants' FDV, which only the total includes: 54993 against 55294. At
    // 100.4 that cost is 301.2, rounded to 301.
    EXPECT_EQ(leaseObjectRent(o), 54216 + 777);
    EXPECT_EQ(leaseObjectTotal(o), 54216 + 777 + 301);
    // No area: every yearly value is for entry.
    o.set(L_B::LEIET_AREAL, 0.0);
    y = computeYearlyCosts(o);
    EXPECT_FALSE(y.computed[0] || y.computed[1] || y.computed[2]);
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD), 54216);
    // A cost beyond its field is refused, naming it, and the field keeps its value.
    o.set(L_B::KAPITALKOSTNAD_M2, 2000000000);
    o.set(L_B::LEIET_AREAL, 10.0);
    y = computeYearlyCosts(o);
    ASSERT_EQ(y.refused.size(), 1);
    EXPECT_TRUE(y.refused.front().contains("L_B:KAPITALKOSTNAD")) << y.refused.front().toStdString();
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD), 54216);
}

TEST(LeaseObjectRulesTest, AreaAndShareEachFromTheOther)
{
    Record o = object();
    o.set(L_B::BRUTTO_AREAL, 200.0);
    o.set(L_B::LEIET_AREAL, 50.0);
    // The share is a percentage of the gross area, 50 of 200 giving 25, and 33.33 % of 200 gives
    // back 66.66.
    leaseObjectShareFromArea(o);
    EXPECT_EQ(o.real(L_B::LEIETAKERS_ANDEL), 25);
    o.set(L_B::LEIETAKERS_ANDEL, 33.33);
    leaseObjectAreaFromShare(o);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 66.66);
    // Without a gross area the share is 0, and a share leaves the area as it is.
    o.set(L_B::BRUTTO_AREAL, 0.0);
    leaseObjectShareFromArea(o);
    EXPECT_EQ(o.real(L_B::LEIETAKERS_ANDEL), 0);
    o.set(L_B::LEIETAKERS_ANDEL, 50.0);
    leaseObjectAreaFromShare(o);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 66.66);
}

// Neither the area nor the share is rounded to what the entries show: the yearly costs are worked out from
// the area as computed.
TEST(LeaseObjectRulesTest, TheAreaAndTheShareAreKeptUnroundedAndTheCostsFollowThem)
{
    // The yearly figures show whether the area was rounded on the way: 83.325 × 540 = 44995.5
    // gives 44996, whereas an area rounded to 83.33 would give 44998.
    const struct {
        double gross, share, area; // the share typed gives the area; the area typed gives the share back
        qint64 yearlyAt540;
    } cases[] = {
        {250, 33.33, 83.325, 44996},
        {300, 12.345, 37.035, 19999},
        {1234.56, 0.05, 0.61728, 333},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        Record o = object();
        o.set(L_B::BRUTTO_AREAL, c.gross);
        o.set(L_B::LEIETAKERS_ANDEL, c.share);
        leaseObjectAreaFromShare(o);
        EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), c.area);
        o.set(L_B::KAPITALKOSTNAD_M2, 540);
        computeYearlyCosts(o);
        EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD), c.yearlyAt540);
        // Clears the typed share, so that the value read next can only come from the area.
        o.set(L_B::LEIETAKERS_ANDEL, 0.0);
        leaseObjectShareFromArea(o);
        EXPECT_DOUBLE_EQ(o.real(L_B::LEIETAKERS_ANDEL), c.share);
    }
    // A share no decimal ends: as near as a REAL holds it.
    Record o = object();
    o.set(L_B::BRUTTO_AREAL, 300.0);
    o.set(L_B::LEIET_AREAL, 100.0);
    leaseObjectShareFromArea(o);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIETAKERS_ANDEL), 100.0 / 3);
}

TEST(LeaseObjectRulesTest, ATenantLiableForVatHasNoVatFlagsAndPartsBringTheirOwnValues)
{
    Record o = object();
    for (CostRate r : kCostRates)
        o.set(vatFlagField(r), 1);
    clearVatFlagsForLiableTenant(o, false);
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_REGULERES_MVA), 1);
    clearVatFlagsForLiableTenant(o, true);
    for (CostRate r : kCostRates)
        EXPECT_EQ(o.number(vatFlagField(r)), 0);

    const Record b = building();
    Record part = blank(Tables::Bygning_del);
    part.set(B_D::DEL, "A");
    part.set(B_D::DEL_BETEGNELSE, "Fløy A");
    part.set(B_D::BRUTTO_NETTO, dec("1.20"));
    part.set(B_D::UTLEIBART_AREAL_BRUTTO, 80.0);
    o.set(L_B::BRUTTO_NETTO, dec("1.15"));
    // The object's 1.15 equals the building's factor but not the part's 1.20. Taking the part
    // copies its factor, name and gross area into the object, so afterwards the two comparisons
    // come out the other way round.
    EXPECT_FALSE(rentFactorDiffers(o, &b, nullptr));
    EXPECT_TRUE(rentFactorDiffers(o, &b, &part)) << "a part found compares with the part's factor";
    takeBuildingPart(o, part);
    EXPECT_EQ(o.text(L_B::DEL), "A");
    EXPECT_EQ(o.text(L_B::DEL_BETEGNELSE), QStringLiteral("Fløy A"));
    EXPECT_EQ(o.real(L_B::BRUTTO_AREAL), 80);
    EXPECT_FALSE(rentFactorDiffers(o, &b, &part));
    EXPECT_TRUE(rentFactorDiffers(o, &b, nullptr));
}
