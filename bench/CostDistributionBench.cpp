// The cost distribution over 20,000 lease objects of 10,000 leases and 5,000 tenants, to a written
// workbook, against a plain SQLite program over the same file: the same reads through the program's own
// indexes with its key collations, the same rules on the rows, the same sheet and the same write.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/CostDistribution.h"
#include "reports/core/ReportPeriod.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace eira;
using namespace eira::data;
using namespace eira::reports;

namespace {

// A full run takes the first number, a smoke run the second. The sizes keep their ratios in both:
// two leases to a tenant and ten lease objects to a building (20,000 over 2,000, or 400 over 40).
const int kTenants = eira::bench::sized(5000, 100);
const int kLeases = eira::bench::sized(10000, 200);
constexpr int kObjectsPerLease = 2;
const int kBuildings = eira::bench::sized(2000, 40);

// Zeros in front make text order the same as number order up to six digits: 42 becomes 000042.
QString tenantNr(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}
// Padded with blanks instead, to nine characters. A blank sorts before the digits, so the order
// still follows the number.
QString buildingNr(int i)
{
    return QStringLiteral("%1").arg(i, 9, 10, QLatin1Char(' '));
}
qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

struct Dataset : bench::BenchDataset {
    Dataset() : BenchDataset(QStringLiteral("cost-distribution"))
    {
        // A dataset kept from an earlier run is recognised by its number of lease objects alone,
        // 20,000 at full size. Rows changed below without changing that number are not written
        // into a kept dataset.
        if (eira::bench::readValue(
                layer->file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY)) ==
            kLeases * kObjectsPerLease)
            return;
        layer->beginRun(
            {Tables::Leietakere, Tables::Leieavtale, Tables::Bygning, Tables::Leieavtale_bygning});
        for (int i = 0; i < kTenants; ++i) {
            // The layer hands out a record by reference, so it is cleared before each row;
            // otherwise a field not set here could carry over from the row before.
            Record& t = layer->record(Tables::Leietakere);
            t.clear();
            t.set(L_T::LEIETAKER_NR, tenantNr(i));
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1").arg(i));
            layer->file(Tables::Leietakere).writeInsert(t, true);
        }
        for (int i = 0; i < kBuildings; ++i) {
            Record& b = layer->record(Tables::Bygning);
            b.clear();
            b.set(BYG::BYGNING_NR, buildingNr(i));
            b.set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            b.set(BYG::OPPVARMET_AREAL, 1500.5);
            // Every other building shares in common costs, so the heated area sums half of them:
            // 1,000 times 1500.5 is 1,500,500 at full size.
            b.set(BYG::FELLESKOSTNAD, i % 2);
            layer->file(Tables::Bygning).writeInsert(b, true);
        }
        for (int i = 0; i < kLeases; ++i) {
            Record& a = layer->record(Tables::Leieavtale);
            a.clear();
            a.set(L_A::AAR, QStringLiteral("2024"));
            a.set(L_A::AVTALE_NR, i + 1);
            // 7 has no factor in common with 5,000 or 100, so the leases spread evenly: leases 1
            // and 5001 both go to tenant 000007, while neighbouring leases belong to different
            // tenants.
            a.set(L_A::LEIETAKER_NR, tenantNr((i * 7) % kTenants));
            a.set(L_A::AVTALE_STATUS, i % 10 == 0 ? QStringLiteral("Oppsigelse") : QStringLiteral("Løpende"));
            // Starts run from January 2020 to December 2024 and both end dates fall after 2024, so
            // every lease touches the year that selection() asks for. check() relies on none being
            // filtered out.
            a.set(L_A::AVTALEDATO, day(2020 + i % 5, 1 + i % 12, 1));
            a.set(L_A::SLUTTDATO, i % 3 == 0 ? day(2025, 6, 30) : 0);
            a.set(L_A::SLUTTDATO_AVTALE, day(2030, 12, 31));
            layer->file(Tables::Leieavtale).writeInsert(a, true);
            for (int part = 0; part < kObjectsPerLease; ++part) {
                Record& o = layer->record(Tables::Leieavtale_bygning);
                o.clear();
                o.set(L_B::AAR, QStringLiteral("2024"));
                o.set(L_B::AVTALE_NR, i + 1);
                // Lease 0 takes buildings 0 and 1, lease 1 takes 2 and 3, and at full size lease
                // 1000 begins at building 0 again.
                o.set(L_B::BYGNING_NR, buildingNr((i * kObjectsPerLease + part) % kBuildings));
                o.set(L_B::DEL, QStringLiteral("%1").arg(part + 1, 2, 10, QLatin1Char('0')));
                // Set on every object, since the reads skip objects without it and the expected
                // row count includes them all.
                o.set(L_B::FELLESKOSTNAD, 1);
                o.set(L_B::LEIET_AREAL, 120.5 + part);
                layer->file(Tables::Leieavtale_bygning).writeInsert(o, true);
            }
        }
        layer->endRun(true);
    }
    // Holds the workbooks of both benchmarks and is deleted with the dataset when the program
    // ends.
    QTemporaryDir out;
};

