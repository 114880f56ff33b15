/*
 * Pins down how investments are written down, first as bare arithmetic and then as a run over
 * stored rows. The WriteDownRuleTest cases need no dataset: they compare the form's rule with the
 * run's and fix how year texts are read. The DepreciationRunTest cases fill the investment table
 * in a temporary dataset, call Avskrivning with a building, a year and a floor, and read the table
 * back to compare. A run that is cancelled or fails must leave the rows as they were and no
 * transaction open.
 */
#include "fdv/core/Investments.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/RowVersion.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

using namespace eira::fdv;
using namespace eira::data;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

// The two rules side by side: the form cuts the yearly part first, the run keeps the fraction.
TEST(WriteDownRuleTest, FormAndRunSideBySide)
{
    // A WriteDown is given as the book value and then the amount written down, and in each row the
    // two add up to the activated amount. For 1000 over 30 years after 15 years, the form takes 15
    // times the cut yearly part of 33, which is 495, and leaves 505. The run takes half exactly,
    // so 500 and 500.
    const struct {
        const char* what;
        qint64 activated;
        int period;
        const char* year;
        const char* toYear;
        // The lowest book value a write-down ends at. It holds even above the amount itself: 200
        // with a floor of 300 is booked at 300, which makes the amount written down -100.
        qint64 floor;
        WriteDown form;
        std::optional<WriteDown> run; // none where the run never comes (no year, or before the investment)
    } cases[] = {
        {"target year is the investment year", 1000, 3, "2024", "2024", 0, {1000, 0}, WriteDown{1000, 0}},
        {"one year of three", 1000, 3, "2023", "2024", 0, {667, 333}, WriteDown{666, 334}},
        {"half of thirty years", 1000, 30, "2000", "2015", 0, {505, 495}, WriteDown{500, 500}},
        {"last year of the period", 1000, 3, "2021", "2023", 0, {334, 666}, WriteDown{333, 667}},
        {"period run out", 1000, 3, "2020", "2023", 0, {0, 1000}, WriteDown{0, 1000}},
        {"period long run out, floor", 1000, 3, "2000", "2023", 100, {100, 900}, WriteDown{100, 900}},
        {"period of 0 gives the floor at once", 1000, 0, "2024", "2024", 50, {50, 950}, WriteDown{50, 950}},
        {"period of 0 and no floor", 1000, 0, "2020", "2024", 0, {0, 1000}, WriteDown{0, 1000}},
        {"book value below the floor", 1000, 10, "2020", "2028", 300, {300, 700}, WriteDown{300, 700}},
        {"book value above the floor", 1000, 10, "2020", "2025", 300, {500, 500}, WriteDown{500, 500}},
        {"amount below the floor in its own year",
         200,
         5,
         "2024",
         "2024",
         300,
         {300, -100},
         WriteDown{300, -100}},
        {"no year written down to", 1000, 3, "2024", "", 0, {1000, 0}, std::nullopt},
        {"a year before the investment", 1000, 3, "2024", "2022", 100, {1000, 0}, std::nullopt},
        {"a large amount, exact",
         2000000000,
         7,
         "2020",
         "2023",
         0,
         {1142857145, 857142855},
         WriteDown{1142857142, 857142858}},
    };
    // Where the run has a fraction left it cuts the book value, so the odd krone goes to the
    // amount written down: one year of three leaves 666.67, booked as 666 with 334 written down.
    // The form cuts the yearly part instead and books 667.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString year = QString::fromLatin1(c.year), toYear = QString::fromLatin1(c.toYear);
        EXPECT_EQ(formWriteDown(c.activated, c.period, year, toYear, c.floor), c.form);
        if (c.run) {
            // The form takes the two year texts and handles a blank or earlier year itself by
            // leaving the amount whole. The run's rule takes the number of years between them, so
            // the subtraction is done here.
            EXPECT_EQ(runWriteDown(c.activated, c.period, yearNumber(toYear) - yearNumber(year), c.floor),
                      *c.run);
        }
    }
}

// The cut goes towards zero, so -1000 over 3 years gives -333 and not -334. A period of 0 gives
// zero instead of a division by zero.
TEST(WriteDownRuleTest, YearlyPartIsCutToWholeKroner)
{
    EXPECT_EQ(yearlyWriteDown(1000, 3).units(), 333);
    EXPECT_EQ(yearlyWriteDown(1000, 30).units(), 33);
    EXPECT_EQ(yearlyWriteDown(-1000, 3).units(), -333);
    EXPECT_TRUE(yearlyWriteDown(1000, 0).isZero());
}

