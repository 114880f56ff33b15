/*
 * Checks the maintenance plan of a building object and the measures written from it. The
 * MaintenancePlanTest cases call calculations that need no dataset: planMaintenance for the dates,
 * maintenanceCost and adjustedEstimate for the amounts. The GenerationTest cases run
 * generateMeasures and deleteGeneratedMeasures on a temporary dataset and read the table back.
 * Both runs take an optional progress callback, and returning false from it cancels the run with
 * the table unchanged. Dates are whole day numbers, and a plan counts a year as 365 days, so its
 * dates drift from the calendar over leap years.
 */
#include "fdv/core/GeneratedMeasures.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

using namespace eira;
using namespace eira::fdv;
using data::Record;
using platform::Decimal;

namespace {

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Turns a day number back into text, so that expected dates can be written, and failures read, as
// calendar dates.
QString date(qint32 n)
{
    return platform::dateOfDayNumber(n).toString(u"dd.MM.yyyy");
}

// One plan input with its expected result. The input runs in this order: installation date, life
// in years, interval, unit, today.
struct PlanCase {
    const char* name;
    PlanInput in;
    int count;
    const char* first; // the first maintenance date, "" for none
    const char* last;  // the last one
    const char* end;   // the end of life
};

// A candidate is the installation date plus a whole number of steps. It is planned when it lies
// after today and a full step still fits up to the end of life. In the first case the end is
// 01.01.2020 plus 3650 days, 29.12.2029. Steps 5 to 9 lie after 01.06.2024 and leave at least 365
// days, so five dates run from 30.12.2024 to 29.12.2028. Step 10 is the end itself and is left
// out.
TEST(MaintenancePlanTest, PlansEachStepAfterTodayWhileAStepRemains)
{
    // Steps have fixed lengths: 1, 7, 30 and 365 days for Dag, Uke, Måned and År. The twelve
    // monthly dates thus run from day 0 to day 330, 27.11.2030; a thirteenth on day 360 would have
    // only 5 days left. An unknown unit, or one in the wrong letter case, gives no maintenance but
    // still an end of life.
    const PlanCase cases[] = {
        {"the example",
         {day(2020, 1, 1), 10, 1, "År", day(2024, 6, 1)},
         5,
         "30.12.2024",
         "29.12.2028",
         "29.12.2029"},
        {"installed in the future",
         {day(2030, 1, 1), 2, 1, "År", day(2024, 6, 1)},
         2,
         "01.01.2030",
         "01.01.2031",
         "01.01.2032"},
        {"life shorter than a step", {day(2030, 1, 1), 1, 2, "År", day(2024, 6, 1)}, 0, "", "", "01.01.2031"},
        {"daily",
         {day(2030, 1, 1), 1, 1, "Dag", day(2024, 6, 1)},
         365,
         "01.01.2030",
         "31.12.2030",
         "01.01.2031"},
        {"weekly",
         {day(2030, 1, 1), 1, 1, "Uke", day(2024, 6, 1)},
         52,
         "01.01.2030",
         "24.12.2030",
         "01.01.2031"},
        {"monthly",
         {day(2030, 1, 1), 1, 1, "Måned", day(2024, 6, 1)},
         12,
         "01.01.2030",
         "27.11.2030",
         "01.01.2031"},
        {"every third month",
         {day(2030, 1, 1), 1, 3, "Måned", day(2024, 6, 1)},
         4,
         "01.01.2030",
         "28.09.2030",
         "01.01.2031"},
        {"installed on a leap day",
         {day(2024, 2, 29), 1, 1, "År", day(2024, 1, 1)},
         1,
         "29.02.2024",
         "29.02.2024",
         "28.02.2025"},
        {"over a leap year",
         {day(2027, 3, 1), 2, 1, "År", day(2024, 1, 1)},
         2,
         "01.03.2027",
         "29.02.2028",
         "28.02.2029"},
        {"today is no candidate",
         {day(2024, 6, 1), 3, 1, "År", day(2024, 6, 1)},
         2,
         "01.06.2025",
         "01.06.2026",
         "01.06.2027"},
        {"an unknown unit", {day(2030, 1, 1), 10, 1, "Timer", day(2024, 6, 1)}, 0, "", "", "30.12.2039"},
        {"the unit's letter case counts",
         {day(2030, 1, 1), 10, 1, "år", day(2024, 6, 1)},
         0,
         "",
         "",
         "30.12.2039"},
    };
    for (const PlanCase& c : cases) {
        const PlanOutcome out = planMaintenance(c.in);
        // Fatal, because out.plan is dereferenced next and is empty when the input was refused.
        ASSERT_TRUE(out.plan) << c.name;
        const auto& m = out.plan->maintenance;
        EXPECT_EQ(int(m.size()), c.count) << c.name;
        // front() and back() are undefined on an empty list, so a plan without maintenance is
        // compared as an empty text instead.
        EXPECT_EQ(m.empty() ? QString() : date(m.front()), QString::fromUtf8(c.first)) << c.name;
        EXPECT_EQ(m.empty() ? QString() : date(m.back()), QString::fromUtf8(c.last)) << c.name;
        EXPECT_EQ(date(out.plan->endOfLife), QString::fromUtf8(c.end)) << c.name;
    }
}

// Unlike an unknown unit, which gives a plan with no maintenance, these inputs give no plan at all
// but a refusal text. In order they have a negative interval, an interval of 0, no installation
// date and no life. A step of 0 would never get past its first date.
TEST(MaintenancePlanTest, RefusesWhatWouldRunBackwardsOrNowhere)
{
    const PlanInput cases[] = {
        {day(2030, 1, 1), 10, -1, "År", day(2024, 6, 1)},
        {day(2030, 1, 1), 10, 0, "År", day(2024, 6, 1)},
        {0, 10, 1, "År", day(2024, 6, 1)},
        {day(2030, 1, 1), 0, 1, "År", day(2024, 6, 1)},
    };
    for (const PlanInput& c : cases) {
        const PlanOutcome out = planMaintenance(c);
        EXPECT_FALSE(out.plan) << c.interval << " " << c.lifeYears;
        EXPECT_FALSE(out.refusal.isEmpty());
    }
}

// The yearly cost is divided by the units in a year (12, 365, 52 or 1), and the quotient is cut to
// a limited number of decimals before it is multiplied. 1000 / 365 is 2.7397…, which times 365
// comes to just under 1000 and truncates to 999. Truncation goes toward zero, so three months of
// -1000 a year give -249 and not -250. An unknown unit costs 0.
TEST(MaintenancePlanTest, CostsTruncateTheQuotientBeforeTheInterval)
{
    const struct {
        qint64 yearly;
        int interval;
        const char* unit;
        qint64 cost;
    } cases[] = {
        {1000, 3, "Måned", 249},   {1000, 365, "Dag", 999},         {1000, 2, "Uke", 38},
        {1000, 2, "År", 2000},     {1000, 1, "Timer", 0},           {0, 4, "Måned", 0},
        {-1000, 3, "Måned", -249}, {2147483647, 1, "Dag", 5883516},
    };
    for (const auto& c : cases) {
        const Decimal d = maintenanceCost(c.yearly, c.interval, QString::fromUtf8(c.unit));
        ASSERT_TRUE(d.isValid()) << c.unit;
        EXPECT_EQ(d, Decimal::fromUnits(c.cost)) << c.yearly << " " << c.interval << " " << c.unit;
    }
}

// The estimate is scaled by the index over the building index, then raised by the yearly
// percentage in proportion to the days since the index date. 1000 × 120.5 / 100 is 1205, and 2 % a
// year over 730 days adds 4 %, which gives 1253.2 and so 1253. If either index or the index date
// is 0, the scaling is dropped and the days count from the installation. The rise is simple, not
// compound: 0.29 % over 36500 days adds 29 %.
TEST(MaintenancePlanTest, PricesFollowTheIndexAndTheDailyRise)
{
    const qint32 installed = day(2020, 1, 1);
    const qint32 indexDate = day(2022, 1, 1);
    // The fields of p are, in order, the rise in percent a year, whether a rise is asked for, the
    // index, its date, the building index and the installation date. A rise of 0 switches off the
    // index as well: the first case stays at 1000 and does not become 1200.
    const struct {
        const char* name;
        qint64 estimate;
        qint32 date;
        PriceAdjustment p;
        qint64 adjusted;
    } cases[] = {
        {"no rise", 1000, installed + 365, {0, true, 120, indexDate, 100, installed}, 1000},
        {"not asked for", 1000, installed + 365, {3.5, false, 120, indexDate, 100, installed}, 1000},
        {"no index: from the installation",
         1000,
         installed + 365,
         {3.5, true, 0, indexDate, 100, installed},
         1035},
        {"no building index", 1000, installed + 365, {3.5, true, 120, indexDate, 0, installed}, 1035},
        {"no index date", 1000, installed + 365, {3.5, true, 120, 0, 100, installed}, 1035},
        {"index, then rise from its date",
         1000,
         indexDate + 730,
         {2, true, 120.5, indexDate, 100, installed},
         1253},
        {"truncated, not rounded", 999, installed + 1, {36.5, true, 0, 0, 0, installed}, 999},
        // 100 × 0.29 as doubles is 28.999…; as the decimal written it is 29.
        {"REALs as written", 100, installed + 36500, {0.29, true, 0, 0, 0, installed}, 129},
        {"a date before the index date",
         1000,
         indexDate - 365,
         {10, true, 100, indexDate, 100, installed},
         900},
    };
    // Days before the index date count as negative, so the last case loses a year's 10 % and ends
    // at 900.
    for (const auto& c : cases) {
        const Decimal d = adjustedEstimate(Decimal::fromUnits(c.estimate), c.date, c.p);
        ASSERT_TRUE(d.isValid()) << c.name;
        EXPECT_EQ(d, Decimal::fromUnits(c.adjusted)) << c.name << ": " << d.toText().toStdString();
    }
}

// Four places is a minimum, so 18250 takes five and is not cut. The text passed in brings its own
// leading blank.
TEST(MaintenancePlanTest, CountsAreRightAlignedInFourPlacesOrWider)
{
    EXPECT_EQ(measureCountMessage(6, u" Tiltak opprettet!"), "   6 Tiltak opprettet!");
    EXPECT_EQ(measureCountMessage(300, u" Tiltak slettet!"), " 300 Tiltak slettet!");
    EXPECT_EQ(measureCountMessage(18250, u" Tiltak opprettet!"), "18250 Tiltak opprettet!");
}

// Holds one stored staff member and one building object. The object is only a record in memory, so
// a test can change its fields between runs without storing it.
class GenerationTest : public ::testing::Test {
protected:
    // Uses EXPECT_EQ below because the fatal ASSERT macros can't be used in a constructor.
    GenerationTest()
    {
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
        // The ident matches setup.ident; the two names come back joined as Kari Vakt in the
        // generated measures.
        Record& staff = layer.record(Tables::Medarbeidere);
        staff.clear();
        staff.set(MED::IDENT, "VAKTER");
        staff.set(MED::FORNAVN, "Kari");
        staff.set(MED::ETTERNAVN, "Vakt");
        EXPECT_EQ(layer.file(Tables::Medarbeidere).insert(), data::Result::Ok);
        object = Record(data::Catalogue::instance().table(Tables::Bygning_FDV_objekt.id));
        object.set(B_F::BYGNING_NR, "      100 A");
        object.set(B_F::ROM_NR, "101");
        object.set(B_F::SERIENUMMER, "PUMPE-1");
        object.set(B_F::BETEGNELSE, "Sirkulasjonspumpe");
        object.set(B_F::KONTO, "4000");
        object.set(B_F::NS3453, "31");
        object.set(B_F::NS3454_KONTO, "32");
        object.set(B_F::VEDLIKEHOLDSINSTRUKS, "Smør lagrene");
        object.set(B_F::INSTALLERT_DATO, day(2020, 1, 1));
        object.set(B_F::LEVETID, 10);
        object.set(B_F::VEDLIKEHOLDSINTERVALL, 1);
        object.set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, "År");
        object.set(B_F::VEDLIKEHOLDSKOSTNAD, 1200);
        object.set(B_F::UTSKIFTINGSKOSTNAD, 50000);
        // A fixed today keeps the planned dates independent of the clock.
        setup.today = day(2024, 6, 1);
        setup.ident = "VAKTER";
    }

