#include "data/Fields.h"
#include "fdv/core/Investments.h"
#include "lease/core/Husleie.h"
#include "lease/core/RentInvoices.h"
#include "platform/core/DayNumber.h"
#include "property/core/BuildingCosts.h"
#include "reports/core/RoomImport.h"
#include "tests/data/DataFixture.h"
#include "tests/data/OtherStation.h"
#include "tests/support/StoredRows.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

using namespace eira;
using namespace eira::data;

namespace {

qint32 day(int d, int m, int y)
{
    return platform::dayNumber(QDate(y, m, d));
}

// A run stopped by a row it read that is no longer as it read it (changed or deleted after its read), or
// whose version the file holds damaged, says why after the colon of its message: what became of the row, or
// what is wrong with it and where, never nothing.
class RunsStoppedByARowTest : public test::DataFixture {
protected:
    struct Run {
        const char* what;
        TableRef table; // of the row that stops it
        qint64 row = 0; // its place
        // Of the run's writes, the first that comes after its read of that row and before its write of it:
        // what a change made between them follows. None where no write comes between.
        std::optional<TableRef> between;
        QString stops; // its message up to the colon
        std::function<QString(DataLayer&)> run;
    };

    // The place of the one row of a table that holds `value` in each field given.
    qint64 placeOf(TableRef table, std::initializer_list<std::pair<FieldRef, QVariant>> values)
    {
        RowSet set;
        for (const auto& [field, value] : values)
            set.where.push_back({field, Condition::Equal, value});
        std::vector<RowPlace> places;
        const auto read = layer->file(table).rows(set, {values.begin()->first}, places);
        EXPECT_TRUE(read && places.size() == 1);
        return places.size() == 1 ? places.front().position : 0;
    }

    // Every run over rows of its own, each as it was read and written before: the write of the row given
    // would change it.
    std::vector<Run> runs()
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"},
                                 {L_T::NAVN, "Bedrift AS"},
                                 {L_T::ADRESSE1, "Gate 1"},
                                 {L_T::POSTNR, "0150"},
                                 {L_T::MVAPLIKTIG, 1}});
        // Lease 2024-1, invoiced: its one instalment is marked with the invoice once its lines are written.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 1},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALETYPE, "Utleie"},
                                 {L_A::BETALINGSDATO, "15"},
                                 {L_A::LEIET_AREAL, 250.0},
                                 {L_A::KAPITALKOSTNAD, 100000}});
        add(Tables::Husleie, {{H_L::AAR, "2024"},
                              {H_L::AVTALE_NR, 1},
                              {H_L::LEIETAKER_NR, "T1"},
                              {H_L::BETALINGSAAR, "2024"},
                              {H_L::BETALINGSDATO, day(15, 4, 2024)},
                              {H_L::PERIODE, "April 2024"},
                              {H_L::KAPITALKOSTNAD, 9315}});
        // Lease 2024-2, its rent of two terms made at one index and made again at another: both rows are
        // read before the first is written again.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 2},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALETYPE, "Utleie"},
                                 {L_A::AVTALE_STATUS, "Løpende"},
                                 {L_A::AVTALEDATO, day(1, 1, 2020)},
                                 {L_A::SLUTTDATO, day(31, 12, 2030)},
                                 {L_A::INDEKS, 100.0},
                                 {L_A::INDEKS_DATO, day(1, 1, 2020)},
                                 {L_A::REGULERT_ANDEL_KAPITAL, 100},
                                 {L_A::KAPITALKOSTNAD, 120000}});
        Record& terms = layer->record(Tables::Leieavtale);
        terms.set(L_A::BETALINGSDATO_ARRAY, "01.01", 1);
        terms.set(L_A::BETALINGSDATO_ARRAY, "01.07", 2);
        EXPECT_EQ(layer->relation(Tables::Leieavtale).update(), Result::Ok) << messagesText().toStdString();
        const auto rent = [](double index) {
            return lease::RentRequest{.indexDate = day(15, 11, 2023),
                                      .leaseYear = "2024",
                                      .year = "2024",
                                      .leaseNumber = 2,
                                      .index = index,
                                      .indexType = "KPI"};
        };
        EXPECT_TRUE(lease::Beregn_husleie(*layer, rent(110.0)).ok());
        // Rooms 101 and 102 of building 100, read before the import writes either, overwritten by it.
        const QString building = QStringLiteral("      100");
        for (const char* number : {"101", "102"})
            add(Tables::Rom, {{ROM::BYGNING_NR, building}, {ROM::ROM_NR, number}, {ROM::ROMNAVN, "Gammel"}});
        add(Tables::Import_Mal, {{I_M::TYPEFILE, "Rom"},
                                 {I_M::DEFINISJON, "Standard"},
                                 {I_M::ROMNUMMER, 2},
                                 {I_M::BETEGNELSE, 3},
                                 {I_M::BRUTTOAREAL, 4}});
        const QString file = QDir(dataset.root()).filePath(QStringLiteral("rom.txt"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BLK,101,Ny,1\nBLK,102,Ny,1\n");
        out.close();
        add(Tables::Import, {{IMP::BYGNING_NR, building},
                             {IMP::TYPEFILE, "Rom"},
                             {IMP::FILNAVN, file},
                             {IMP::DEFINISJON, "Standard"}});
        reports::RoomImportOptions rooms;
        rooms.building = building;
        rooms.typeFile = QStringLiteral("Rom");
        rooms.overwrite = true;
        rooms.date = 80000;
        rooms.ident = QStringLiteral("PER");
        // An investment of building 1 to be written down, and building 200 whose common cost is set anew.
        add(Tables::Investeringer, {{INV::BYGNING_NR, "1"},
                                    {INV::AAR, "2020"},
                                    {INV::AKTIVERT_BELOP, 1000},
                                    {INV::NEDSKRIVINGSTID, 3},
                                    {INV::BOKFORT_BELOP, 1000}});
        add(Tables::Bygning, {{BYG::BYGNING_NR, "200"}, {BYG::FELLESKOSTNAD_M2, 100}});

        return {
            {"the invoices", Tables::Husleie, placeOf(Tables::Husleie, {{H_L::AVTALE_NR, 1}}),
             Tables::Faktura_linje, "Fakturaen for leieavtale 2024-1 kunne ikke lagres",
             [](DataLayer& l) {
                 lease::InvoiceSettings settings;
                 settings.textType = "Faktura";
                 settings.textNumber = 1;
                 settings.ident = "KARI";
                 settings.today = day(1, 3, 2024);
                 return lease::Produser_faktura(
                            l, {.invoiceYear = "2024", .leaseYear = "2024", .leaseNumber = 1, .all = true},
                            settings)
                     .message;
             }},
            {"the rent", Tables::Husleie,
             placeOf(Tables::Husleie, {{H_L::AVTALE_NR, 2}, {H_L::BETALINGSDATO, day(1, 7, 2024)}}),
             Tables::Husleie, "Husleiene for leieavtale 2024-2 kunne ikke lagres",
             [rent](DataLayer& l) { return lease::Beregn_husleie(l, rent(130.0)).message; }},
            {"the room import", Tables::Rom, placeOf(Tables::Rom, {{ROM::ROM_NR, "102"}}), Tables::Rom,
             "Rom 102 kunne ikke lagres",
             [rooms](DataLayer& l) { return reports::importRooms(l, rooms).failure; }},
            {"the write-down", Tables::Investeringer, placeOf(Tables::Investeringer, {{INV::AAR, "2020"}}),
             std::nullopt, "Investeringen 2020 i bygning 1 kunne ikke lagres",
             [](DataLayer& l) { return fdv::Avskrivning(l, {.toYear = "2024"}).failure; }},
            {"the building costs", Tables::Bygning, placeOf(Tables::Bygning, {{BYG::BYGNING_NR, "200"}}),
             std::nullopt, "Bygning 200 kunne ikke lagres",
             [](DataLayer& l) {
                 const property::BuildingCostUpdate u = property::Oppdater_byggkostnader(
                     l, property::BuildingCostMode::FK, {.commonCostPerM2 = 250});
                 return u.failedBuilding.isEmpty() ? u.failure
                                                   : QStringLiteral("Bygning %1 kunne ikke lagres: %2")
                                                         .arg(u.failedBuilding, u.failure);
             }},
        };
    }

    // When the run first writes a row of `between`, the row at `row` of `table` is written (its version moved
    // on) or deleted: as no other station can write while the run holds its files, in the run's own
    // transaction.
    void betweenItsReadAndWrite(TableRef between, TableRef table, qint64 row, bool remove)
    {
        const QString label = Catalogue::instance().table(between.id).label;
        layer->setWriteHook([this, label, table, row, remove, done = false](const TableDef& t,
                                                                            WriteKind) mutable {
            if (done || t.label != label)
                return;
            done = true;
            FileManager& file = layer->file(table);
            Record stored(file.table());
            ASSERT_EQ(file.readStored(row, stored), Result::Ok);
            ASSERT_EQ(remove ? file.writeDelete(stored, true) : file.writeUpdate(stored, true), Result::Ok);
        });
    }
};

} // namespace

