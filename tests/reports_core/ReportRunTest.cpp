/*
 * Checks how a run turns rows into a stream of printed bands: headers and footers around the
 * groups, a detail band for a row, and totals per group and in all. Most tests run the small room
 * report from the shared test helpers and compare the stream's text as a whole, so both the order
 * of the bands and their contents are fixed. The last builds a design of its own and looks at the
 * items of a single band. Rows come either as a vector or from a function that is asked for one at
 * a time.
 */
#include "reports/core/ReportRun.h"
#include "tests/reports_core/TestReport.h"

#include <gtest/gtest.h>

using namespace eira;

// The rows come sorted by building, and the change from 100 to 200 closes one group and opens the
// next. The sums are 10,10 + 0,20 = 10,30 and 33,35, together 43,65, with no rounding error from
// binary fractions.
TEST(ReportRunTest, GroupsBreakAndTotalsSumExactlyPerGroupAndInAll)
{
    const reports::ReportDesign design = test::roomsReport();
    reports::ReportRun run(design);
    run.setVariable(QStringLiteral("Navn"), QStringLiteral("Kommunen"));
    const std::optional<reports::BandStream> stream = run.run(std::vector<reports::ReportRow>{
        test::room("100", "101", "10,10"), test::room("100", "102", "0,20", QStringLiteral("Lager")),
        test::room("200", "201", "33,35")});
    ASSERT_TRUE(stream);
    // The indented line below a detail is its memo. It is there even when the room has none, as an
    // empty line.
    EXPECT_EQ(stream->text(), "report header: Rom per bygning\n"
                              "group header: Bygning 100\n"
                              "detail: 101 | 10,10\n"
                              "  \n"
                              "detail: 102 | 0,20\n"
                              "  Lager\n"
                              "group footer: Sum bygning: | 10,30\n"
                              "group header: Bygning 200\n"
                              "detail: 201 | 33,35\n"
                              "  \n"
                              "group footer: Sum bygning: | 33,35\n"
                              "report footer: Sum alle: | 43,65");
    // The page header isn't part of the flowing text above; the stream keeps it apart. It also
    // shows that the variable set before the run reached the band.
    EXPECT_EQ(reports::BandStream::bandText(stream->pageHeader), "page header: Kommunen | Romliste");
}

// Without rows there is no group to open, so no group header or footer appears, and the total is a
// bare 0 without decimals.
TEST(ReportRunTest, NoRowsGiveOnlyTheReportsOwnBands)
{
    const reports::ReportDesign design = test::roomsReport();
    reports::ReportRun run(design);
    const auto stream = run.run(std::vector<reports::ReportRow>{});
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->text(), "report header: Rom per bygning\nreport footer: Sum alle: | 0");
}

TEST(ReportRunTest, ACancelEndsTheRunWithNothingAndProgressIsTold)
{
    const reports::ReportDesign design = test::roomsReport();
    reports::ReportRun run(design);
    qint64 told = 0;
    int asked = 0;
    run.progress = [&](qint64 n) { told = n; };
    // Says yes from the 601st question on, which falls between two reports of progress.
    run.cancelled = [&] { return ++asked > 600; };
    qint64 made = 0;
    // This source never runs dry, so the cancel is the only thing that can end the run.
    const auto stream = run.run([&]() -> std::optional<reports::ReportRow> {
        ++made;
        return test::room("1", "1", "1");
    });
    EXPECT_FALSE(stream);
    // Progress was told at 256 and 512; the run ended before 768.
    EXPECT_EQ(told, 512) << "progress every 256 rows";

    reports::ReportRun whole(design);
    whole.progress = [&](qint64 n) { told = n; };
    std::vector<reports::ReportRow> rows(300, test::room("1", "1", "1"));
    ASSERT_TRUE(whole.run(rows));
    // 300 isn't a multiple of 256, so this number can only come from the report at the end.
    EXPECT_EQ(told, 300) << "and once at the end";
}

