/*
 * Runs the program's exports, documents and batch runs against one small dataset, first freely and
 * then while another station holds a write lock. SetUp stores a lease with its tenant, building,
 * rents and investment, and a room file with its template; outputs() wraps each operation in a
 * function that tells whether it succeeded. The single test takes them in list order on the same
 * dataset, so later ones see the rows earlier ones wrote. File names, file bytes and
 * storedImage(), taken after the free attempt, are what the refused attempt is measured against.
 */
#include "fdv/core/GeneratedMeasures.h"
#include "fdv/core/Investments.h"
#include "lease/core/Husleie.h"
#include "lease/core/HusleieExport.h"
#include "lease/core/LeaseDocument.h"
#include "lease/core/Leases.h"
#include "lease/core/RentInvoices.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WordProcessor.h"
#include "platform/core/WorkbookSession.h"
#include "property/core/BuildingCosts.h"
#include "reports/core/GabImport.h"
#include "reports/core/MergeFiles.h"
#include "reports/core/RoomImport.h"
#include "tests/data/DataFixture.h"
#include "tests/reports_core/GabWorld.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

using namespace eira;
using data::Record;

namespace {

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

} // namespace

// Every output made of set reads, made once and then again while another station holds the dataset
// locked: the user is told, nothing is written, an earlier file stays byte for byte and a run changes
// no row. A read the lock refuses is never taken for a register without rows.
class LockedDatasetOutputsTest : public test::DataFixture {
protected:
    LockedDatasetOutputsTest() : wordProcessor_(recorder) {}

