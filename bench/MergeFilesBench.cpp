// The merge files over 100,000 leases of 25,000 tenants, timed alone. The building rent rows over 1,000,
// 10,000 and 100,000 buildings, each with two lease objects of as many leases, against plain SQLite doing
// the same work: the same fields of the same three sets read in their keys' order through the program's
// own indexes (its key collations loaded), and the same rows worked out from them by the report's own
// rules (the status test, the costs at the current index), each lease once.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/BuildingRent.h"
#include "reports/core/MergeFiles.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace eira::data;
using namespace eira::reports;

namespace {

// Both pairs of sizes keep four leases to a tenant: 100,000 over 25,000 and 1,000 over 250.
const int kLeases = eira::bench::sized(100000, 1000);
const int kTenants = eira::bench::sized(25000, 250);

QString tenantNr(int i)
{
    // Padded to six digits, 7 becomes 000007, so that text order is number order for the numbers
    // made here.
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString buildingNr(int i)
{
    // Padded to seven digits, 42 becomes 0000042. The plain rent rows are matched up by building
    // number in text order, which this keeps equal to the order of i.
    return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
}

struct Dataset : eira::bench::BenchDataset {
    Dataset()
    {
        // The three tables are filled between this call and endRun below, each in a loop of its
        // own.
        layer->beginRun({Tables::Postadresser, Tables::Leietakere, Tables::Leieavtale});
        // Postal codes 5000 to 5099. The tenants below take 5000 + i % 100, so each tenant's code
        // has its row here: tenant 250 gets 5050.
        for (int i = 0; i < 100; ++i) {
            Record& p = layer->record(Tables::Postadresser);
            // The record belongs to the layer and is filled again in each round. Clearing it first
            // keeps a value of the round before out of the fields this round does not set.
            p.clear();
            p.set(P_A::POSTNUMMER, QStringLiteral("%1").arg(5000 + i));
            p.set(P_A::POSTSTED, QStringLiteral("STED %1").arg(i));
            layer->file(Tables::Postadresser).writeInsert(p, true);
        }
        for (int i = 0; i < kTenants; ++i) {
            Record& t = layer->record(Tables::Leietakere);
            t.clear();
            t.set(L_T::LEIETAKER_NR, tenantNr(i));
            // The semicolon in the name is the same character that AddressFile passes as its
            // separator, so the tenants' names hold a separator within a field.
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1; avd").arg(i));
            t.set(L_T::KONTAKTPERSON, QStringLiteral("Kontakt %1").arg(i));
            t.set(L_T::ADRESSE1, QStringLiteral("Gate %1").arg(i));
            t.set(L_T::POSTNR, QStringLiteral("%1").arg(5000 + i % 100));
            t.set(L_T::EMAIL, QStringLiteral("post%1@example.no").arg(i));
            layer->file(Tables::Leietakere).writeInsert(t, true);
        }
        for (int i = 0; i < kLeases; ++i) {
            Record& a = layer->record(Tables::Leieavtale);
            a.clear();
            a.set(L_A::AAR, QStringLiteral("2024"));
            a.set(L_A::AVTALE_NR, i + 1);
            // 7 shares no factor with 25,000 or 250, so the leases spread evenly, four to a
            // tenant, while neighbouring leases name tenants seven apart: lease 2 has tenant 7,
            // and at i = 3572 the count wraps to tenant 4. A multiplier sharing a factor with
            // kTenants would leave some tenants without a lease.
            a.set(L_A::LEIETAKER_NR, tenantNr((i * 7) % kTenants));
            a.set(L_A::AVTALE_STATUS, QStringLiteral("Aktiv"));
            a.set(L_A::AVTALEDATO, 80000 + i % 1000);
            a.set(L_A::KAPITALKOSTNAD, 100000 + i);
            a.set(L_A::EIERS_FDV_KOSTNADER, 20000);
            a.set(L_A::INDEKS, 100.0);
            layer->file(Tables::Leieavtale).writeInsert(a, true);
        }
        layer->endRun(true);
    }
    // Takes the written files, and is removed with its contents when the dataset goes.
    QTemporaryDir out;
};

// Built on the first call and shared by the two merge file benchmarks. Both ask for it ahead of
// their timed loop, so filling the tables is not in their figures.
Dataset& dataset()
{
    static Dataset d;
    return d;
}

void TenantMergeFile(benchmark::State& state)
{
    Dataset& d = dataset();
    // Left at its defaults. The check in the loop expects that to let each tenant through.
    MergeSelection s;
    for (auto _ : state) {
        const MergeFileOutcome out = writeTenantMergeFile(*d.layer, s, d.out.filePath("Flettefile.txt"));
        // A run that wrote fewer or more lines did other work than the one to be timed, so it is
        // marked as failed instead of giving a figure.
        if (out.lines != kTenants)
            state.SkipWithError("not every tenant was written");
    }
}
BENCHMARK(TenantMergeFile)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

void AddressFile(benchmark::State& state)
{
    Dataset& d = dataset();
    MergeSelection s;
    for (auto _ : state) {
        const MergeFileOutcome out =
            writeAddressFile(*d.layer, s, u';', u'"', d.out.filePath("Adresser.txt"));
        // One line to a lease here, not to a tenant: a tenant with four leases is expected four
        // times.
        if (out.lines != kLeases)
            state.SkipWithError("not every lease was written");
    }
}
BENCHMARK(AddressFile)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// As many buildings and leases, each building with two lease objects of two leases, each lease in two
// buildings.
struct RentDataset : eira::bench::BenchDataset {
    explicit RentDataset(int buildings)
    {
        layer->beginRun({Tables::Leieavtale, Tables::Bygning, Tables::Leieavtale_bygning});
        for (int i = 0; i < buildings; ++i) {
            Record& a = layer->record(Tables::Leieavtale);
            // Cleared for the fields not set below, the two end dates among them, so that no lease
            // gets a value left from another record.
            a.clear();
            a.set(L_A::AAR, QStringLiteral("2024"));
            a.set(L_A::AVTALE_NR, i + 1);
            a.set(L_A::AVTALE_STATUS, QStringLiteral("Aktiv"));
            a.set(L_A::AVTALEDATO, 80000 + i % 1000);
            a.set(L_A::KAPITALKOSTNAD, 100000 + i);
            a.set(L_A::EIERS_FDV_KOSTNADER, 20000);
            // Seven indexes in steps of a quarter, 100.0 to 101.5: i = 10 gives 10 % 7 = 3 and so
            // 100.75. The leases thus do not all share one factor to the current index.
            a.set(L_A::INDEKS, 100.0 + i % 7 * 0.25);
            layer->file(Tables::Leieavtale).writeInsert(a, true);
        }
        for (int i = 0; i < buildings; ++i) {
            Record& b = layer->record(Tables::Bygning);
            b.clear();
            b.set(BYG::BYGNING_NR, buildingNr(i));
            b.set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            // With the two lease objects of 250 below, a building whose leases both pass has 500
            // of 1000 let, a share of 50.0.
            b.set(BYG::UTLEIBART_AREAL_BRUTTO, 1000.0);
            b.set(BYG::KAPITALKOSTNAD_M2, 500);
            b.set(BYG::KAPITALKOSTNAD_M2_INDEKS, 100.0);
            layer->file(Tables::Bygning).writeInsert(b, true);
            for (int part = 0; part < 2; ++part) {
                Record& o = layer->record(Tables::Leieavtale_bygning);
                o.clear();
                o.set(L_B::AAR, QStringLiteral("2024"));
                // Runs through the leases twice. With 1,000 buildings, building 0 names leases 1
                // and 2, building 499 names 999 and 1000, and building 500 starts again at 1 and
                // 2. The remainder keeps the number within the leases written above.
                o.set(L_B::AVTALE_NR, (i * 2 + part) % buildings + 1);
                o.set(L_B::BYGNING_NR, buildingNr(i));
                // Tells the two objects of a building apart, and orders them: DEL comes right
                // after the building number in the order the objects are read in.
                o.set(L_B::DEL, QString::number(part));
                o.set(L_B::LEIET_AREAL, 250.0);
                layer->file(Tables::Leieavtale_bygning).writeInsert(o, true);
            }
        }
        layer->endRun(true);
    }
};

RentDataset& rentDataset(const benchmark::State& state)
{
    return eira::bench::datasetOfSize<RentDataset>(int(state.range(0)));
}

void sizes(benchmark::internal::Benchmark* b)
{
    // Shared by the rows, the reads alone and the plain rows, so that their figures can be set
    // side by side at each size.
    b->ArgName("buildings")->Apply(eira::bench::sizes<1000, 10000, 100000>)->Unit(benchmark::kMillisecond);
}

BuildingRentSelection rentSelection()
{
    BuildingRentSelection s;
    // Differs from the indexes written in the dataset, so the costs have to be converted.
    s.index = 110;
    // A fixed day, so that the status test gives the same verdicts whenever the benchmark runs. It
    // lies after the leases' start dates, 80000 to 80999.
    s.today = 90000;
    return s;
}

void BuildingRentRows(benchmark::State& state)
{
    RentDataset& d = rentDataset(state);
    const BuildingRentSelection s = rentSelection();
    for (auto _ : state) {
        const auto rows = buildingRentRows(*d.layer, s);
        // One row to a building is expected, whether or not any of its leases pass.
        if (rows.size() != size_t(state.range(0)))
            state.SkipWithError("not every building was read");
    }
}
BENCHMARK(BuildingRentRows)->Apply(sizes);

// No yardstick: the three reads alone, through the program's own data layer, to tell what the rows cost
// beyond the reads they cannot do without.
void BuildingRentReadsAlone(benchmark::State& state)
{
    RentDataset& d = rentDataset(state);
    for (auto _ : state) {
        // Only the key is set on each of the three sets, which gives the order to read in and no
        // limits.
        RowSet buildings;
        buildings.key = BYG::BYGNING_KEY1;
        RowSet objects;
        objects.key = L_B::LEIEAVTALE_BYGNING_KEY1;
        RowSet leases;
        leases.key = L_A::LEIEAVTALE_KEY;
        // The same fields the sheet reads.
        const auto b = eira::bench::readValue(
            d.layer->file(Tables::Bygning)
                .rows(buildings,
                      {BYG::BYGNING_NR, BYG::BYGGNAVN, BYG::BRUTTOAREAL, BYG::UTLEIBART_AREAL_BRUTTO,
                       BYG::KAPITALKOSTNAD_M2, BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD_M2,
                       BYG::EIERS_FDV_KOSTNAD_M2_INDEKS}));
        const auto o = eira::bench::readValue(
            d.layer->file(Tables::Leieavtale_bygning)
                .rows(objects, {L_B::BYGNING_NR, L_B::AAR, L_B::AVTALE_NR, L_B::LEIET_AREAL}));
        const auto a = eira::bench::readValue(
            d.layer->file(Tables::Leieavtale)
                .rows(leases,
                      {L_A::AAR, L_A::AVTALE_NR, L_A::AVTALE_STATUS, L_A::AVTALEDATO, L_A::SLUTTDATO,
                       L_A::SLUTTDATO_AVTALE, L_A::KAPITALKOSTNAD, L_A::EIERS_FDV_KOSTNADER, L_A::INDEKS}));
        // Using the three sizes keeps the results needed, so that the compiler cannot drop work as
        // unused.
        benchmark::DoNotOptimize(b.size() + o.size() + a.size());
    }
}
BENCHMARK(BuildingRentReadsAlone)->Apply(sizes);

// The yardstick of the rows: the three sets as plain statements, the rows worked out as plainly.
struct PlainRent {
    eira::bench::PlainSqlite db;
    sqlite3_stmt* leases = nullptr;
    sqlite3_stmt* objects = nullptr;
    sqlite3_stmt* buildings = nullptr;

    // The statements are prepared once, before the timed loop, and rows() resets them for its next
    // call. Each read is ordered by its key's fields in the key's collation, with _rid last to
    // settle equal keys.
    explicit PlainRent(const RentDataset& d) : db(d.database())
    {
        leases = db.prepare(QStringLiteral("SELECT AAR, AVTALE_NR, AVTALE_STATUS, AVTALEDATO, SLUTTDATO, "
                                           "SLUTTDATO_AVTALE, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, INDEKS "
                                           "FROM Leieavtale WHERE %1 "
                                           "ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, _rid")
                                .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY")),
                            {"Leieavtale__LEIEAVTALE_KEY"});
        // The building number has to come first, in the same collation as in the buildings'
        // statement: rows() walks the two side by side and looks at each object once.
        objects = db.prepare(
            QStringLiteral("SELECT BYGNING_NR, AAR, AVTALE_NR, LEIET_AREAL FROM Leieavtale_bygning "
                           "WHERE %1 ORDER BY BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE, "
                           "AAR COLLATE NO_NOCASE, AVTALE_NR, _rid")
                .arg(db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY1")),
            {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY1"});
        buildings =
            db.prepare(QStringLiteral("SELECT BYGNING_NR, BYGGNAVN, BRUTTOAREAL, UTLEIBART_AREAL_BRUTTO, "
                                      "KAPITALKOSTNAD_M2, KAPITALKOSTNAD_M2_INDEKS, EIERS_FDV_KOSTNAD_M2, "
                                      "EIERS_FDV_KOSTNAD_M2_INDEKS FROM Bygning WHERE %1 "
                                      "ORDER BY BYGNING_NR COLLATE NO_NOCASE, _rid")
                           .arg(db.filterOf("Bygning__BYGNING_KEY1")),
                       {"Bygning__BYGNING_KEY1"});
    }
    // The statements are finalized here because this body runs before the member db is destroyed,
    // and a connection should not be closed with statements still open.
    ~PlainRent()
    {
        sqlite3_finalize(leases);
        sqlite3_finalize(objects);
        sqlite3_finalize(buildings);
    }

    // Used for key fields: trimmed and in upper case, so that values differing only in case or
    // outer blanks compare equal, in the hash as in the match of buildings. NULL becomes an empty
    // string.
    static QString text(sqlite3_stmt* st, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column))
            .trimmed()
            .toUpper();
    }
    // Taken to four places, as the current index is in rows(). NULL reads as 0.
    static eira::platform::Decimal decimal(sqlite3_stmt* st, int column)
    {
        return eira::platform::Decimal::fromDouble(sqlite3_column_double(st, column), 4);
    }

    std::vector<BuildingRentRow> rows(const BuildingRentSelection& s)
    {
        using eira::platform::Decimal;
        const Decimal current = Decimal::fromDouble(s.index, 4);
        // Each lease's verdict and cost at the current index, by its year and number.
        struct Lease {
            // False by default, which also answers for a lease that is not in the hash: its
            // objects are then passed over.
            bool passes = false;
            Decimal cost;
        };
        // The leases are read in full first, because the objects come in building order and ask
        // for them in no order of the leases. Each verdict and cost is worked out once, though the
        // dataset names each lease in two buildings.
        QHash<QPair<QString, qint64>, Lease> byKey;
        while (sqlite3_step(leases) == SQLITE_ROW) {
            eira::lease::LeaseTerms terms;
            terms.number = sqlite3_column_int64(leases, 1);
            terms.status = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(leases, 2)));
            terms.startDate = sqlite3_column_int(leases, 3);
            terms.endDate = sqlite3_column_int(leases, 4);
            terms.agreedEndDate = sqlite3_column_int(leases, 5);
            byKey.insert(
                {text(leases, 0), terms.number},
                {eira::lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, s.today),
                 adjustedLeaseCost(sqlite3_column_int64(leases, 6), sqlite3_column_int64(leases, 7),
                                   decimal(leases, 8), current)});
        }
        // Puts the statement back at its start for the next call.
        sqlite3_reset(leases);
        std::vector<BuildingRentRow> out;
        // One object is always read ahead. It stays current from one building to the next, so none
        // is lost at the change of building.
        bool more = sqlite3_step(objects) == SQLITE_ROW;
        while (sqlite3_step(buildings) == SQLITE_ROW) {
            BuildingRentRow row;
            row.number = text(buildings, 0);
            row.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(buildings, 1)));
            row.gross = decimal(buildings, 2);
            row.rentable = decimal(buildings, 3);
            row.capital = sqlite3_column_int64(buildings, 4);
            row.capitalIndex = decimal(buildings, 5);
            row.fdv = sqlite3_column_int64(buildings, 6);
            row.fdvIndex = decimal(buildings, 7);
            // The lease objects come in building order as well: those of this building are next.
            Decimal rent;
            QSet<QPair<QString, qint64>> counted;
            // Stops at the first object of another building and leaves it for that building's
            // turn: building 0000000 takes its two objects and stops on the first of 0000001. This
            // relies on each object's building being in Bygning, as the dataset writes them. A
            // skipped object still moves the read on, since the step is in the loop's head.
            for (; more && text(objects, 0) == row.number; more = sqlite3_step(objects) == SQLITE_ROW) {
                const QPair<QString, qint64> key{text(objects, 1), sqlite3_column_int64(objects, 2)};
                const Lease lease = byKey.value(key);
                if (!lease.passes)
                    continue;
                // The area counts for each object that passes, the cost once per lease and
                // building: two objects of 250 of one lease would add 500 to the area but one cost
                // to the rent. The set starts empty for each building, so a lease in two buildings
                // counts in full in both.
                row.leased += decimal(objects, 3);
                if (!counted.contains(key)) {
                    counted.insert(key);
                    // Cut to whole units after each addition, not once at the end, and the order
                    // matters: costs of 10.6 and 10.6 would give 10 and then 20, where cutting
                    // their sum of 21.2 would give 21.
                    rent = (rent + lease.cost).truncated(0);
                }
            }
            row.rent = rent.units();
            // A building without rentable area keeps the row's default share, as there is nothing
            // to divide by. Otherwise a percentage to one decimal: 500 * 100 / 1000 = 50.0.
            if (!row.rentable.isZero())
                row.share = (row.leased * Decimal::fromUnits(100)).divided(row.rentable, 1);
            row.capitalAdjusted = adjustedCost(row.capital, row.capitalIndex, current);
            row.fdvAdjusted = adjustedCost(row.fdv, row.fdvIndex, current);
            // The two adjusted costs are added first, then multiplied by the rentable area and cut
            // to whole units: 550 and 0 over an area of 1000 would give 550000.
            row.totalAdjusted = (Decimal::fromUnits(row.capitalAdjusted + row.fdvAdjusted) * row.rentable)
                                    .truncated(0)
                                    .units();
            out.push_back(std::move(row));
        }
        // The last match can end with the objects not read to their end, so both statements go
        // back to the start before the next call.
        sqlite3_reset(objects);
        sqlite3_reset(buildings);
        return out;
    }
};

void PlainBuildingRentRows(benchmark::State& state)
{
    // Opened and prepared outside the loop, so that only reading and working out the rows is
    // timed.
    PlainRent plain(rentDataset(state));
    const BuildingRentSelection s = rentSelection();
    for (auto _ : state) {
        const auto rows = plain.rows(s);
        if (rows.size() != size_t(state.range(0)))
            state.SkipWithError("not every building was read");
    }
}
BENCHMARK(PlainBuildingRentRows)->Apply(sizes);

// The rows, the sheet filled and the workbook written.
void BuildingRentWorkbook(benchmark::State& state)
{
    RentDataset& d = rentDataset(state);
    const BuildingRentSelection s = rentSelection();
    for (auto _ : state) {
        eira::platform::WorkbookSession book(d.dir.filePath("Bygninger.xlsx"));
        // The rows are worked out anew in each round, so what this takes beyond BuildingRentRows
        // at the same size is the cost of the sheet and the file.
        fillBuildingRentSheet(book, s, buildingRentRows(*d.layer, s));
        if (!book.write().ok)
            state.SkipWithError("the workbook was not written");
    }
}
BENCHMARK(BuildingRentWorkbook)
    ->Arg(eira::bench::sized(100000, 1000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(2));

} // namespace
