/*
 * Checks two plain functions of Building.h: the area total with the label that goes with it, and
 * the letter for a report's kind of rows.
 */
#include "property/core/Building.h"

#include <gtest/gtest.h>

using namespace eira::property;

TEST(BuildingTest, AreaTotalTakesTheGrossElseTheUsableTotal)
{
    const struct {
        double gross, usable, value;
        const char* label;
    } cases[] = {
        {150, 999, 150, "Sum:"},
        {0, 100, 100, "Sum bruksareal:"},
        {0, 0, 0, "Sum:"},
        {-5, 0, -5, "Sum:"}, // a negative gross total is still a total
    };
    // Value and label have to switch together: with gross 0 and usable 100, both come from the
    // usable side.
    for (const auto& c : cases) {
        const AreaTotal t = buildingAreaTotal(c.gross, c.usable);
        EXPECT_EQ(t.value, c.value) << c.gross << "/" << c.usable;
        EXPECT_EQ(t.label, QString::fromUtf8(c.label)) << c.gross << "/" << c.usable;
    }
}

TEST(BuildingTest, ReportCategoryByWhatTheRowsAre)
{
    // Rom gets A, not a letter from its own name.
    EXPECT_EQ(reportCategory(u"Bygninger"), QStringLiteral("B"));
    EXPECT_EQ(reportCategory(u"Leieobjekter"), QStringLiteral("L"));
    EXPECT_EQ(reportCategory(u"FDV-objekt"), QStringLiteral("F"));
    EXPECT_EQ(reportCategory(u"Tiltak"), QStringLiteral("T"));
    EXPECT_EQ(reportCategory(u"Rom"), QStringLiteral("A"));
}
