#include "reports/core/ReportRun.h"
#include "tests/reports_core/TestReport.h"

#include <gtest/gtest.h>

using namespace eira;

TEST(ReportRunTest, GroupsBreakAndTotalsSumExactlyPerGroupAndInAll)
{
    const reports::ReportDesign design = test::roomsReport();
    reports::ReportRun run(design);
    run.setVariable(QStringLiteral("Navn"), QStringLiteral("Kommunen"));
    const std::optional<reports::BandStream> stream = run.run(std::vector<reports::ReportRow>{
        test::room("100", "101", "10,10"), test::room("100", "102", "0,20", QStringLiteral("Lager")),
        test::room("200", "201", "33,35")});
    ASSERT_TRUE(stream);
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
    EXPECT_EQ(reports::BandStream::bandText(stream->pageHeader), "page header: Kommunen | Romliste");
}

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
    run.cancelled = [&] { return ++asked > 600; };
    qint64 made = 0;
    const auto stream = run.run([&]() -> std::optional<reports::ReportRow> {
        ++made;
        return test::room("1", "1", "1");
    });
    EXPECT_FALSE(stream);
    EXPECT_EQ(told, 512) << "progress every 256 rows";

    reports::ReportRun whole(design);
    whole.progress = [&](qint64 n) { told = n; };
    std::vector<reports::ReportRow> rows(300, test::room("1", "1", "1"));
    ASSERT_TRUE(whole.run(rows));
    EXPECT_EQ(told, 300) << "and once at the end";
}

TEST(ReportRunTest, ARowPrintsTheBandItNamesAndSharesItsParentsValues)
{
    reports::ReportDesign design = test::roomsReport();
    reports::ReportBand door;
    door.height = 5;
    door.items = {reports::ReportItem::field(10, 0, 60, [](const reports::ReportScope& s) {
        return QStringLiteral("Dør i rom ") + s.row().text(QStringLiteral("rom"));
    })};
    design.detailBands.insert(QStringLiteral("dør"), door);

    // The record's values once, in the parent; the amounts only in the lines that count them.
    auto parent = std::make_shared<reports::ReportRow>();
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