Dataset& dataset()
{
    // Built by the first benchmark that asks and shared by the other, so both read the same file.
    // Both ask before their loops, which keeps the filling out of the timing.
    static Dataset d;
    return d;
}

CostDistributionSelection selection()
{
    CostDistributionSelection s;
    s.year = QStringLiteral("2024");
    // A fixed day, so the lease filter gives the same answer whenever the benchmark is run.
    s.today = day(2024, 6, 1);
    s.heading1 = QStringLiteral("Eiendom AS");
    return s;
}

const CostDistributionInputs kInputs{1250000, 25, false};

// The workbook is written here, within the timed loop of both benchmarks, so moving this call out
// would drop the write from what is measured.
void check(benchmark::State& state, const platform::WorkbookSession& book, size_t rows)
{
    if (rows != size_t(kLeases * kObjectsPerLease))
        state.SkipWithError("not every lease object was read");
    if (!book.write().ok)
        state.SkipWithError("the workbook was not written");
}

// The report as it runs: its reads through the data layer, the sheet filled, the workbook written.
void CostDistributionWorkbook(benchmark::State& state)
{
    Dataset& d = dataset();
    const CostDistributionSelection s = selection();
    for (auto _ : state) {
        platform::WorkbookSession book(d.out.filePath("Leieobjekter.xlsx"));
        const CostDistribution distribution = costDistribution(*d.layer, s, kInputs.wholeYear);
        fillCostDistributionSheet(book, s, kInputs, distribution);
        check(state, book, distribution.rows.size());
    }
}
BENCHMARK(CostDistributionWorkbook)->Unit(benchmark::kMillisecond);

// The yardstick: the same reads as plain statements on the same file with the program's key collations,
// each walking the index the program's read walks: the heated area of the buildings that share in common
// costs, the tenants in their key's order, their leases in the order of the leases' key on the tenant
// joined to their lease objects that share in common costs by the objects' key, and the names of the
// buildings the rows name. The same rules on the rows, then the same sheet and write.
struct Plain {
    // The statements belong to this connection. The destructor's body finalizes them before the
    // members are destroyed, so the connection outlives them.
    eira::bench::PlainSqlite db;
    sqlite3_stmt* heated = nullptr;
    sqlite3_stmt* tenantRows = nullptr;
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* names = nullptr;

