/*
 * Runs the building cost update on a DataLayer over a temporary dataset and reads the stored rows
 * back. A test inserts buildings, fills a BuildingCosts, calls Oppdater_byggkostnader with a mode
 * and in some cases a progress callback, then compares the returned result with the rows. The
 * fixture's layer carries the state between these steps, so the buildings have to be in place
 * before the run. The mode picks which cost is written, and a run that is cancelled or fails
 * leaves the buildings unchanged.
 */
#include "property/core/BuildingCosts.h"

#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eira::property;
using namespace eira::data;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

class BuildingCostsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on a dataset that
        // could not be set up.
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    void addBuilding(const QString& nr, qint32 commonCost)
    {
        Record& r = layer.record(Tables::Bygning);
        // The record belongs to the layer and may still hold the previous building's values, so it
        // is cleared before the new ones are set.
        r.clear();
        r.set(BYG::BYGNING_NR, nr);
        r.set(BYG::FELLESKOSTNAD_M2, commonCost);
        r.set(BYG::REG_IDENT, QStringLiteral("GAMMEL"));
        r.set(BYG::REG_DATO, 1000);
        ASSERT_EQ(layer.file(Tables::Bygning).insert(), Result::Ok);
    }
    std::vector<Record> buildings()
    {
        std::vector<Record> rows;
        EXPECT_EQ(eira::test::storedRows(layer.file(Tables::Bygning), rows), Result::Ok);
        return rows;
    }

    // The order matters: boxes must exist before installed takes it, and layer, declared last, is
    // destroyed first, while the dataset and the message box still exist.
    eira::test::TempDataset dataset;
    ScriptedMessageBox boxes;
    ScopedMessageBox installed{boxes};
    DataLayer layer;
};

TEST_F(BuildingCostsTest, CommonCostReachesEveryBuildingThatLacksItUnstamped)
{
    addBuilding(QStringLiteral("0001"), 100);
    addBuilding(QStringLiteral("0002"), 145); // already holds it: not written
    addBuilding(QString(), 0);                // a building without a number is one too
    BuildingCosts costs;
    costs.commonCostPerM2 = 145;
    // 0001 holds 100 and the unnumbered building 0, so two of the three differ from 145.
    EXPECT_EQ(countBuildingsToUpdate(layer, BuildingCostMode::FK, costs), 2);

    QStringList texts;
    const BuildingProgress progress = [&](const QString& text, int done, int total) {
        EXPECT_EQ(total, 2);
        // done counts the buildings before this call, 0 and then 1, which is the number of texts
        // collected so far.
        EXPECT_EQ(done, texts.size());
        texts << text;
        return true;
    };
    const BuildingCostUpdate u = Oppdater_byggkostnader(layer, BuildingCostMode::FK, costs, progress);
    EXPECT_TRUE(u.ok());
    EXPECT_EQ(u.changed, 2);
    EXPECT_EQ(texts, (QStringList{"Oppdaterer felleskostnad for bygning: 0001",
                                  "Oppdaterer felleskostnad for bygning: "}));
    const std::vector<Record> rows = buildings();
    ASSERT_EQ(rows.size(), 3u);
    for (const Record& b : rows)
        EXPECT_EQ(b.number(BYG::FELLESKOSTNAD_M2), 145);
    for (const Record& b : rows)
        EXPECT_EQ(b.text(BYG::REG_IDENT), QStringLiteral("GAMMEL")) << "the run stamps no building";
    EXPECT_EQ(countBuildingsToUpdate(layer, BuildingCostMode::FK, costs), 0);
}

TEST_F(BuildingCostsTest, OwnersCostWritesItsIndexAndDate)
{
    addBuilding(QStringLiteral("0001"), 100);
    BuildingCosts costs;
    costs.ownersFdvPerM2 = 210;
    costs.ownersFdvIndex = 104.7;
    costs.ownersFdvIndexDate = 81000;
    QString text;
    const BuildingProgress progress = [&](const QString& t, int, int) {
        text = t;
        return true;
    };
    EXPECT_EQ(Oppdater_byggkostnader(layer, BuildingCostMode::EFDV, costs, progress).changed, 1);
    EXPECT_EQ(text, QStringLiteral("Oppdaterer eiers FDV-kostad for bygning: 0001"));
    const Record b = buildings().front();
    EXPECT_EQ(b.number(BYG::EIERS_FDV_KOSTNAD_M2), 210);
    EXPECT_DOUBLE_EQ(b.real(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS), 104.7);
    EXPECT_EQ(b.number(BYG::EIERS_FDV_KOSTNAD__M2_DATO), 81000);
    EXPECT_EQ(b.number(BYG::FELLESKOSTNAD_M2), 100); // the other mode's value is left alone
}

TEST_F(BuildingCostsTest, NoBuildingsNoProgress)
{
    bool told = false;
    // The assignment both records the call and returns true, the answer that lets a run go on.
    const BuildingProgress progress = [&](const QString&, int, int) { return told = true; };
    const BuildingCostUpdate u = Oppdater_byggkostnader(layer, BuildingCostMode::FK, {}, progress);
    EXPECT_TRUE(u.ok());
    EXPECT_EQ(u.changed, 0);
    EXPECT_FALSE(told);
}

// A cancel and a failed write both leave every building as it was.
TEST_F(BuildingCostsTest, CancelOrAFailedWriteUndoesTheWholeRun)
{
    for (int i = 1; i <= 700; ++i)
        addBuilding(QString::number(i).rightJustified(4, QLatin1Char('0')), 100);
    BuildingCosts costs;
    costs.commonCostPerM2 = 145;

    // False cancels: the calls with done from 0 to 649 go on, and the one with 650 stops the run.
    // The count of 700 below then shows that the first 650 were rolled back.
    const BuildingProgress cancelLate = [](const QString&, int done, int) { return done < 650; };
    BuildingCostUpdate u = Oppdater_byggkostnader(layer, BuildingCostMode::FK, costs, cancelLate);
    EXPECT_TRUE(u.cancelled);
    EXPECT_EQ(u.changed, 0);
    EXPECT_EQ(countBuildingsToUpdate(layer, BuildingCostMode::FK, costs), 700);

    int writes = 0;
    // Set after the inserts, so only the run's own writes are counted. The 600th throws, and the
    // buildings are taken in number order, which makes it 0600.
    layer.setWriteHook([&writes](const TableDef&, WriteKind) {
        if (++writes == 600)
            throw std::runtime_error("disken er full");
    });
    u = Oppdater_byggkostnader(layer, BuildingCostMode::FK, costs);
    // The hook refers to the local writes, and the layer outlives the test body, so the hook is
    // removed before writes is gone.
    layer.setWriteHook({});
    EXPECT_FALSE(u.ok());
    EXPECT_EQ(u.failedBuilding, QStringLiteral("0600"));
    EXPECT_EQ(u.failure, QStringLiteral("disken er full"));
    EXPECT_EQ(u.changed, 0);
    EXPECT_EQ(countBuildingsToUpdate(layer, BuildingCostMode::FK, costs), 700);
    EXPECT_FALSE(layer.transactionOpen());
}

} // namespace