    void SetUp() override
    {
        // A folder of its own, so that its listing shows what the outputs wrote and not the
        // dataset's files or the template beside it.
        out = dataset.dataDir() + QStringLiteral("/ut");
        ASSERT_TRUE(QDir().mkpath(out));
        add(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}, {P_A::POSTSTED, "OSLO"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "971"}, {A_P::NAVN, "Eiendom KF"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"},
                                 {L_T::NAVN, "Bedrift AS"},
                                 {L_T::ADRESSE1, "Gate 1"},
                                 {L_T::POSTNR, "0150"},
                                 {L_T::MVAPLIKTIG, 1}});
        add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}, {BYG::BYGGNAVN, "Rådhuset"}});
        // The numbers 971, T1 and B1 tie the lease to the rows added above and below. It runs from
        // 2024 to 2030, so the rent generation for 2025 falls inside it.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 1},
                                 {L_A::UTLEIER_NR, "971"},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALETYPE, "Utleie"},
                                 {L_A::AVTALEDATO, day(2024, 1, 1)},
                                 {L_A::SLUTTDATO, day(2030, 12, 31)},
                                 {L_A::BETALINGSDATO, "15"},
                                 {L_A::INDEKS, 98.5},
                                 {L_A::REGULERING_FIRST, day(2024, 1, 1)},
                                 {L_A::LEIET_AREAL, 250.0},
                                 {L_A::KAPITALKOSTNAD, 100000},
                                 {L_A::EIERS_FDV_KOSTNADER, 20000},
                                 {L_A::REGULERT_ANDEL_KAPITAL, 100},
                                 {L_A::MAL_NAVN, templateFile()}});
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2024"},
                                         {L_B::AVTALE_NR, 1},
                                         {L_B::BYGNING_NR, "B1"},
                                         {L_B::LEIET_AREAL, 120.0},
                                         {L_B::KAPITALKOSTNAD, 50000}});
        // Two rents paid in 2024, the year that both the rent exports and the invoice production
        // ask for.
        for (const auto& [due, period] :
             {std::pair{day(2024, 3, 15), "Mars 2024"}, {day(2024, 4, 15), "April 2024"}})
            add(Tables::Husleie, {{H_L::AAR, "2024"},
                                  {H_L::AVTALE_NR, 1},
                                  {H_L::LEIETAKER_NR, "T1"},
                                  {H_L::BETALINGSAAR, "2024"},
                                  {H_L::BETALINGSDATO, due},
                                  {H_L::PERIODE, QString::fromUtf8(period)},
                                  {H_L::INDEKS, 110.0},
                                  {H_L::KAPITALKOSTNAD, 9315}});
        // Gives the depreciation run, which goes up to 2025, an investment from 2020 to work on.
        add(Tables::Investeringer, {{INV::BYGNING_NR, "B1"},
                                    {INV::AAR, "2020"},
                                    {INV::AKTIVERT_BELOP, 100000},
                                    {INV::BOKFORT_BELOP, 100000},
                                    {INV::NEDSKRIVINGSTID, 10}});
        // Read back by its key of year and number, so the lease document starts from the row as
        // the data layer stores it.
        const std::optional<Record> stored =
            layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2024", 1});
        ASSERT_TRUE(stored);
        lease = *stored;
        // One byte is enough: the word processor in this fixture is the recorder, so the file has
        // to exist but not to be a real document.
        ASSERT_TRUE(test::writeFileBytes(templateFile(), "x"));
        const QString rooms = dataset.root() + QStringLiteral("/rom.txt");
        ASSERT_TRUE(test::writeFileBytes(rooms, "BLK,101,Kontor,12.5\nBLK,102,Gang,3.25\n"));
        // Says which field of a line is what: in "BLK,101,Kontor,12.5" field 2 is the number, 3
        // the name and 4 the area. Field 1 is not read.
        add(Tables::Import_Mal, {{I_M::TYPEFILE, "Rom"},
                                 {I_M::DEFINISJON, "Standard"},
                                 {I_M::ROMNUMMER, 2},
                                 {I_M::BETEGNELSE, 3},
                                 {I_M::BRUTTOAREAL, 4}});
        // Ties building B1 to the room file. TYPEFILE and DEFINISJON must match the template row
        // above, and the building and type must match what the room import asks for.
        add(Tables::Import, {{IMP::BYGNING_NR, "B1"},
                             {IMP::TYPEFILE, "Rom"},
                             {IMP::FILNAVN, rooms},
                             {IMP::DEFINISJON, "Standard"}});
        // Held in memory and not added to the dataset; the entries that generate and remove
        // measures are given it directly. The interval of 1 År within a LEVETID of 10 gives the
        // run something to generate.
        object = Record(data::Catalogue::instance().table(Tables::Bygning_FDV_objekt.id));
        object.set(B_F::BYGNING_NR, "B1");
        object.set(B_F::INSTALLERT_DATO, day(2020, 1, 1));
        object.set(B_F::LEVETID, 10);
        object.set(B_F::VEDLIKEHOLDSINTERVALL, 1);
        object.set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, QStringLiteral("År"));
    }

    QString templateFile() const { return dataset.dataDir() + QStringLiteral("/mal.docx"); }
    QString file(const char* name) const { return out + QLatin1Char('/') + QString::fromUtf8(name); }

    // What every register an output or a run may touch holds, as another station reads it.
    QString storedImage()
    {
        // A separate layer, so the image shows what is stored and not what the layer under test
        // holds in memory. Call it while no station holds the lock, since its own reads must
        // succeed.
        auto other = makeLayer();
        QStringList image;
        // A change in a table that is not listed goes unnoticed, so a new output that writes
        // elsewhere needs its table added here.
        for (data::TableRef t :
             {Tables::Leietakere, Tables::Leieavtale, Tables::Leieavtale_bygning, Tables::Husleie,
              Tables::Faktura, Tables::Faktura_linje, Tables::Investeringer, Tables::Tiltak, Tables::Eiendom,
              Tables::Rom, Tables::Bygning}) {
            image << other->file(t).table().label;
            // The result is checked because a read that stopped early would give a shorter image,
            // and two such images could be equal without proving anything.
            EXPECT_EQ(other->file(t).each({},
                                          [&](const Record& r) {
                                              QStringList values;
                                              for (int i = 0; i < r.slotCount(); ++i)
                                                  values << r.slot(i).toString();
                                              image << values.join(u'|');
                                              return true;
                                          }),
                      data::Result::Ok);
        }
        return image.join(u'\n');
    }

    // One operation to try. make is called twice, so it has to build its request afresh and may
    // not rely on a first call.
    struct Output {
        const char* name;
        QString path;               // the file it writes; none for a run
        std::function<bool()> make; // true when it says it made its output
    };

    // The order is part of the test: removal of generated measures stands last because it needs
    // the rows that the entry for generated measures stored. The functions hold this fixture by
    // pointer and may not outlive it.
    std::vector<Output> outputs()
    {
        // Copied into the functions below, which are called after this one has returned and its
        // locals are gone.
        lease::RentExportSelection rents;
        rents.payYear = QStringLiteral("2024");
        reports::MergeSelection merge;
        merge.today = day(2025, 6, 1);
        return {
            {"the rent text export", file("husleie.txt"),
             [this, rents] { return lease::Eksporter_faktura_tekst(*layer, rents, file("husleie.txt")).ok; }},
            {"the rent workbook", file("husleie.xlsx"),
             [this, rents] {
                 // As the export window does: the workbook is written only after an export that went well.
                 platform::WorkbookSession book(file("husleie.xlsx"));
                 return lease::Eksporter_faktura_regneark(*layer, rents, book).ok && book.write().ok;
             }},
            {"the tenant merge file", file("Flettefile.txt"),
             [this, merge] {
                 return reports::writeTenantMergeFile(*layer, merge, file("Flettefile.txt")).ok();
             }},
            {"the address file", file("adresser.txt"),
             [this, merge] {
                 return reports::writeAddressFile(*layer, merge, u';', u'"', file("adresser.txt")).ok();
             }},
            {"the lease document", QString(),
             [this] {
                 // The recorder is shared by both attempts; without this the steps of the free
                 // attempt would count for the refused one.
                 recorder.steps.clear();
                 Record held = lease; // as the lease form holds it
                 // The document goes to the watched folder. The entry gives no path, so a document
                 // left by a refused attempt shows up as a new name in the folder's listing.
                 lease::DocumentSettings settings{
                     .documentsDir = out, .docx = true, .today = day(2024, 8, 15)};
                 const bool written = lease::Generer_leieavtale(*layer, held, settings).written;
                 // The word processor opening the template is where the document is written.
                 return written && !recorder.steps.isEmpty();
             }},
            {"rent generation", QString(),
             [this] {
                 lease::RentRequest request;
                 // The stored rents are for 2024, so generating 2025 adds a year that SetUp did
                 // not fill.
                 request.year = QStringLiteral("2025");
                 request.index = 110;
                 request.indexDate = day(2024, 11, 15);
                 return lease::Beregn_husleie(*layer, request).status == lease::RentRun::Done;
             }},
            {"invoice production", QString(),
             [this] {
                 lease::InvoiceRequest request;
                 request.invoiceYear = QStringLiteral("2024");
                 request.all = true;
                 lease::InvoiceSettings settings;
                 settings.textType = QStringLiteral("Faktura");
                 settings.ident = QStringLiteral("KARI");
                 // Ahead of both due dates, 15 March and 15 April 2024.
                 settings.today = day(2024, 3, 1);
                 return lease::Produser_faktura(*layer, request, settings).ok();
             }},
            {"lease reconciliation", QString(),
             [this] {
                 return lease::Avstem_leieavtaler(*layer, {}, {}).status == lease::ReconcileOutcome::Done;
             }},
            {"depreciation", QString(),
             [this] {
                 fdv::DepreciationScope scope;
                 scope.toYear = QStringLiteral("2025");
                 return fdv::Avskrivning(*layer, scope).ok();
             }},
            {"generated measures", QString(),
             [this] {
                 fdv::GenerationSetup setup;
                 setup.today = day(2024, 6, 1);
                 setup.ident = QStringLiteral("KARI");
                 const fdv::MeasureRun run = fdv::generateMeasures(*layer, object, setup);
                 // A run that found nothing to do may also be ok, so the count is asked for too:
                 // the free attempt must have stored measures for the removal entry to delete.
                 return run.ok() && run.count > 0;
             }},
            {"the buildings' common costs", QString(),
             [this] {
                 // A count that cannot be read is no dataset whose buildings all hold the costs already.
                 property::BuildingCosts costs;
                 // Goes up at each call: the free attempt sets 1 and the refused one asks for 2.
                 // With the same cost twice, the second attempt would find nothing to change and
                 // could end well without writing.
                 costs.commonCostPerM2 = ++commonCosts;
                 return property::Oppdater_byggkostnader(*layer, property::BuildingCostMode::FK, costs).ok();
             }},
            {"the room import", QString(),
             [this] {
                 reports::RoomImportOptions options;
                 options.building = QStringLiteral("B1");
                 options.typeFile = QStringLiteral("Rom");
                 options.date = day(2024, 6, 1);
                 options.ident = QStringLiteral("KARI");
                 const reports::RoomImportRun run = reports::importRooms(*layer, options);
                 return run.kept() && run.imported > 0;
             }},
            {"the GAB import", QString(),
             [this] {
                 // The snapshot is built in memory, so no ODBC source takes part and a refused
                 // read can just come from the dataset.
                 const reports::GabSnapshot source = test::GabBuilder()
                                                         .owner(QStringLiteral("1"), QStringLiteral("OLSEN"))
                                                         .share(1, QStringLiteral("1"))
                                                         .property(1, 12, 34, 0, QStringLiteral("NEDRE GARD"))
                                                         .done();
                 const reports::GabImportSettings settings{{}, {}, QStringLiteral("KARI"), day(2024, 6, 1)};
                 return reports::importGab(*layer, source, settings).kept;
             }},
            {"removal of generated measures", QString(),
             [this] {
                 // The free attempt deletes the measures generated earlier in the list, and a
                 // count of 0 would mean that the order had been broken.
                 const fdv::MeasureRun run = fdv::deleteGeneratedMeasures(*layer, object);
                 return run.ok() && run.count > 0;
             }},
        };
    }

    QString out;
    Record lease;
    Record object; // a building's object that generates its maintenance measures
    qint32 commonCosts = 0;
    platform::RecordingWordProcessor recorder;