    // Rows come back in the order they were stored, not by year: the deletion test expects the
    // 2019 row after three rows of 2024.
    std::vector<Record> measures()
    {
        std::vector<Record> rows;
        EXPECT_EQ(test::storedRows(layer.file(Tables::Tiltak), rows), data::Result::Ok);
        return rows;
    }

    // Stores a measure for the fixture's object, or for another one when a serial number is given.
    // No measure number is set here. A done of 0 means not done.
    void addMeasure(const QString& year, const QString& text, qint32 done, const QString& serial = "PUMPE-1")
    {
        Record& m = layer.record(Tables::Tiltak);
        m.clear();
        m.set(TIT::AAR, year);
        m.set(TIT::BYGNING_NR, object.value(B_F::BYGNING_NR));
        m.set(TIT::ROM_NR, object.value(B_F::ROM_NR));
        m.set(TIT::SERIENUMMER, serial);
        m.set(TIT::KORT_BESKRIVELSE, text);
        m.set(TIT::UTFORT_DATO, done);
        ASSERT_EQ(layer.file(Tables::Tiltak).insert(), data::Result::Ok);
    }

    // The layer is declared after the dataset, so it is destroyed first, while the dataset still
    // exists.
    test::TempDataset dataset;
    platform::ScriptedMessageBox boxes;
    platform::ScopedMessageBox installed{boxes};
    data::DataLayer layer;
    Record object;
    GenerationSetup setup;
};

