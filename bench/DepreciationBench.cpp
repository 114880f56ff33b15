// The write-down run over the whole portfolio: 1,000, 10,000 and 100,000 buildings, each with one
// investment up to the year written down to and ten after it (one in eleven written, the others passed
// over), against two plain programs over the program's own index of year and building, with the years
// compared as that key compares them, each including its commit: one that does the run's work by hand
// (reads each investment's year, amount and period, computes its write-down with the run's own rule, and
// writes it by row and version through one prepared UPDATE), and a stricter one that leaves both the
// reading and the computing to one SQL UPDATE.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/Investments.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace eira::data;
using namespace eira::fdv;

namespace {

constexpr int kLaterPerBuilding = 10;
const QString kToYear = QStringLiteral("2024");

struct Portfolio : eira::bench::BenchDataset {
    explicit Portfolio(int buildings)
    {
        layer->beginRun({Tables::Investeringer});
        FileManager& file = layer->file(Tables::Investeringer);
        Record r(layer->catalogue().table(Tables::Investeringer.id));
        for (int b = 0; b < buildings; ++b) {
            const QString building = QString::number(b + 1).rightJustified(9);
            const auto add = [&](int year, qint64 amount, int period) {
                r.clear();
                r.set(INV::BYGNING_NR, building);
                r.set(INV::AAR, QString::number(year));
                r.set(INV::BESKRIVELSE, QStringLiteral("Rehabilitering"));
                r.set(INV::AKTIVERT_BELOP, amount);
                r.set(INV::NEDSKRIVINGSTID, period);
                r.set(INV::BOKFORT_BELOP, amount);
                file.writeInsert(r, true);
            };
            add(2000 + b % 25, 100000 + b * 7, b % 40);
            for (int later = 0; later < kLaterPerBuilding; ++later)
                add(2025 + later, 50000 + later, 20);
        }
        layer->endRun(true);
    }
};

Portfolio& portfolio(const benchmark::State& state)
{
    return eira::bench::datasetOfSize<Portfolio>(int(state.range(0)));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("buildings")
        ->Apply(eira::bench::sizes<1000, 10000, 100000>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(eira::bench::iterations(5));
}

void WholePortfolio(benchmark::State& state)
{
    Portfolio& p = portfolio(state);
    for (auto _ : state) {
        const DepreciationOutcome o = Avskrivning(*p.layer, {std::nullopt, kToYear, 0});
        if (!o.ok() || o.written != state.range(0))
            state.SkipWithError("not every investment was written down");
    }
}
BENCHMARK(WholePortfolio)->Apply(sizes);

// The yardstick: the same values by one UPDATE in one transaction, the fraction kept by SQLite's integer
// division as the run keeps it.
void PlainUpdate(benchmark::State& state)
{
    Portfolio& p = portfolio(state);
    eira::bench::PlainSqlite db(p.database());
    const QString booked =
        QStringLiteral(
            "max(CASE WHEN NEDSKRIVINGSTID > %1 - CAST(AAR AS INTEGER) "
            "THEN AKTIVERT_BELOP * (NEDSKRIVINGSTID - (%1 - CAST(AAR AS INTEGER))) / NEDSKRIVINGSTID "
            "ELSE 0 END, 0)")
            .arg(kToYear);
    const QString sql = QStringLiteral("UPDATE Investeringer SET NEDSKREVET_AAR = '%1', BOKFORT_BELOP = %2, "
                                       "NEDSKREVET_BELOP = AKTIVERT_BELOP - %2, _ver = _ver + 1 "
                                       "WHERE AAR COLLATE NO_NOCASE >= '0' AND AAR COLLATE NO_NOCASE <= '%1' "
                                       "AND %3")
                            .arg(kToYear, booked, db.filterOf("Investeringer__INVESTERINGER_KEY2"));
    sqlite3_stmt* update = db.prepare(sql, {"Investeringer__INVESTERINGER_KEY2"});
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(db.handle()) != state.range(0))
            state.SkipWithError("not every investment was written down");
        sqlite3_reset(update);
        db.exec("COMMIT");
    }
    sqlite3_finalize(update);
}
BENCHMARK(PlainUpdate)->Apply(sizes);

// The same work by hand: the investments up to the year read through the key's index, each written down
// with the run's own rule and written back by its row and version, all in one transaction.
void PlainRowByRow(benchmark::State& state)
{
    Portfolio& p = portfolio(state);
    eira::bench::PlainSqlite db(p.database());
    sqlite3_stmt* read = db.prepare(
        QStringLiteral("SELECT _rid, _ver, AAR, AKTIVERT_BELOP, NEDSKRIVINGSTID FROM Investeringer "
                       "WHERE AAR COLLATE NO_NOCASE >= '0' AND AAR COLLATE NO_NOCASE <= '%1' AND %2")
            .arg(kToYear, db.filterOf("Investeringer__INVESTERINGER_KEY2")),
        {"Investeringer__INVESTERINGER_KEY2"});
    sqlite3_stmt* update =
        db.prepare("UPDATE Investeringer SET NEDSKREVET_AAR = ?1, BOKFORT_BELOP = ?2, NEDSKREVET_BELOP = ?3, "
                   "_ver = _ver + 1 WHERE _rid = ?4 AND _ver = ?5");
    const QByteArray toYear = kToYear.toUtf8();
    const int to = yearNumber(kToYear);
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        qint64 written = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            const auto* year = reinterpret_cast<const char*>(sqlite3_column_text(read, 2));
            const WriteDown w = runWriteDown(sqlite3_column_int64(read, 3), sqlite3_column_int(read, 4),
                                             to - yearNumber(QString::fromUtf8(year)), 0);
            sqlite3_bind_text(update, 1, toYear.constData(), int(toYear.size()), SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, w.booked);
            sqlite3_bind_int64(update, 3, w.writtenDown);
            sqlite3_bind_int64(update, 4, sqlite3_column_int64(read, 0));
            sqlite3_bind_int64(update, 5, sqlite3_column_int64(read, 1));
            if (sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(db.handle()) == 1)
                ++written;
            sqlite3_reset(update);
        }
        sqlite3_reset(read);
        db.exec("COMMIT");
        if (written != state.range(0))
            state.SkipWithError("not every investment was written down");
    }
    sqlite3_finalize(read);
    sqlite3_finalize(update);
}
BENCHMARK(PlainRowByRow)->Apply(sizes);

} // namespace
