#include "data/Fields.h"
#include "fdv/core/GeneratedMeasures.h"
#include "fdv/core/Investments.h"
#include "lease/core/Husleie.h"
#include "platform/core/DayNumber.h"
#include "property/core/BuildingCosts.h"
#include "property/core/PathConversion.h"
#include "reports/core/GabImport.h"
#include "tests/data/DataFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

using namespace eira;
using namespace eira::data;

namespace {

// A run that cannot begin says why at its end, after the box that told the cause: another station's lock
// only when one held the files. Each run here begins on files that fault injection spoils beforehand.
class RunsNotBegunTest : public test::DataFixture {
protected:
    struct Run {
        const char* what;
        // The directory of the tables the run begins on and has not read before.
        QString directory;
        QString locked;  // its end when another station holds its files
        QString stopped; // its end otherwise, before the cause
        std::function<QString(DataLayer&)> run;
    };

    std::vector<Run> runs()
    {
        const qint32 today = platform::dayNumber(QDate(2024, 6, 1));
        Record object(Catalogue::instance().table(Tables::Bygning_FDV_objekt.id));
        object.set(B_F::BYGNING_NR, "      100 A");
        object.set(B_F::SERIENUMMER, "PUMPE-1");
        object.set(B_F::INSTALLERT_DATO, platform::dayNumber(QDate(2020, 1, 1)));
        object.set(B_F::LEVETID, 10);
        object.set(B_F::VEDLIKEHOLDSINTERVALL, 1);
        object.set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, "År");
        object.set(B_F::VEDLIKEHOLDSKOSTNAD, 1200);
        return {
            {"the year's rent", dataset.commonDir(), "Husleietabellen kunne ikke låses for oppdatering.",
             "Husleieberegningen stoppet",
             [today](DataLayer& l) {
                 return lease::Beregn_husleie(
                            l, {.indexDate = today, .year = "2024", .index = 120.5, .indexType = "KPI"})
                     .message;
             }},
            {"the write-down", dataset.dataDir(), "Investeringene kunne ikke låses for nedskrivning.",
             "Nedskrivningen stoppet",
             [](DataLayer& l) { return fdv::Avskrivning(l, {.toYear = "2024"}).failure; }},
            {"the building costs", dataset.dataDir(), "Bygningstabellen kunne ikke låses for oppdatering.",
             "Oppdateringen stoppet",
             [](DataLayer& l) {
                 return property::Oppdater_byggkostnader(l, property::BuildingCostMode::FK,
                                                         {.commonCostPerM2 = 250})
                     .failure;
             }},
            {"the path conversion", dataset.dataDir(), "Tabellene kunne ikke låses for endring.",
             "Konverteringen stoppet",
             [](DataLayer& l) {
                 return property::convertPaths(l, {property::PathTable::Dokumenter}, "C:\\gammel", "D:\\ny")
                     .failure;
             }},
            {"the GAB import", dataset.dataDir(), "Eiendom, Bygning og Rom kunne ikke låses for endring.",
             "Importen stoppet",
             [](DataLayer& l) {
                 const reports::GabSnapshot source;
                 reports::GabImport import(l, source, {});
                 return import.begin() ? QString() : import.failure();
             }},
            {"the generated measures", dataset.dataDir(), "Tiltaksregisteret kan ikke skrives nå.",
             "Genereringen stoppet",
             [object, today](DataLayer& l) {
                 return fdv::generateMeasures(l, object, {.today = today, .ident = "OLA"}).failure;
             }},
        };
    }

    // What the runs read before they begin: a building whose cost the run would change; and the index file
    // the rent begins on.
    void seed()
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, "      100 A"}});
        add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, platform::dayNumber(QDate(2024, 1, 1))}});
        // Every register the runs begin on is in its file, as in a dataset in use.
        for (TableRef t :
             {Tables::Husleie, Tables::Leieavtale, Tables::Leietakere, Tables::Investeringer,
              Tables::Dokumenter, Tables::Eiendom, Tables::Rom, Tables::Tiltak, Tables::Medarbeidere})
            ASSERT_GE(rows(t), 0);
    }

    QString boxesText() const { return messagesText(); }
};

} // namespace

TEST_F(RunsNotBegunTest, ALockIsNamedOnlyWhenAnotherStationHoldsTheFiles)
{
    seed();
    for (const Run& r : runs()) {
        SCOPED_TRACE(r.what);
        {
            const test::Station holder(r.directory, test::Station::Lock::Reserved);
            data::ErrorManager::instance().newStep();
            script.clear();
            const auto station = makeLayer();
            EXPECT_EQ(r.run(*station), r.locked);
            test::expectNoTransaction(*station);
        }
    }
}

TEST_F(RunsNotBegunTest, ADamagedFileIsToldAsDamagedNotAsLocked)
{
    seed();
    for (const Run& r : runs()) {
        SCOPED_TRACE(r.what);
        const QString database = DataLayer::databasePath(r.directory);
        const QByteArray kept = test::fileBytes(database);
        ASSERT_TRUE(test::writeFileBytes(database, QByteArray(8192, 'x')));
        // Each run is a step of its own: a damaged file is told once in each.
        data::ErrorManager::instance().newStep();
        script.clear();
        // A station that opens the files only now, as the run begins.
        const auto station = makeLayer();
        const QString told =
            QDir::toNativeSeparators(database) + ": fila er skadet eller er ikke en datafil for Eiravolding";
        const QString end = r.run(*station);
        test::expectNoTransaction(*station);
        ASSERT_TRUE(test::writeFileBytes(database, kept));
        EXPECT_FALSE(end.contains("låses")) << end.toStdString();
        EXPECT_FALSE(boxesText().contains("låses")) << boxesText().toStdString();
        EXPECT_TRUE(boxesText().contains(told)) << boxesText().toStdString();
        // The building costs read the buildings before they begin: that read is what fails, and says so.
        if (r.directory == dataset.dataDir() && QString(r.what) == "the building costs")
            EXPECT_EQ(end, "Bygningstabellen kunne ikke leses.");
        else
            EXPECT_EQ(end, r.stopped + ": " + told + ".");
    }
}

TEST_F(RunsNotBegunTest, AReadOnlyFileIsToldAsReadOnlyNotAsLocked)
{
    if (test::ranAsUnprivilegedUser())
        return;
    seed();
    for (const Run& r : runs()) {
        SCOPED_TRACE(r.what);
        const QString database = DataLayer::databasePath(r.directory);
        const QFile::Permissions kept = QFile::permissions(database);
        ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner));
        script.clear();
        const auto station = makeLayer();
        const QString end = r.run(*station);
        test::expectNoTransaction(*station);
        ASSERT_TRUE(QFile::setPermissions(database, kept));
        EXPECT_FALSE(end.contains("låses")) << end.toStdString();
        EXPECT_FALSE(boxesText().contains("låses")) << boxesText().toStdString();
        // A run that begins on a file it may only read stops at its first write, saying which, and one with
        // nothing to write ends as it would: either way its end is no lock.
        EXPECT_EQ(boxesText().count("kan leses, men ikke endres"), 1) << boxesText().toStdString();
        if (!end.isEmpty() && !end.contains("skrivebeskyttet")) {
            EXPECT_TRUE(end.contains("kunne ikke lagres")) << end.toStdString();
            EXPECT_TRUE(boxesText().contains("fila er skrivebeskyttet")) << boxesText().toStdString();
        }
    }
}