// The object has the same dates, life and interval as the first plan case, so five maintenance
// measures and one replacement at the end of life make six.
TEST_F(GenerationTest, WritesTheExamplesMeasuresAndItsReplacement)
{
    const MeasureRun run = generateMeasures(layer, object, setup);
    ASSERT_TRUE(run.ok()) << run.failure.toStdString();
    EXPECT_EQ(run.count, 6);
    const std::vector<Record> rows = measures();
    ASSERT_EQ(rows.size(), 6u);
    const Record& first = rows.front();
    EXPECT_EQ(first.text(TIT::AAR), "2024");
    EXPECT_EQ(first.number(TIT::NUMMER), 1);
    EXPECT_EQ(date(first.number(TIT::TILTAK_BESTILT_DATO)), "30.12.2024");
    EXPECT_EQ(first.text(TIT::KORT_BESKRIVELSE), "** Generert FDV-tiltak! **");
    EXPECT_EQ(first.text(TIT::KONTO_NS3454), "32");
    EXPECT_EQ(first.text(TIT::KONTO_NS3453), "31");
    EXPECT_EQ(first.text(TIT::KONTO), "4000");
    // The building number is carried over with its leading blanks; trimmed, it would no longer
    // equal the object's.
    EXPECT_EQ(first.text(TIT::BYGNING_NR), "      100 A");
    EXPECT_EQ(first.text(TIT::ROM_NR), "101");
    EXPECT_EQ(first.text(TIT::SERIENUMMER), "PUMPE-1");
    EXPECT_EQ(first.number(TIT::OVERSLAG_KOSTNADER), 1200);
    EXPECT_EQ(first.text(TIT::FORSLAG_TILTAK), "Smør lagrene");
    EXPECT_EQ(first.text(TIT::TILSTAND_INNMELDT_NAVN), "Kari Vakt");
    EXPECT_EQ(first.number(TIT::TILSTAND_INNMELDT_DATO), setup.today);
    EXPECT_EQ(first.text(TIT::TILTAK_BESTILT_IDENT), "VAKTER");
    EXPECT_EQ(first.text(TIT::FORSLAG_ANSVAR), "Eiers FDV");
    EXPECT_EQ(first.text(TIT::REG_IDENT), "VAKTER");
    const Record& last = rows.back();
    // The replacement bears the year of its own date.
    EXPECT_EQ(last.text(TIT::AAR), "2029");
    EXPECT_EQ(date(last.number(TIT::TILTAK_BESTILT_DATO)), "29.12.2029");
    // The replacement bears 42 here and not the object's 32, and its cost comes from
    // UTSKIFTINGSKOSTNAD instead of the yearly maintenance cost.
    EXPECT_EQ(last.text(TIT::KONTO_NS3454), "42");
    EXPECT_EQ(last.text(TIT::VURDERING_TILTAK), "Utskifting av Sirkulasjonspumpe");
    EXPECT_EQ(last.number(TIT::OVERSLAG_KOSTNADER), 50000);
    EXPECT_EQ(measureCountMessage(run.count, u" Tiltak opprettet!"), "   6 Tiltak opprettet!");
}