// Two readings of a year with different strictness. yearNumber skips leading blanks and stops at
// the first character that is not a digit, so "20x4" is 20 and an empty text is 0. isFourDigitYear
// wants exactly four digits and nothing around them.
TEST(WriteDownRuleTest, YearsAreTheWholeNumbersTheyBeginWith)
{
    EXPECT_EQ(yearNumber(u"2024"), 2024);
    EXPECT_EQ(yearNumber(u""), 0);
    EXPECT_EQ(yearNumber(u"  98"), 98);
    EXPECT_EQ(yearNumber(u"20x4"), 20);
    EXPECT_TRUE(isFourDigitYear(u"2024"));
    EXPECT_TRUE(isFourDigitYear(u"0999"));
    for (const char16_t* year : {u"", u"999", u" 999", u"20245", u"20a4", u"2024 "})
        EXPECT_FALSE(isFourDigitYear(year)) << QString::fromUtf16(year).toStdString();
}

TEST(WriteDownRuleTest, RunCountTextsAsTheWindowsShowThem)
{
    EXPECT_EQ(depreciationProgressText(12), QStringLiteral("Leser investering: 12"));
    // The finished count is padded to four characters, so 3 gets three blanks before it, while a
    // longer count such as 12345 is shown whole.
    EXPECT_EQ(depreciationDoneText(3), QStringLiteral("   3 investeringer nedskrevet"));
    EXPECT_EQ(depreciationDoneText(12345), QStringLiteral("12345 investeringer nedskrevet"));
}

class DepreciationRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its directories.
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    // Stores one investment through the table's record buffer. The ASSERT at the end leaves only
    // this helper when it fails, since it is a void function, and the test itself carries on with
    // the failure recorded.
    void add(const QString& building, const QString& year, qint64 amount = 1000, int period = 3)
    {
        Record& r = layer.record(Tables::Investeringer);
        r.clear();
        r.set(INV::BYGNING_NR, building);
        r.set(INV::AAR, year);
        r.set(INV::BESKRIVELSE, QStringLiteral("Tak"));
        r.set(INV::AKTIVERT_BELOP, amount);
        r.set(INV::NEDSKRIVINGSTID, period);
        // Nothing is written down yet, so the book value starts at the full amount.
        r.set(INV::BOKFORT_BELOP, amount);
        // A date and an ident that are easy to recognise, so that a test can see whether a run has
        // replaced the registration stamp.
        r.set(INV::REG_DATO, 1234);
        r.set(INV::REG_IDENT, QStringLiteral("FØR"));
        ASSERT_EQ(layer.file(Tables::Investeringer).insert(), Result::Ok);
    }

    std::vector<Record> stored()
    {
        std::vector<Record> rows;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(eira::test::storedRows(layer.file(Tables::Investeringer), rows), Result::Ok);
        return rows;
    }

    // The investments written down to the year, by building and year.
    QStringList writtenDown(const QString& toYear)
    {
        QStringList out;
        for (const Record& r : stored())
            if (r.text(INV::NEDSKREVET_AAR) == toYear)
                out << r.text(INV::BYGNING_NR).trimmed() + QLatin1Char('/') + r.text(INV::AAR);
        return out;
    }

    // Seven investments in two buildings, four of them due when written down to 2024. The one from
    // 2024 itself is among the four, with no years gone by.
    void addPortfolio()
    {
        add(QStringLiteral("1"), QStringLiteral("2020"));
        add(QStringLiteral("1"), QStringLiteral("2023"));
        add(QStringLiteral("1"), QStringLiteral("2026")); // after the year written down to
        add(QStringLiteral("1"), QString());              // no year
        add(QStringLiteral("2"), QStringLiteral("2021"));
        add(QStringLiteral("2"), QStringLiteral("2024"));
        add(QStringLiteral("2"), QStringLiteral("2025")); // after it
    }

    // Members are destroyed in reverse order, so the layer goes before the directories it works
    // in, and the installed box before the script it refers to.
    eira::test::TempDataset dataset;
    ScriptedMessageBox boxes;
    ScopedMessageBox installed{boxes};
    DataLayer layer;
};

