// New rooms made under their building, 10,000 in one run: through the file manager as a window makes each
// (primed with the building's number, and made under the building's row as read, so that every insert asks
// whether that row is still stored holding its links),
// through the file manager with nothing handed over (no question), and plain SQLite doing the same writes
// with and without the same question (the building's row read by its number: its version and its link). Each
// run is undone, so that every iteration starts from the same file.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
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
        // The rooms' table made as the program makes it, for a yardstick run alone.
        layer->file(Tables::Rom).available();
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
    const data::Record building =
        eira::bench::readValue(d.layer->file(Tables::Bygning).lookUp(BYG::BYGNING_KEY1, {kBuilding})).value();
    for (auto _ : state) {
        d.layer->beginRun({Tables::Rom, Tables::Bygning});
        const char* failed = nullptr;
        for (int i = 0; i < state.range(0) && !failed; ++i) {
            rooms.record().clear();
            if (handedOver)
                rooms.record().set(ROM::BYGNING_NR, kBuilding);
            rooms.prime(true);
            rooms.record().set(ROM::BYGNING_NR, kBuilding);
            rooms.record().set(ROM::ROM_NR, QString::number(i));
            // As a window makes a room of the building it shows: the insert asks whether that row is still
            // stored as read.
            if (handedOver) {
                rooms.madeUnder(rooms.record(), building);
                if (rooms.record().madeUnder.empty())
                    failed = "the room is made under no building";
            }
            if (!failed && rooms.insert() != Result::Ok)
                failed = "insert failed";
        }
        if (failed) {
            d.layer->endRun(false);
            state.SkipWithError(failed);
            break;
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
BENCHMARK(RoomsHandedOverUnderTheirBuilding)
    ->Arg(eira::bench::sized(10000, 500))
    ->Unit(benchmark::kMillisecond);

void RoomsWithNothingHandedOver(benchmark::State& state)
{
    addRooms(state, false);
}
BENCHMARK(RoomsWithNothingHandedOver)->Arg(eira::bench::sized(10000, 500))->Unit(benchmark::kMillisecond);

void plainRooms(benchmark::State& state, bool lookUp)
{
    Dataset& d = dataset();
    bench::PlainSqlite db(d.database());
    const bench::PlainStatement insert =
        db.prepare("INSERT INTO Rom (BYGNING_NR, ROM_NR, _ver) VALUES (?1, ?2, 1)");
    // The question the program asks: the building's row as read, by its row number, its version and its
    // number the same.
    const bench::PlainStatement building = db.prepare("SELECT _ver, BYGNING_NR FROM Bygning WHERE _rid = ?1");
    const bench::PlainStatement found =
        db.prepare("SELECT _rid, _ver FROM Bygning WHERE BYGNING_NR COLLATE NO_NOCASE = ?1");
    const QByteArray number = kBuilding.toUtf8();
    bench::bindText(found, 1, number);
    if (!bench::stepped(found)) {
        state.SkipWithError("no building");
        return;
    }
    const qint64 row = sqlite3_column_int64(found, 0);
    const qint64 version = sqlite3_column_int64(found, 1);
    sqlite3_reset(found);
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        bool stored = true;
        for (int i = 0; i < state.range(0) && stored; ++i) {
            if (lookUp) {
                sqlite3_bind_int64(building, 1, row);
                stored = bench::stepped(building) && sqlite3_column_int64(building, 0) == version &&
                         sqlite3_column_bytes(building, 1) == number.size() &&
                         number == reinterpret_cast<const char*>(sqlite3_column_text(building, 1));
                sqlite3_reset(building);
            }
            const QByteArray room = QByteArray::number(i);
            bench::bindText(insert, 1, number);
            bench::bindText(insert, 2, room);
            bench::written(insert);
        }
        if (!stored) {
            db.exec("ROLLBACK");
            state.SkipWithError("the building is not stored as read");
            break;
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
BENCHMARK(PlainRoomsWithTheBuildingLookedUp)
    ->Arg(eira::bench::sized(10000, 500))
    ->Unit(benchmark::kMillisecond);

void PlainRooms(benchmark::State& state)
{
    plainRooms(state, false);
}
BENCHMARK(PlainRooms)->Arg(eira::bench::sized(10000, 500))->Unit(benchmark::kMillisecond);

} // namespace