// One row already there, 365 daily measures and one replacement make 367 rows. The existing row
// counts as the first of 2025, so the new ones run from 2 to 366. Life ends 365 days after
// 01.01.2025, on 01.01.2026, so the replacement starts again at 1 in its own year.
TEST_F(GenerationTest, NumbersWithinEachYearAfterTheMeasuresThere)
{
    addMeasure("2025", "Annet", 0);
    object.set(B_F::VEDLIKEHOLDSINTERVALL, 1);
    object.set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, "Dag");
    object.set(B_F::INSTALLERT_DATO, day(2025, 1, 1));
    object.set(B_F::LEVETID, 1);
    const MeasureRun run = generateMeasures(layer, object, setup);
    ASSERT_TRUE(run.ok()) << run.failure.toStdString();
    // More than 255 measures are counted truly.
    EXPECT_EQ(run.count, 366);
    const std::vector<Record> rows = measures();
    ASSERT_EQ(rows.size(), 367u);
    EXPECT_EQ(rows[1].number(TIT::NUMMER), 2);
    EXPECT_EQ(rows[365].number(TIT::NUMMER), 366);
    EXPECT_EQ(rows[366].text(TIT::AAR), "2026");
    EXPECT_EQ(rows[366].number(TIT::NUMMER), 1);
    EXPECT_EQ(rows[1].number(TIT::OVERSLAG_KOSTNADER), 3); // 1200 / 365, truncated
}