// Three rows share one parent and differ in the band they name: none, which gives the ordinary
// detail, one added to the design, and one the design doesn't know.
TEST(ReportRunTest, ARowPrintsTheBandItNamesAndSharesItsParentsValues)
{
    reports::ReportDesign design = test::roomsReport();
    reports::ReportBand door;
    door.height = 5;
    // Reads the room number through the row, although the door line itself doesn't set it; the
    // value comes from the parent.
    door.items = {reports::ReportItem::field(10, 0, 60, [](const reports::ReportScope& s) {
        return QStringLiteral("Dør i rom ") + s.row().text(QStringLiteral("rom"));
    })};
    design.detailBands.insert(QStringLiteral("dør"), door);

    // The record's values once, in the parent; the amounts only in the lines that count them.
    auto parent = std::make_shared<reports::ReportRow>();
    // The group is decided by this value too, so the three lines stay together under building 100.
    parent->set(QStringLiteral("bygning"), QStringLiteral("100"));
    parent->set(QStringLiteral("rom"), QStringLiteral("101"));
    reports::ReportRow roomLine;
    roomLine.setParent(parent);
    roomLine.set(QStringLiteral("areal"), QStringLiteral("10,10"));
    reports::ReportRow doorLine;
    doorLine.setParent(parent);
    doorLine.setBand(QStringLiteral("dør"));
    reports::ReportRow unknown;
    unknown.setParent(parent);
    unknown.set(QStringLiteral("areal"), QStringLiteral("1,00"));
    unknown.setBand(QStringLiteral("vindu")); // no such band: nothing printed, still summed
    reports::ReportRun run(design);
    const auto stream = run.run(
        std::vector<reports::ReportRow>{roomLine, doorLine, unknown, test::room("200", "201", "2,00")});
    ASSERT_TRUE(stream);
    // The group sum is 10,10 + 1,00 = 11,10: the unknown band's amount counts though nothing of it
    // is printed, and the door line has none to add. With 2,00 from building 200 the total is
    // 13,10.
    EXPECT_EQ(stream->text(), "report header: Rom per bygning\n"
                              "group header: Bygning 100\n"
                              "detail: 101 | 10,10\n"
                              "  \n"
                              "dør: Dør i rom 101\n"
                              "group footer: Sum bygning: | 11,10\n"
                              "group header: Bygning 200\n"
                              "detail: 201 | 2,00\n"
                              "  \n"
                              "group footer: Sum bygning: | 2,00\n"
                              "report footer: Sum alle: | 13,10");
}

// A band keeps only what its row gave; what it printed comes back item by item, in the
// design's order, whatever the texts hold: blank, longer than 65,535 characters, or a
// picture among fixed texts.
TEST(ReportRunTest, ABandGivesBackEveryItemsTextMemoAndPictureAsPrinted)
{
    const QString longText(70000, QLatin1Char('x'));
    reports::ReportDesign design;
    const auto text = [](const char* name) {
        return [name](const reports::ReportScope& s) { return s.row().text(QString::fromLatin1(name)); };
    };
    reports::ReportItem picture;
    picture.kind = reports::ItemKind::Picture;
    picture.width = picture.height = 20;
    picture.image = [](const reports::ReportScope& s) {
        return s.row().value(QStringLiteral("bilde")).toByteArray();
    };
    reports::ReportItem line;
    line.kind = reports::ItemKind::Line;
    design.detail.height = 5;
    design.detail.items = {reports::ReportItem::label(0, 0, 10, QStringLiteral("Navn:")),
                           reports::ReportItem::field(10, 0, 10, text("tom")),
                           picture,
                           reports::ReportItem::field(20, 0, 10, text("lang")),
                           line,
                           reports::ReportItem::field(30, 0, 10, text("kort"))};
    design.detail.memo = text("merknad");

    reports::ReportRow row;
    row.set(QStringLiteral("tom"), QString());
    row.set(QStringLiteral("lang"), longText);
    row.set(QStringLiteral("kort"), QStringLiteral("Å"));
    row.set(QStringLiteral("merknad"), QStringLiteral("linje 1\nlinje 2"));
    row.set(QStringLiteral("bilde"), QByteArray("data"));
    reports::ReportRun run(design);
    const auto stream = run.run(std::vector<reports::ReportRow>{row});
    ASSERT_TRUE(stream);
    // The design has no headers, footers or groups, so one row makes exactly one band.
    ASSERT_EQ(stream->bands.size(), 1u);
    const reports::StreamBand& band = stream->bands[0];
    EXPECT_EQ(band.memo(), "linje 1\nlinje 2");
    const std::vector<reports::StreamItem> items = band.items();
    ASSERT_EQ(items.size(), 6u);
    // The picture and the line have no text but still hold their places, so the texts after them
    // stay with the right items.
    const std::vector<QString> texts{"Navn:", "", "", longText, "", "Å"};
    for (size_t i = 0; i < items.size(); ++i) {
        // Compares addresses: an item must point to its own entry in the design the stream holds,
        // not merely to an equal one.
        EXPECT_EQ(items[i].source, &stream->design->detail.items[i]);
        EXPECT_EQ(items[i].text, texts[i]) << "item " << i;
    }
    EXPECT_EQ(items[2].picture, "data");
    EXPECT_TRUE(items[0].picture.isEmpty());
}
