/*
 * Checks the money and area arithmetic on a building record: technical value, market value,
 * capital cost per m2, index regulation and area shares. The records are built from the table
 * catalogue, and the calculations that store a value write it back together with the index and
 * date it rests on. They answer Changed, Unchanged when a divisor is missing, or Refused when the
 * amount does not fit, and a refusal is told through the scripted message box. economyButtons is
 * tested beside them, since its buttons depend on the same inputs.
 */
#include "property/core/BuildingValues.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <limits>

using namespace eira::property;
using eira::data::Record;
using eira::platform::Decimal;

namespace {

// The table definition gives the record its fields, and a test then sets just those its
// calculation needs.
Record record(eira::data::TableRef table)
{
    return Record(eira::data::Catalogue::instance().table(table.id));
}

class BuildingValuesTest : public ::testing::Test {
protected:
    BuildingValuesTest() : installed_(script), b(record(Tables::Bygning)), ns3(record(Tables::NS3457)) {}

    // The building's three rates per m2 with their base indexes, and its rentable gross area.
    void rates(qint32 capital, double capitalIndex, qint32 owner, double ownerIndex, qint32 tenant,
               double tenantIndex, double area)
    {
        b.set(BYG::KAPITALKOSTNAD_M2, capital);
        b.set(BYG::KAPITALKOSTNAD_M2_INDEKS, capitalIndex);
        b.set(BYG::EIERS_FDV_KOSTNAD_M2, owner);
        b.set(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, ownerIndex);
        b.set(BYG::LEIETAKERS_FDV_KOSTNAD_M2, tenant);
        b.set(BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS, tenantIndex);
        b.set(BYG::UTLEIBART_AREAL_BRUTTO, area);
    }

    // script comes before installed_, which is built from it and destroyed before it, so the
    // installed box refers to a live object throughout.
    eira::platform::ScriptedMessageBox script;
    eira::platform::ScopedMessageBox installed_;
    Record b;
    Record ns3;
};

} // namespace

TEST_F(BuildingValuesTest, TechnicalValueFromTheInvestmentCost)
{
    ns3.set(NS3::INVESTERINGSKOSTNAD, 20000);
    ns3.set(NS3::INDEKS, 100.0);
    ns3.set(NS3::INDEKS_TYPE, "BKI");
    b.set(BYG::INDEKS_TYPE, "BKI");
    b.set(BYG::BRUTTOAREAL, 1000.5);
    b.set(BYG::INDEKS, 110.0);
    b.set(BYG::INDEKS_DATO, 80000);
    EXPECT_TRUE(economyButtons(b, &ns3, 0).technicalValue);
    // The index and date stored beside the value are the building's own, 110.0 and 80000, not the
    // 100.0 of the NS3457 row.
    ASSERT_EQ(calculateTechnicalValue(b, ns3), ValueOutcome::Changed);
    EXPECT_EQ(b.number(BYG::TEKNISK_VERDI), 22011000); // 20000 × 1000,5 / 100 × 110
    EXPECT_EQ(b.real(BYG::TEKNISK_VERDI_INDEKS), 110.0);
    EXPECT_EQ(b.number(BYG::TEKNISK_VERDI_DATO), 80000);

    // Nothing to divide by, or indexes of two kinds: nothing changes.
    for (auto spoil : {+[](Record&n, Record&) { n.set(NS3::INDEKS, 0); },
                       +[](Record&n, Record&) { n.set(NS3::INDEKS_TYPE, "KPI"); },
                       +[](Record&, Record&x) { x.set(BYG::INDEKS, 0); }}) {
        // Copies, so that one spoiled field does not carry over into the next round.
        Record n = ns3, x = b;
        // The plus signs above turn each lambda into a function pointer, which gives the list one
        // common type to loop over.
        spoil(n, x);
        // Taken after the spoiling, so any difference found below comes from the calculation.
        const Record before = x;
        EXPECT_FALSE(economyButtons(x, &n, 0).technicalValue);
        EXPECT_EQ(calculateTechnicalValue(x, n), ValueOutcome::Unchanged);
        EXPECT_TRUE(x == before);
    }
    EXPECT_FALSE(economyButtons(b, nullptr, 0).technicalValue) << "a building type without a row";
}