TEST_F(DepreciationRunTest, ActiveBuildingAgainstWholePortfolio)
{
    addPortfolio();
    DepreciationOutcome one = Avskrivning(layer, {QStringLiteral("1"), QStringLiteral("2024"), 0});
    EXPECT_TRUE(one.ok());
    EXPECT_EQ(one.written, 2);
    EXPECT_EQ(writtenDown(QStringLiteral("2024")), (QStringList{"1/2020", "1/2023"}));

    // No building means the whole portfolio. The two investments of building 1 are already written
    // down to 2024 by the first run, yet they are written and counted again, which gives 4 and not
    // 2.
    DepreciationOutcome all = Avskrivning(layer, {std::nullopt, QStringLiteral("2024"), 0});
    EXPECT_TRUE(all.ok());
    EXPECT_EQ(all.written, 4);
    // Neither the later years nor the investment without a year are written down.
    EXPECT_EQ(writtenDown(QStringLiteral("2024")), (QStringList{"1/2020", "1/2023", "2/2021", "2/2024"}));
}

TEST_F(DepreciationRunTest, WritesTheRunsRuleAndLeavesTheStamp)
{
    add(QStringLiteral("1"), QStringLiteral("2023"), 1000, 3);
    add(QStringLiteral("1"), QStringLiteral("2010"), 1000, 30);
    add(QStringLiteral("1"), QStringLiteral("2020"), 1000, 0);
    ASSERT_EQ(Avskrivning(layer, {QStringLiteral("1"), QStringLiteral("2024"), 10}).written, 3);
    for (const Record& r : stored()) {
        SCOPED_TRACE(r.text(INV::AAR).toStdString());
        // With a floor of 10: 2023 has one of three years gone, leaving 666. 2010 has 14 of 30
        // gone, leaving 533.33, cut to 533, where the form's rule would give 538. 2020 has a
        // period of 0 and falls straight to the floor.
        const qint64 booked = r.text(INV::AAR) == u"2023" ? 666 : r.text(INV::AAR) == u"2010" ? 533 : 10;
        EXPECT_EQ(r.number(INV::BOKFORT_BELOP), booked);
        EXPECT_EQ(r.number(INV::NEDSKREVET_BELOP), 1000 - booked);
        EXPECT_EQ(r.text(INV::NEDSKREVET_AAR), QStringLiteral("2024"));
        EXPECT_EQ(r.number(INV::REG_DATO), 1234);
        EXPECT_EQ(r.text(INV::REG_IDENT), QStringLiteral("FØR"));
    }
}

// The whole portfolio written down as it is read: every investment up to the year once (its version one
// up), to the krone of the run's rule, and none after it, across many buildings and years.
TEST_F(DepreciationRunTest, EveryInvestmentOfAPortfolioIsWrittenOnceAsTheRuleSays)
{
    // Each building gets one investment from 2000 to 2024, which is due, and one from 2025 to
    // 2027, which is not. The periods run from 0 to 39 and so include some that have run out.
    for (int b = 1; b <= 150; ++b) {
        add(QString::number(b).rightJustified(9), QString::number(2000 + b % 25), 100003 + b * 7, b % 40);
        add(QString::number(b).rightJustified(9), QString::number(2025 + b % 3), 5000, 20);
    }
    // Versions before the run, by building and year. That pair is unique here because a building's
    // two investments lie on either side of 2024.
    std::map<QString, qint64> versions;
    for (const Record& r : stored())
        versions[r.text(INV::BYGNING_NR) + r.text(INV::AAR)] = r.version;
    const DepreciationOutcome o = Avskrivning(layer, {std::nullopt, QStringLiteral("2024"), 0});
    ASSERT_TRUE(o.ok()) << o.failure.toStdString();
    EXPECT_EQ(o.written, 150);
    for (const Record& r : stored()) {
        SCOPED_TRACE((r.text(INV::BYGNING_NR) + r.text(INV::AAR)).toStdString());
        const qint64 activated = r.number(INV::AKTIVERT_BELOP);
        const bool due = yearNumber(r.text(INV::AAR)) <= 2024;
        // The expected amounts come from runWriteDown itself, so this checks that the run applies
        // the rule to the right rows and years. The arithmetic of the rule is held by the table of
        // cases further up.
        const WriteDown w = due ? runWriteDown(activated, int(r.number(INV::NEDSKRIVINGSTID)),
                                               2024 - yearNumber(r.text(INV::AAR)), 0)
                                : WriteDown{activated, 0};
        EXPECT_EQ(r.number(INV::BOKFORT_BELOP), w.booked);
        EXPECT_EQ(r.number(INV::NEDSKREVET_BELOP), w.writtenDown);
        const qint64 read = versions[r.text(INV::BYGNING_NR) + r.text(INV::AAR)];
        EXPECT_EQ(r.version != read, due) << "written where due, else not at all";
        // Holds for the rows the run has written as well, although their version has moved on.
        EXPECT_TRUE(eira::data::sameRowSince(read, r.version));
    }
}

