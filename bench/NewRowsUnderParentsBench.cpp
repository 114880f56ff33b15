// New rooms made under their building, 10,000 in one run: through the file manager as a window makes each
// (primed with the building handed over, so that every insert asks whether the building is still stored),
// through the file manager with nothing handed over (no question), and plain SQLite doing the same writes
// with and without the same keyed look-up of the building. Each run is undone, so that every iteration
// starts from the same file.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"

#include <benchmark/benchmark.h>

using namespace eira;
using data::Record;
using data::Result;

namespace {

const QString kBuilding = QStringLiteral("        100");

struct Dataset : bench::BenchDataset {
    Dataset()
    {
        Record b = layer->record(Tables::Bygning);
        b.clear();
        b.set(BYG::BYGNING_NR, kBuilding);
        layer->file(Tables::Bygning).writeInsert(b, true);
    }
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

void addRooms(benchmark::State& state, bool handedOver)
{
    Dataset& d = dataset();
    data::FileManager& rooms = d.layer->file(Tables::Rom);
    for (auto _ : state) {
        d.layer->beginRun({Tables::Rom, Tables::Bygning});
        for (int i = 0; i < state.range(0); ++i) {
            rooms.record().clear();
            if (handedOver)
                rooms.record().set(ROM::BYGNING_NR, kBuilding);
            rooms.prime(true);
            rooms.record().set(ROM::BYGNING_NR, kBuilding);
            rooms.record().set(ROM::ROM_NR, QString::number(i));
            if (rooms.insert() != Result::Ok)
                state.SkipWithError("insert failed");
        }
        state.PauseTiming();
        d.layer->endRun(false);
        state.ResumeTiming();
    }
}

void RoomsHandedOverUnderTheirBuilding(benchmark::State& state)
{
    addRooms(state, true);
}
BENCHMARK(RoomsHandedOverUnderTheirBuilding)->Arg(10000)->Unit(benchmark::kMillisecond);

void RoomsWithNothingHandedOver(benchmark::State& state)
{
    addRooms(state, false);
}
BENCHMARK(RoomsWithNothingHandedOver)->Arg(10000)->Unit(benchmark::kMillisecond);

void plainRooms(benchmark::State& state, bool lookUp)
{
    Dataset& d = dataset();
    bench::PlainSqlite db(d.database());
    const bench::PlainStatement insert =
        db.prepare("INSERT INTO Rom (BYGNING_NR, ROM_NR, _ver) VALUES (?1, ?2, 1)");
    const bench::PlainStatement building = db.prepare(
        "SELECT 1 FROM Bygning WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND (BYGNING_NR <> '') LIMIT 1");
    const QByteArray number = kBuilding.toUtf8();
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < state.range(0); ++i) {
            if (lookUp) {
                bench::bindText(building, 1, number);
                if (!bench::stepped(building))
                    state.SkipWithError("no building");
                sqlite3_reset(building);
            }
            const QByteArray room = QByteArray::number(i);
            bench::bindText(insert, 1, number);
            bench::bindText(insert, 2, room);
            bench::written(insert);
        }
        state.PauseTiming();
        db.exec("ROLLBACK");
        state.ResumeTiming();
    }
}

void PlainRoomsWithTheBuildingLookedUp(benchmark::State& state)
{
    plainRooms(state, true);
}
BENCHMARK(PlainRoomsWithTheBuildingLookedUp)->Arg(10000)->Unit(benchmark::kMillisecond);

void PlainRooms(benchmark::State& state)
{
    plainRooms(state, false);
}
BENCHMARK(PlainRooms)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