TEST_F(BuildingValuesTest, ATechnicalValueBeyondALongIsRefusedByName)
{
    ns3.set(NS3::INVESTERINGSKOSTNAD, 200000);
    ns3.set(NS3::INDEKS, 100.0);
    b.set(BYG::BRUTTOAREAL, 100000.0);
    b.set(BYG::INDEKS, 100.0);
    // A value that is already there shows that a refusal keeps it and does not clear it.
    b.set(BYG::TEKNISK_VERDI, 5);
    const Record before = b;
    // 200000 × 100000 / 100 × 100 is 20 000 000 000, past the 2 147 483 647 that a qint32 holds.
    // Neither index type is set, so they do not differ and the size alone stops it.
    EXPECT_EQ(calculateTechnicalValue(b, ns3), ValueOutcome::Refused);
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_TRUE(script.last().text.contains("BYG:TEKNISK_VERDI")) << script.last().text.toStdString();
    EXPECT_TRUE(b == before) << "neither the value nor its index changed";
}

TEST_F(BuildingValuesTest, MarketValueAndCapitalCostGiveEachOtherBack)
{
    b.set(BYG::MARKEDSVERDI, 2000000);
    b.set(BYG::MARKEDSVERDI_INDEKS, 105.0);
    b.set(BYG::MARKEDSVERDI_DATO, 81000);
    b.set(BYG::KAPITALISERINGSRENTE, 6.5);
    b.set(BYG::UTLEIBART_AREAL_BRUTTO, 1000.0);
    // 2000000 at 6.5 percent is 130000 a year, and spread over 1000 m2 that makes the 130 below.
    EXPECT_EQ(capitalRentBasis(b), 130000);
    ASSERT_TRUE(economyButtons(b, nullptr, 0).capitalCostPerM2);
    ASSERT_EQ(calculateCapitalCostPerM2(b), ValueOutcome::Changed);
    EXPECT_EQ(b.number(BYG::KAPITALKOSTNAD_M2), 130);
    EXPECT_EQ(b.real(BYG::KAPITALKOSTNAD_M2_INDEKS), 105.0);
    EXPECT_EQ(b.number(BYG::KAPITALKOSTNAD_M2_DATO), 81000);

    // Zeroed first, so that the 2000000 below has to come from the calculation: 130 × 1000 / 6.5 ×
    // 100.
    b.set(BYG::MARKEDSVERDI, 0);
    ASSERT_EQ(calculateMarketValueFromRate(b), ValueOutcome::Changed);
    EXPECT_EQ(b.number(BYG::MARKEDSVERDI), 2000000);

    b.set(BYG::INDEKS, 110.0);
    b.set(BYG::INDEKS_DATO, 82000);
    // The yearly rent is passed in here instead of being taken from the rate: 97500 / 6.5 × 100 is
    // 1500000. The index and date stored with it are the building's current pair.
    ASSERT_EQ(calculateMarketValue(b, 97500.0), ValueOutcome::Changed);
    EXPECT_EQ(b.number(BYG::MARKEDSVERDI), 1500000);
    EXPECT_EQ(b.real(BYG::MARKEDSVERDI_INDEKS), 110.0);
    EXPECT_EQ(b.number(BYG::MARKEDSVERDI_DATO), 82000);
}

TEST_F(BuildingValuesTest, AZeroDivisorChangesNothing)
{
    b.set(BYG::MARKEDSVERDI, 2000000);
    b.set(BYG::KAPITALKOSTNAD_M2, 130);
    const Record before = b;
    EXPECT_EQ(calculateCapitalCostPerM2(b), ValueOutcome::Unchanged);    // no rentable area
    EXPECT_EQ(calculateMarketValueFromRate(b), ValueOutcome::Unchanged); // no rate
    EXPECT_EQ(calculateMarketValue(b, 97500.0), ValueOutcome::Unchanged);
    EXPECT_TRUE(b == before);
    const EconomyButtons none = economyButtons(b, nullptr, 97500.0);
    EXPECT_FALSE(none.capitalCostPerM2 || none.marketValue || none.marketValueFromRate);
    // A missing divisor is passed over in silence, unlike an amount that is too large.
    EXPECT_TRUE(script.asked().isEmpty());
}

