// The write-down run over the whole portfolio: 10,000 buildings, each with one investment up to the year
// written down to and ten after it (10,000 written, 100,000 passed over), against one plain SQL UPDATE
// that computes the same values, each including its commit.
#include "bench/BenchDataset.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
#include "fdv/core/Investments.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace eira::data;
using namespace eira::fdv;
using eira::data::sqlite::Connection;
using eira::data::sqlite::SqliteError;
using eira::data::sqlite::Statement;

namespace {

constexpr int kBuildings = 10000;
constexpr int kLaterPerBuilding = 10;
const QString kToYear = QStringLiteral("2024");

struct Portfolio : eira::bench::BenchDataset {
    Portfolio()
    {
        layer->beginRun({Tables::Investeringer});
        FileManager& file = layer->file(Tables::Investeringer);
        Record r(layer->catalogue().table(Tables::Investeringer.id));
        for (int b = 0; b < kBuildings; ++b) {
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

Portfolio& portfolio()
{
    static Portfolio p;
    return p;
}

void WholePortfolio(benchmark::State& state)
{
    Portfolio& p = portfolio();
    for (auto _ : state) {
        const DepreciationOutcome o = Avskrivning(*p.layer, {std::nullopt, kToYear, 0});
        if (!o.ok() || o.written != kBuildings)
            state.SkipWithError("not every investment was written down");
    }
}
BENCHMARK(WholePortfolio)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: the same values by one UPDATE in one transaction, the fraction kept by SQLite's integer
// division as the run keeps it.
void PlainUpdate(benchmark::State& state)
{
    Portfolio& p = portfolio();
    Connection db(p.database(), false, false);
    const QString booked =
        QStringLiteral(
            "max(CASE WHEN NEDSKRIVINGSTID > %1 - CAST(AAR AS INTEGER) "
            "THEN AKTIVERT_BELOP * (NEDSKRIVINGSTID - (%1 - CAST(AAR AS INTEGER))) / NEDSKRIVINGSTID "
            "ELSE 0 END, 0)")
            .arg(kToYear);
    for (auto _ : state) {
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            Statement update(
                db, QStringLiteral("UPDATE Investeringer SET NEDSKREVET_AAR = '%1', BOKFORT_BELOP = %2, "
                                   "NEDSKREVET_BELOP = AKTIVERT_BELOP - %2, _ver = _ver + 1 "
                                   "WHERE AAR >= '0' AND AAR <= '%1'")
                        .arg(kToYear, booked));
            update.execute();
            if (db.changes() != kBuildings)
                state.SkipWithError("not every investment was written down");
            db.exec(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
        }
    }
}
BENCHMARK(PlainUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