TEST_F(RunsStoppedByARowTest, ItsMessageSaysWhatBecameOfTheRowOrWhatIsWrongWithIt)
{
    for (const Run& r : runs()) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.row, 0);
        const QString prefix = r.stops + QStringLiteral(": ");
        if (r.between) {
            for (const bool remove : {false, true}) {
                SCOPED_TRACE(remove ? "deleted" : "changed");
                betweenItsReadAndWrite(*r.between, r.table, r.row, remove);
                const QString told = r.run(*layer);
                layer->setWriteHook({});
                EXPECT_TRUE(told.startsWith(prefix + (remove ? QStringLiteral("posten er slettet")
                                                             : QStringLiteral("posten er endret"))))
                    << told.toStdString();
                EXPECT_TRUE(told.contains(QStringLiteral("etter at den ble lest"))) << told.toStdString();
                test::expectNoTransaction(*layer);
            }
        }
        // A version the shell wrote that is no whole number.
        test::OtherStation shell(layer->file(r.table));
        const struct {
            QVariant version;
            QString shown;
        } versions[] = {{QStringLiteral("abc"), QStringLiteral("abc")},
                        {12.5, QStringLiteral("12.5")},
                        {QByteArray("\x01\xff", 2), QStringLiteral("x'01ff'")}};
        const QString label = registerName(Catalogue::instance().table(r.table.id).label);
        for (const auto& v : versions) {
            SCOPED_TRACE(v.shown.toStdString());
            ASSERT_TRUE(shell.setVersion(r.row, v.version));
            const QString told = r.run(*layer);
            EXPECT_TRUE(
                told.startsWith(prefix + QStringLiteral("posten er skadet i fila (rad %1 i %2 har «%3» i "
                                                        "kolonnen _ver, der versjonen skal være et helt "
                                                        "tall)")
                                             .arg(r.row)
                                             .arg(label, v.shown)))
                << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("stasjon"))) << told.toStdString();
            test::expectNoTransaction(*layer);
        }
        ASSERT_TRUE(shell.setVersion(r.row, 5));
    }
}