TEST_F(GenerationTest, ACancelOrAnEstimateBeyondItsFieldLeavesTheTableAsItWas)
{
    addMeasure("2020", "Annet", 0);
    object.set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, "Dag");
    object.set(B_F::INSTALLERT_DATO, day(2025, 1, 1));
    // Ten years of daily steps make 3650 measures and a replacement, so the callback returns false
    // well inside the run. The table must still hold only the row added above, and the count must
    // be 0.
    MeasureRun run = generateMeasures(layer, object, setup, [](qint64 done, qint64) { return done < 1000; });
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.count, 0);
    EXPECT_EQ(measures().size(), 1u);

    // Two years at 2000000000 come to 4000000000, more than a 32-bit field holds. The run has to
    // fail with a text naming the field instead of storing a wrapped amount. Such a failure is not
    // flagged as cancelled, so a caller can tell the two apart.
    object.set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, "År");
    object.set(B_F::VEDLIKEHOLDSINTERVALL, 2);
    object.set(B_F::VEDLIKEHOLDSKOSTNAD, 2000000000);
    run = generateMeasures(layer, object, setup);
    EXPECT_FALSE(run.ok());
    EXPECT_FALSE(run.cancelled);
    EXPECT_TRUE(run.failure.contains("OVERSLAG_KOSTNADER", Qt::CaseInsensitive) ||
                run.failure.contains("Overslag", Qt::CaseInsensitive))
        << run.failure.toStdString();
    EXPECT_EQ(measures().size(), 1u);

    // The negative interval that planMaintenance refuses has to come out as a failed run here too.
    object.set(B_F::VEDLIKEHOLDSINTERVALL, -1);
    run = generateMeasures(layer, object, setup);
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(measures().size(), 1u);
}

// A measure goes only if it belongs to the object, bears the exact marker, is not done and is not
// from a year before the installation in 2020. Each row that stays breaks just one of these
// conditions, so dropping any of them would change the count.
TEST_F(GenerationTest, DeletesOnlyTheObjectsGeneratedMeasuresNotDoneAndTheirDocuments)
{
    const QString marker = generatedMeasureMarker();
    addMeasure("2024", marker, 0);               // goes
    addMeasure("2025", marker, 0);               // goes
    addMeasure("2024", marker, day(2024, 5, 1)); // done: stays
    addMeasure("2024", "Egen registrering", 0);  // another text: stays
    addMeasure("2024", marker.toLower(), 0);     // not exactly the marker: stays
    addMeasure("2019", marker, 0);               // before the installation year: stays
    addMeasure("2024", marker, 0, "VIFTE-2");    // another object: stays
    // REL_AAR and NUMMER_TILTAK tie the document to the first measure of 2025, one of the two that
    // go, so the document has to go with it.
    Record& doc = layer.record(Tables::Dokumenter);
    doc.clear();
    doc.set(DOK::AAR, "2024");
    doc.set(DOK::REL_AAR, "2025");
    doc.set(DOK::NUMMER_TILTAK, 1);
    doc.set(DOK::BESKRIVELSE, "Tilbud");
    ASSERT_EQ(layer.file(Tables::Dokumenter).insert(), data::Result::Ok);

    // The cancelled run comes first because the full run below needs all seven rows still in
    // place.
    MeasureRun run = deleteGeneratedMeasures(layer, object, [](qint64, qint64) { return false; });
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(measures().size(), 7u);

    run = deleteGeneratedMeasures(layer, object);
    ASSERT_TRUE(run.ok()) << run.failure.toStdString();
    EXPECT_EQ(run.count, 2);
    QStringList left;
    for (const Record& r : measures())
        left << r.text(TIT::AAR) + "/" + r.text(TIT::SERIENUMMER);
    EXPECT_EQ(left,
              QStringList({"2024/PUMPE-1", "2024/PUMPE-1", "2024/PUMPE-1", "2019/PUMPE-1", "2024/VIFTE-2"}));
    std::vector<Record> docs;
    ASSERT_EQ(test::storedRows(layer.file(Tables::Dokumenter), docs), data::Result::Ok);
    EXPECT_TRUE(docs.empty());
}

} // namespace