    explicit Plain(const QString& file) : db(file)
    {
        // SQLite uses a partial index only when the query implies the index's condition, hence the
        // condition put in at %1. total() gives 0.0 rather than NULL when no building matches.
        heated = db.prepare(QStringLiteral("SELECT total(OPPVARMET_AREAL) FROM Bygning WHERE %1 AND "
                                           "FELLESKOSTNAD <> 0")
                                .arg(db.filterOf("Bygning__BYGNING_KEY1")));
        // The collation must be the one of the key's index, or SQLite would sort the rows instead
        // of walking the index. This key ignores case, unlike the others here; _rid settles ties.
        tenantRows = db.prepare("SELECT LEIETAKER_NR, NAVN FROM Leietakere ORDER BY LEIETAKER_NR COLLATE "
                                "NO_CASE, _rid",
                                {"Leietakere__LEIETAKER_KEY"});
        // The first argument fills %1, the lease condition, though %2 stands earlier in the text.
        // read() takes the columns by position: 0 is the tenant, 1 to 5 the lease's terms, 6 to 10
        // the lease object.
        rows = db.prepare(
            QStringLiteral(
                "SELECT a.LEIETAKER_NR, a.AVTALE_NR, a.AVTALE_STATUS, a.AVTALEDATO, a.SLUTTDATO, "
                "a.SLUTTDATO_AVTALE, b.AAR, b.AVTALE_NR, b.BYGNING_NR, b.DEL, b.LEIET_AREAL "
                "FROM Leieavtale a JOIN Leieavtale_bygning b ON b.AAR COLLATE NO_NOCASE = a.AAR AND "
                "b.AVTALE_NR = a.AVTALE_NR AND %2 AND b.FELLESKOSTNAD <> 0 WHERE %1 "
                "ORDER BY a.LEIETAKER_NR COLLATE NO_NOCASE, a.AAR COLLATE NO_NOCASE, a.AVTALE_NR, a._rid, "
                "b.AAR COLLATE NO_NOCASE, b.AVTALE_NR, b.BYGNING_NR COLLATE NO_NOCASE, b.DEL COLLATE "
                "NO_NOCASE, b._rid")
                .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY1", QStringLiteral("a")),
                     db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY", QStringLiteral("b"))),
            {"Leieavtale__LEIEAVTALE_KEY1", "Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        // The building numbers arrive as one JSON array in a single parameter, so the same
        // prepared statement serves a set of any size.
        names = db.prepare(QStringLiteral("SELECT BYGNING_NR, BYGGNAVN FROM Bygning WHERE %1 AND BYGNING_NR "
                                          "COLLATE NO_NOCASE IN (SELECT value FROM json_each(?1)) ORDER BY "
                                          "BYGNING_NR COLLATE NO_NOCASE, _rid")
                               .arg(db.filterOf("Bygning__BYGNING_KEY1")),
                           {"Bygning__BYGNING_KEY1"});
    }
    ~Plain()
    {
        for (sqlite3_stmt* st : {heated, tenantRows, rows, names})
            sqlite3_finalize(st);
    }
    static QString text(sqlite3_stmt* st, int column) { return eira::bench::PlainSqlite::text(st, column); }

    // Tenants are read first because they set the order of the result, and building names last
    // because only the filtered rows tell which are needed. Each statement is reset after use so
    // that the next iteration can step it again.
    CostDistribution read(const CostDistributionSelection& s, bool wholeYear)
    {
        CostDistribution out;
        if (sqlite3_step(heated) == SQLITE_ROW)
            out.heatedArea = sqlite3_column_double(heated, 0);
        sqlite3_reset(heated);

        std::vector<std::pair<QString, QString>> tenants;
        while (sqlite3_step(tenantRows) == SQLITE_ROW)
            tenants.emplace_back(text(tenantRows, 0), text(tenantRows, 1));
        sqlite3_reset(tenantRows);

        QHash<QString, std::vector<CostDistributionRow>> byTenant;
        QSet<QString> buildingNumbers;
        const qint32 today = s.today;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            lease::LeaseTerms terms;
            terms.number = sqlite3_column_int64(rows, 1);
            terms.status = text(rows, 2);
            terms.startDate = sqlite3_column_int(rows, 3);
            terms.endDate = sqlite3_column_int(rows, 4);
            terms.agreedEndDate = sqlite3_column_int(rows, 5);
            // Tested for each joined row, so a lease with two objects is tested twice. A row
            // refused here adds no building to the name look-up.
            if (!lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, today))
                continue;
            const ReportPeriod period = reportPeriod(terms, s.year, wholeYear);
            CostDistributionRow row;
            row.tenantNumber = text(rows, 0);
            row.lease = text(rows, 6) + u'-' + QString::number(sqlite3_column_int64(rows, 7));
            row.buildingNumber = text(rows, 8);
            row.part = text(rows, 9);
            row.area = sqlite3_column_double(rows, 10);
            row.from = period.from;
            row.to = period.to;
            row.share = period.share;
            // Must come before the move on the next line, which may leave the row's texts empty.
            buildingNumbers.insert(row.buildingNumber);
            // Grouped under the upper-cased number, because the tenants' key ignores case. Within
            // a group the rows keep the statement's order.
            byTenant[row.tenantNumber.toUpper()].push_back(std::move(row));
        }
        sqlite3_reset(rows);

        eira::bench::PlainSqlite::bindAmong(names, 1, buildingNumbers);
        QHash<QString, QString> buildings;
        while (sqlite3_step(names) == SQLITE_ROW)
            buildings.insert(text(names, 0).toUpper(), text(names, 1));
        sqlite3_reset(names);

        // Walking the tenants restores their key order, which the hash does not keep. A tenant
        // without rows is passed over, and rows whose tenant is not in the table are left out.
        for (const auto& [nr, name] : tenants) {
            const auto found = byTenant.constFind(nr.toUpper());
            if (found == byTenant.cend())
                continue;
            for (CostDistributionRow row : *found) {
                row.tenantName = name;
                // A building number without a match gives an empty name, and the row stays.
                row.buildingName = buildings.value(row.buildingNumber.toUpper());
                out.rows.push_back(std::move(row));
            }
        }
        return out;
    }
};

void PlainCostDistributionWorkbook(benchmark::State& state)
{
    Dataset& d = dataset();
    const CostDistributionSelection s = selection();
    // Opened after dataset() has filled the file and before the loop, so neither connecting nor
    // preparing the statements is timed.
    Plain plain(d.database());
    for (auto _ : state) {
        platform::WorkbookSession book(d.out.filePath("Leieobjekter-plain.xlsx"));
        const CostDistribution distribution = plain.read(s, kInputs.wholeYear);
        fillCostDistributionSheet(book, s, kInputs, distribution);
        check(state, book, distribution.rows.size());
    }
}
BENCHMARK(PlainCostDistributionWorkbook)->Unit(benchmark::kMillisecond);

} // namespace