// yearNumber reads both a blank target year and an investment without a year as 0, so comparing
// the numbers alone would let that investment through. Nothing may be written, and it is not a
// failure.
TEST_F(DepreciationRunTest, BlankYearWritesNothing)
{
    addPortfolio();
    const std::vector<Record> before = stored();
    const DepreciationOutcome o = Avskrivning(layer, {std::nullopt, QString(), 0});
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(o.written, 0);
    EXPECT_EQ(stored(), before);
}

// Many investments of one year stand side by side in the year's key, more than one page of them: each is
// written down once, none skipped.
TEST_F(DepreciationRunTest, WritesEveryInvestmentOfAYearAcrossPages)
{
    for (int b = 1; b <= 1200; ++b)
        add(QString::number(b).rightJustified(9), QStringLiteral("2020"));
    // An investment of another year, so that the run also has to pass from one year to the next:
    // 1200 and 1 make 1201.
    add(QStringLiteral("        21"), QStringLiteral("2019"));
    int told = 0;
    const DepreciationOutcome o =
        Avskrivning(layer, {std::nullopt, QStringLiteral("2021"), 0}, [&](int count) {
            // The callback hears the running count after each investment, so a skipped or repeated
            // step breaks the sequence here. Returning true lets the run go on.
            EXPECT_EQ(count, told + 1);
            told = count;
            return true;
        });
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(o.written, 1201);
    EXPECT_EQ(writtenDown(QStringLiteral("2021")).size(), 1201);
}

TEST_F(DepreciationRunTest, CancelLeavesTheTableAsItWas)
{
    for (int i = 0; i < 600; ++i)
        add(QString::number(i), QStringLiteral("2020"));
    const std::vector<Record> before = stored();
    int told = 0;
    const DepreciationOutcome o =
        Avskrivning(layer, {std::nullopt, QStringLiteral("2024"), 0}, [&](int count) {
            told = count;
            return false;
        });
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(o.written, 0);
    // The refusal at the first report is enough: the callback is not asked again for the other
    // 599.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(layer.transactionOpen());
}

TEST_F(DepreciationRunTest, FailedWriteStopsAndUndoesTheRun)
{
    addPortfolio();
    const std::vector<Record> before = stored();
    int writes = 0;
    layer.setWriteHook([&](const TableDef&, WriteKind) {
        // By the third write two have already gone through, so the comparison with the rows from
        // before shows that these are undone too.
        if (++writes == 3)
            throw std::runtime_error("disken er full");
    });
    const DepreciationOutcome o = Avskrivning(layer, {std::nullopt, QStringLiteral("2024"), 0});
    // The hook refers to a local counter of this test, so it is taken out as soon as the run is
    // over.
    layer.setWriteHook({});
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(o.written, 0);
    EXPECT_TRUE(o.failure.contains(QStringLiteral("kunne ikke lagres"))) << o.failure.toStdString();
    EXPECT_TRUE(o.failure.contains(QStringLiteral("disken er full"))) << o.failure.toStdString();
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(layer.transactionOpen());
    EXPECT_TRUE(boxes.asked().isEmpty()); // the window reports it, once
}

TEST_F(DepreciationRunTest, AmountItsFieldCannotHoldStopsTheRun)
{
    add(QStringLiteral("1"), QStringLiteral("2020"), 1000);
    // With a floor of 30000 the amount written down becomes -2147483647 - 30000 = -2147513647,
    // below the least 32-bit number. The first investment fits, with 30000 booked and -29000
    // written down, so the failure must name the second and the first must still end up unchanged.
    add(QStringLiteral("2"), QStringLiteral("2020"), -2147483647);
    const std::vector<Record> before = stored();
    // Written down to a floor above it, the amount written down lies beyond a whole number's range.
    const DepreciationOutcome o = Avskrivning(layer, {std::nullopt, QStringLiteral("2024"), 30000});
    EXPECT_EQ(o.written, 0);
    EXPECT_TRUE(o.failure.startsWith(QStringLiteral("Investeringen 2020 i bygning 2")))
        << o.failure.toStdString();
    EXPECT_EQ(stored(), before);
}

} // namespace