private:
    // Declared after recorder, which it refers to, so it is destroyed first and never left
    // pointing at a recorder that is gone.
    platform::ScopedWordProcessor wordProcessor_;
};

TEST_F(LockedDatasetOutputsTest, AnOutputMadeWhileAnotherStationHoldsTheDatasetKeepsWhatWasThere)
{
    for (Output& o : outputs()) {
        SCOPED_TRACE(o.name);
        data::ErrorManager::instance().newStep(); // each output is a step of the user's own
        // The old output, made while the dataset is free.
        script.clear();
        // An assertion and not an expectation: without a first output there is nothing to compare
        // the refused attempt with. It ends the whole test, so the outputs further down the list
        // are not tried.
        ASSERT_TRUE(o.make()) << messagesText().toStdString();
        const QByteArray before = o.path.isEmpty() ? QByteArray() : test::fileBytes(o.path);
        if (!o.path.isEmpty()) {
            // An empty file would prove little by staying the same.
            ASSERT_FALSE(before.isEmpty());
        }
        const QStringList listed = QDir(out).entryList(QDir::Files);
        const QSet<QString> filesBefore(listed.begin(), listed.end());
        // Taken after the free attempt, so the rows that attempt wrote belong to what must be
        // kept.
        const QString stored = storedImage();

        // Cleared again so that the messages checked below come from the refused attempt alone.
        script.clear();
        {
            // The lock lasts as long as this object. The block must end before storedImage() reads
            // again and before the next output is made freely.
            test::Station other(dataset.dataDir(), test::Station::Lock::Write);
            EXPECT_FALSE(o.make()) << "an output of refused reads is no output";
        }
        EXPECT_FALSE(script.asked().empty()) << "the user is told";
        if (!o.path.isEmpty()) {
            EXPECT_EQ(test::fileBytes(o.path), before) << "the old file stays byte for byte";
        }
        // Compares names and not just the one file, which also catches a half-written or temporary
        // file left under another name.
        const QStringList after = QDir(out).entryList(QDir::Files);
        EXPECT_EQ(QSet<QString>(after.begin(), after.end()), filesBefore) << "nothing else is written";
        EXPECT_EQ(storedImage(), stored) << "no row changed";
        // A transaction left open after a refusal would carry over to the next output, which uses
        // the same layer.
        test::expectNoTransaction(*layer, o.name);
    }
}
