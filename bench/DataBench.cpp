// Speed of the data layer against the same work in plain SQLite, on files on disk.
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench/BenchDataset.h"
#include "data/sqlite/Connection.h"

#include <sqlite3.h>

using namespace eira::data;

namespace {

using Dataset = eira::bench::BenchDataset;

// A million buildings, written in one run.
Dataset& manyBuildings()
{
    static Dataset d;
    static bool filled = false;
    if (!filled) {
        filled = true;
        FileManager& pa = d.layer->file(Tables::Bygning);
        d.layer->beginRun({Tables::Bygning});
        for (int i = 0; i < 1000000; ++i) {
            pa.record().clear();
            pa.record().set(BYG::BYGNING_NR, QString::number(i).rightJustified(7, '0'));
            pa.record().set(BYG::BYGGNAVN, QStringLiteral("Sted %1").arg(i % 9973));
            pa.writeInsert(pa.record(), true);
        }
        d.layer->endRun(true);
    }
    return d;
}

void PageOf50ByKey(benchmark::State& state)
{
    Dataset& d = manyBuildings();
    FileManager& pa = d.layer->file(Tables::Bygning);
    int start = 0;
    for (auto _ : state) {
        KeyRead read;
        read.key = BYG::BYGNING_KEY1;
        read.from = QVariantList{QString::number(start).rightJustified(7, '0')};
        read.limit = 50;
        auto rows = pa.read(read);
        benchmark::DoNotOptimize(rows);
        start = (start + 7919) % 999000;
    }
}
BENCHMARK(PageOf50ByKey)->Unit(benchmark::kMillisecond);

void PositionByKey(benchmark::State& state)
{
    Dataset& d = manyBuildings();
    FileManager& pa = d.layer->file(Tables::Bygning);
    int start = 0;
    for (auto _ : state) {
        pa.record().set(BYG::BYGNING_NR, QString::number(start).rightJustified(7, '0'));
        pa.setAt(BYG::BYGNING_KEY1);
        benchmark::DoNotOptimize(pa.next());
        start = (start + 7919) % 999000;
    }
}
BENCHMARK(PositionByKey)->Unit(benchmark::kMillisecond);

// The same page read in plain SQLite: one prepared statement, no collation.
void PlainPageOf50(benchmark::State& state)
{
    Dataset& d = manyBuildings();
    sqlite3* db = nullptr;
    sqlite3_open_v2(d.database().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS plain_nr ON Bygning(BYGNING_NR)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Bygning WHERE BYGNING_NR >= ? ORDER BY BYGNING_NR LIMIT 50", -1,
                       &st, nullptr);
    int start = 0;
    for (auto _ : state) {
        const QByteArray from = QString::number(start).rightJustified(7, '0').toUtf8();
        sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            n += sqlite3_column_bytes(st, 3);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(n);
        start = (start + 7919) % 999000;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(PlainPageOf50)->Unit(benchmark::kMillisecond);

// A building with 10,000 rooms, each room with a log entry, and 1,000 rows in
// every other child table of the building.
void fillBuilding(Dataset& d, const QString& number)
{
    const Catalogue& cat = Catalogue::instance();
    DataLayer& l = *d.layer;
    l.beginRun({Tables::Bygning});
    FileManager& byg = l.file(Tables::Bygning);
    byg.record().clear();
    byg.record().set(BYG::BYGNING_NR, number);
    byg.writeInsert(byg.record(), true);
    for (const RelationEntry& e : cat.table(Tables::Bygning.id).relations) {
        const RelationDef& rel = cat.relation(e.relation);
        if (!e.asParent || rel.update != RelationMode::Cascade)
            continue;
        FileManager& child = l.file(TableRef{rel.child});
        const int count = rel.child == Tables::Rom.id ? 10000 : 1000;
        const TableDef& t = cat.table(rel.child);
        for (int i = 0; i < count; ++i) {
            child.record().clear();
            child.record().set(FieldRef{rel.child, rel.links.front().childField}, number);
            // Every key component but the link gets the row number, so unique keys hold.
            for (const KeyDef& k : t.keys)
                for (int c : k.components)
                    if (c != rel.links.front().childField && !t.fields[size_t(c)].isGroup())
                        child.record().set(FieldRef{rel.child, c}, t.fields[size_t(c)].isText()
                                                                       ? QVariant(QString::number(i + 1))
                                                                       : QVariant(i + 1));
            child.writeInsert(child.record(), true);
            if (rel.child == Tables::Rom.id) {
                FileManager& log = l.file(Tables::Log);
                log.record().clear();
                log.record().set(LOG::AAR, "2026");
                log.record().set(LOG::LOG_NR, 100000 + i);
                log.record().set(LOG::BYGNING_NR, number);
                log.record().set(LOG::ROM_NR, QString::number(i + 1));
                log.writeInsert(log.record(), true);
            }
        }
    }
    l.endRun(true);
}

void RenameBuildingWith10000Rooms(benchmark::State& state)
{
    Dataset d;
    fillBuilding(d, "B0");
    int n = 0;
    for (auto _ : state) {
        FileManager& byg = d.layer->file(Tables::Bygning);
        byg.record().set(BYG::BYGNING_NR, QStringLiteral("B%1").arg(n));
        byg.fetch(BYG::BYGNING_KEY1);
        byg.record().set(BYG::BYGNING_NR, QStringLiteral("B%1").arg(++n));
        if (d.layer->relation(Tables::Bygning).update() != Result::Ok)
            state.SkipWithError("update failed");
    }
}
BENCHMARK(RenameBuildingWith10000Rooms)->Unit(benchmark::kMillisecond)->Iterations(3);

void DeleteBuildingWith10000Rooms(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Dataset d;
        fillBuilding(d, "B0");
        FileManager& byg = d.layer->file(Tables::Bygning);
        byg.record().set(BYG::BYGNING_NR, "B0");
        byg.fetch(BYG::BYGNING_KEY1);
        state.ResumeTiming();
        if (d.layer->relation(Tables::Bygning).remove(false) != Result::Ok)
            state.SkipWithError("delete failed");
    }
}
BENCHMARK(DeleteBuildingWith10000Rooms)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stored names of the tables that a building's change or delete cascades to.
QStringList buildingChildren(RelationMode RelationDef::*mode)
{
    const Catalogue& cat = Catalogue::instance();
    QStringList tables;
    for (const RelationEntry& e : cat.table(Tables::Bygning.id).relations)
        if (e.asParent && cat.relation(e.relation).*mode == RelationMode::Cascade)
            tables << cat.table(cat.relation(e.relation).child).storageName();
    return tables;
}

// The same delete as plain statements over the same files, on a bare connection
// that has only the key collations (the files' indexes need them): each child
// table by building number, the rooms' log entries with them.
void PlainDeleteBuildingWith10000Rooms(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Dataset d;
        fillBuilding(d, "B0");
        const QStringList tables = buildingChildren(&RelationDef::remove) + QStringList{"Bygning"};
        d.layer.reset();
        sqlite::Connection db(d.database(), false, false);
        state.ResumeTiming();
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString& t : tables)
                db.exec(QStringLiteral("DELETE FROM \"%1\" WHERE BYGNING_NR = 'B0'").arg(t));
            db.exec(QStringLiteral("COMMIT"));
        } catch (const sqlite::SqliteError& e) {
            state.SkipWithError(e.what());
        }
    }
}
BENCHMARK(PlainDeleteBuildingWith10000Rooms)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlainRenameBuildingWith10000Rooms(benchmark::State& state)
{
    Dataset d;
    fillBuilding(d, "B0");
    const QStringList tables = buildingChildren(&RelationDef::update) + QStringList{"Bygning"};
    d.layer.reset();
    sqlite::Connection db(d.database(), false, false);
    int n = 0;
    for (auto _ : state) {
        const QString from = QStringLiteral("B%1").arg(n), to = QStringLiteral("B%1").arg(++n);
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString& t : tables)
                db.exec(QStringLiteral("UPDATE \"%1\" SET BYGNING_NR = '%2' WHERE BYGNING_NR = '%3'")
                            .arg(t, to, from));
            db.exec(QStringLiteral("COMMIT"));
        } catch (const sqlite::SqliteError& e) {
            state.SkipWithError(e.what());
        }
    }
}
BENCHMARK(PlainRenameBuildingWith10000Rooms)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