TEST_F(BuildingValuesTest, MarketValueFromTheSaleValuationAndOneIndexForAll)
{
    b.set(BYG::MARKEDSPRIS_TAKST, 3000000);
    b.set(BYG::MARKEDSPRIS_TAKST_INDEKS, 99.5);
    b.set(BYG::MARKESPRIS_TAKST_DATO, 79000);
    // Amount, index and date move over together, so the market value stays tied to the index level
    // of the valuation.
    ASSERT_EQ(assignMarketValueFromSale(b), ValueOutcome::Changed);
    EXPECT_EQ(b.number(BYG::MARKEDSVERDI), 3000000);
    EXPECT_EQ(b.real(BYG::MARKEDSVERDI_INDEKS), 99.5);
    EXPECT_EQ(b.number(BYG::MARKEDSVERDI_DATO), 79000);

    b.set(BYG::INDEKS, 120.0);
    b.set(BYG::INDEKS_DATO, 83000);
    // The six pairs below all take the building's index and date, which also replaces the 99.5 and
    // 79000 just assigned.
    setSameIndexForAll(b);
    for (auto [index, date] :
         {std::pair{BYG::TEKNISK_VERDI_INDEKS, BYG::TEKNISK_VERDI_DATO},
          {BYG::MARKEDSPRIS_TAKST_INDEKS, BYG::MARKESPRIS_TAKST_DATO},
          {BYG::MARKEDSVERDI_INDEKS, BYG::MARKEDSVERDI_DATO},
          {BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::KAPITALKOSTNAD_M2_DATO},
          {BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD__M2_DATO},
          {BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS, BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO}}) {
        EXPECT_EQ(b.real(index), 120.0);
        EXPECT_EQ(b.number(date), 83000);
    }
}

TEST_F(BuildingValuesTest, FactorsShownOnTheForm)
{
    // True says that the factor was filled in. The second call finds 1.00 in place and reports no
    // change.
    EXPECT_TRUE(ensureGrossNetFactor(b));
    EXPECT_EQ(b.decimal(BYG::BRUTTO_NETTO).toText(), QStringLiteral("1.00"));
    EXPECT_FALSE(ensureGrossNetFactor(b));

    EXPECT_TRUE(actualRentalFactor(b).isZero()) << "no rentable net area";
    b.set(BYG::UTLEIBART_AREAL_BRUTTO, 201.0);
    b.set(BYG::UTLEIBART_AREAL_NETTO, 80.0);
    // 201 / 80 is 2.5125, kept to two decimals.
    EXPECT_EQ(actualRentalFactor(b).toText(), QStringLiteral("2.51"));
    b.set(BYG::UTLEIBART_AREAL_NETTO, 0.1);
    // An invalid factor differs from a zero one: zero means nothing to divide by, invalid that the
    // quotient is too large. 201 / 0.1 is 2010, and DECIMAL(5,2) ends at 999.99.
    EXPECT_FALSE(actualRentalFactor(b).isValid()) << "2010 does not fit DECIMAL(5,2)";
}

TEST_F(BuildingValuesTest, AreaDistribution)
{
    // 400 - 100 - 150 leaves 150 not let, and the shares are percentages of the 400.
    const AreaDistribution d = areaDistribution(400, 100, 150);
    EXPECT_EQ(d.notLet, 150);
    EXPECT_EQ(d.shareLetWithVat, 25);
    EXPECT_EQ(d.shareLetWithoutVat, 37.5);
    EXPECT_EQ(d.shareNotLet, 37.5);
    // Without an area the shares are 0, which avoids the division, but the area not let may still
    // go negative.
    const AreaDistribution none = areaDistribution(0, 100, 0);
    EXPECT_EQ(none.notLet, -100);
    EXPECT_EQ(none.shareLetWithVat, 0);
    EXPECT_EQ(none.shareNotLet, 0);
}

TEST_F(BuildingValuesTest, RegulatedRatesAndYearlyAmounts)
{
    rates(1000, 100, 200, 100, 50, 0, 10.5); // the tenant's rate without a base index: the rate as it is
    // 80 percent of the capital rate and 50 percent of the owner's rate follow the index. It rises
    // from 100 to 110, so capital becomes 1000 × (1 + 0.80 × 0.10) = 1080 and the owner's 200 × (1
    // + 0.50 × 0.10) = 210.
    RegulationBasis basis{80, 50, 110.0};

    RegulatedRates r = regulatedRates(b, basis);
    EXPECT_EQ(r.capitalRate, 1080);
    EXPECT_EQ(r.ownerRate, 210);
    EXPECT_EQ(r.tenantRate, 50);
    EXPECT_EQ(r.totalRate, 1340);
    EXPECT_EQ(r.capitalYear, 11340); // 1080 × 10,5
    EXPECT_EQ(r.ownerYear, 2205);
    EXPECT_EQ(r.tenantYear, 525);
    EXPECT_EQ(r.totalYear, 14070);

    basis.index = 90;
    EXPECT_EQ(regulatedRates(b, basis).capitalRate, 1000) << "a falling index leaves the rate";

    // With parts: the selected part's rates and the parts' sums.
    basis = RegulationBasis{80, 50, 110.0, true, 500, 100, 10, 60000.9, 1000, 300};
    // The base indexes still come from the building, but the rates and yearly sums come from the
    // basis. 500 × 1.08 is 540, and 60000.9 × 1.08 is 64800.972, cut to 64800. The yearly amount
    // is therefore not the shown rate times the building's area.
    r = regulatedRates(b, basis);
    EXPECT_EQ(r.capitalRate, 540);
    EXPECT_EQ(r.capitalYear, 64800);
    EXPECT_EQ(r.ownerYear, 1050);
    EXPECT_EQ(r.tenantYear, 300);

    for (RegulationBasis none :
         {RegulationBasis{0, 50, 110.0}, RegulationBasis{80, 0, 110.0}, RegulationBasis{80, 50, 0}}) {
        // One zero among the two percentages and the index is enough to make the amounts 0; the
        // unregulated rates are not shown instead.
        const RegulatedRates z = regulatedRates(b, none);
        EXPECT_EQ(z.capitalRate, 0);
        EXPECT_EQ(z.totalRate, 0);
        EXPECT_EQ(z.totalYear, 0);
    }
}

TEST_F(BuildingValuesTest, AmountsBeyondALongAreNotShownAsWrappedNumbers)
{
    rates(2000000000, 100, 200000000, 0, 0, 0, 2);
    // The full 10 percent rise takes 2000000000 to 2200000000, too much for a qint32. The totals
    // that include it are empty as well, while the owner's figures stand on their own: 200000000 ×
    // 2 for the year.
    const RegulatedRates r = regulatedRates(b, RegulationBasis{100, 50, 110.0});
    EXPECT_EQ(r.capitalRate, std::nullopt); // 2 200 000 000
    EXPECT_EQ(r.ownerRate, 200000000);
    EXPECT_EQ(r.totalRate, std::nullopt);
    EXPECT_EQ(r.capitalYear, std::nullopt);
    EXPECT_EQ(r.ownerYear, 400000000);
    EXPECT_EQ(r.totalYear, std::nullopt);
    // The fraction is cut off, so -2147483648.9 still fits as the lowest qint32, while
    // 2147483648.0 is one too many at the other end. Converting NaN to an integer is undefined in
    // C++, so it must not get as far as a conversion.
    EXPECT_EQ(wholeKroner(-2147483648.9), std::numeric_limits<qint32>::min());
    EXPECT_EQ(wholeKroner(2147483648.0), std::nullopt);
    EXPECT_EQ(wholeKroner(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}
