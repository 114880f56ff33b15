// Speed of the data layer against the same work in plain SQLite, on files on disk: a page of a large
// table by its key, a list's filter step, and a building renamed or deleted with all its rows. The plain
// side reads and writes the same rows through the same indexes, comparing texts as the keys do.
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "bench/Measured.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/StorageAccess.h"
#include "data/sqlite/Connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace eira::data;

namespace {

using Dataset = eira::bench::BenchDataset;

// The large table's rows: a million, a few thousand in a smoke run.
const int kManyBuildings = eira::bench::sized(1000000, 5000);

// A number of buildings (a million unless asked), written in one run, each dataset once (kept under
// EIRA_BENCH_DIR when it is set). With words, every hundredth building's address holds a rare word
// and the others a common one. With owners, every tenth building belongs to one of a hundred owners.
Dataset& manyBuildings(int count = kManyBuildings, bool words = false, bool owners = false)
{
    static std::map<std::tuple<int, bool, bool>, std::unique_ptr<Dataset>> made;
    std::unique_ptr<Dataset>& d = made[{count, words, owners}];
    if (!d) {
        d = std::make_unique<Dataset>(QStringLiteral("buildings-%1%2%3")
                                          .arg(count)
                                          .arg(words ? "-words" : "")
                                          .arg(owners ? "-owned" : ""));
        FileManager& pa = d->layer->file(Tables::Bygning);
        if (eira::bench::readValue(pa.count(BYG::BYGNING_KEY1)) == count)
            return *d;
        d->layer->beginRun({Tables::Bygning});
        for (int i = 0; i < count; ++i) {
            pa.record().clear();
            pa.record().set(BYG::BYGNING_NR, QString::number(i).rightJustified(7, '0'));
            pa.record().set(BYG::BYGGNAVN, QStringLiteral("Sted %1").arg(i % 9973));
            if (words) {
                pa.record().set(BYG::ADRESSE1, i % 100 == 0 ? QStringLiteral("Fjellveien %1").arg(i % 97)
                                                            : QStringLiteral("Storgata %1").arg(i % 997));
                pa.record().set(BYG::BRUTTOAREAL, 100.0 + i % 50);
            }
            if (owners) {
                pa.record().set(BYG::BRUTTOAREAL, 100.0 + i % 50);
                if (i % 10 == 0)
                    pa.record().set(BYG::EIERFORHOLD, QStringLiteral("Eier %1").arg(i / 10 % 100));
            }
            pa.writeInsert(pa.record(), true);
        }
        d->layer->endRun(true);
    }
    return *d;
}

void PageOf50ByKey(benchmark::State& state)
{
    const int count = int(state.range(0));
    Dataset& d = manyBuildings(count);
    FileManager& pa = d.layer->file(Tables::Bygning);
    int start = 0;
    for (auto _ : state) {
        KeyRead read;
        read.key = BYG::BYGNING_KEY1;
        read.from = QVariantList{QString::number(start).rightJustified(7, '0')};
        read.limit = 50;
        auto rows = eira::bench::readValue(pa.read(read));
        benchmark::DoNotOptimize(rows);
        start = (start + 7919) % (count - 1000);
    }
}
BENCHMARK(PageOf50ByKey)->Arg(kManyBuildings)->Unit(benchmark::kMillisecond);
BENCHMARK(PageOf50ByKey)
    ->Name("PageOf50ByKeyScaling")
    ->Apply(eira::bench::sizes<10000, 100000>)
    ->Unit(benchmark::kMillisecond);

// One filter step as a list makes it: the first page in key order of the buildings whose texts hold
// the word, and three totals over all of them.
void filterStep(FileManager& pa, const QString& word)
{
    KeyRead read;
    read.key = BYG::BYGNING_KEY1;
    read.contains = word;
    benchmark::DoNotOptimize(eira::bench::readValue(pa.read(read)));
    benchmark::DoNotOptimize(eira::bench::readValue(
        pa.sums(read, {{BYG::BRUTTOAREAL}, {BYG::BRK_AREAL}, {BYG::OPPVARMET_AREAL}})));
}

// Two common words in turn, so that no step reuses the search of the step before it. The turn is kept
// for each dataset across repetitions: a repetition of one iteration would otherwise always begin with
// the word the last one of the same dataset ended on.
QString nextWord(int count)
{
    static std::map<int, int> turns;
    return turns[count]++ % 2 ? QStringLiteral("storgata") : QStringLiteral("storgat");
}

void FilterStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    FileManager& pa = manyBuildings(count, true).layer->file(Tables::Bygning);
    for (auto _ : state)
        filterStep(pa, nextWord(count));
}
BENCHMARK(FilterStep)->Apply(eira::bench::sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);

// The same with a word in one building of a hundred, two forms of it in turn.
void FilterStepRareWord(benchmark::State& state)
{
    FileManager& pa = manyBuildings(int(state.range(0)), true).layer->file(Tables::Bygning);
    int n = 0;
    for (auto _ : state)
        filterStep(pa, n++ % 2 ? QStringLiteral("fjellveien") : QStringLiteral("fjellveie"));
}
BENCHMARK(FilterStepRareWord)->Arg(kManyBuildings)->Unit(benchmark::kMillisecond);

// The rows one search found, kept as a bit for each row id from the first found on and tested by row id
// through a function of the yardstick's connection, as the program keeps them for a filter step.
struct FoundRows {
    qint64 first = 0;
    std::vector<quint64> bits;

    void keep(const std::vector<qint64>& found)
    {
        bits.clear();
        if (found.empty())
            return;
        const auto [low, high] = std::minmax_element(found.begin(), found.end());
        first = *low;
        bits.assign(size_t((quint64(*high) - quint64(first)) / 64 + 1), 0);
        for (qint64 id : found) {
            const quint64 at = quint64(id) - quint64(first);
            bits[size_t(at / 64)] |= quint64(1) << (at % 64);
        }
    }
    static void holds(sqlite3_context* context, int, sqlite3_value** argv)
    {
        const auto* rows = static_cast<const FoundRows*>(sqlite3_user_data(context));
        const qint64 id = sqlite3_value_int64(argv[0]);
        const quint64 at = quint64(id) - quint64(rows->first);
        sqlite3_result_int(context, id >= rows->first && at / 64 < rows->bits.size() &&
                                        (rows->bits[size_t(at / 64)] >> (at % 64) & 1) != 0);
    }
};

// The yardstick: the same page and totals as plain statements over the same file and its text index,
// built from the table's own SQL (its columns, its key's order and condition), on a connection of the
// same set-up with the key collations the order needs. The index is searched once a step and the rows
// found kept for the page and the totals alike, as the program shares them: the words being in nearly
// every row, the search reads the index's own texts, as the program's does for such a word. The page
// walks the key's order and tests each row; the totals read the table and test each row. Two words in
// turn.
void PlainFilterStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    Dataset& d = manyBuildings(count, true);
    const TableSql& sql = *StorageAccess::sql(d.layer->file(Tables::Bygning));
    const TableSql::KeySql& key = sql.key(BYG::BYGNING_KEY1.key);
    // The index keeps the record's fields and its memos in columns of their own; the set's text looks in
    // both.
    const QByteArray search =
        QStringLiteral("SELECT id FROM %1.%2 WHERE instr(c0, ?1) > 0 OR instr(c1, ?1) > 0")
            .arg(TableSql::quote(sql.schema()),
                 TableSql::quote(sql.textIndexName() + QStringLiteral("_content")))
            .toUtf8();
    const QByteArray page = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND found(_rid) ORDER BY %4 LIMIT 50")
                                .arg(sql.selectList(), sql.qualified(), key.filter, key.orderAsc)
                                .toUtf8();
    const QByteArray totals =
        QStringLiteral(
            "SELECT total(BRUTTOAREAL), total(BRK_AREAL), total(OPPVARMET_AREAL) FROM %1 NOT INDEXED "
            "WHERE found(_rid) AND %2")
            .arg(sql.qualified(), key.filter)
            .toUtf8();
    eira::bench::PlainSqlite db(d.database());
    FoundRows found;
    if (sqlite3_create_function_v2(db.handle(), "found", 1, SQLITE_UTF8, &found, FoundRows::holds, nullptr,
                                   nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db.handle()));
        return;
    }
    sqlite3_stmt* ids = db.prepare(search.constData());
    sqlite3_stmt* rows = db.prepare(page.constData(), {"Bygning__BYGNING_KEY1"});
    sqlite3_stmt* sums = db.prepare(totals.constData());
    const QByteArray words[2] = {"STORGAT", "STORGATA"};
    std::vector<qint64> matched;
    qint64 shown = 0;
    const auto step = [&](const QByteArray& word) {
        sqlite3_bind_text(ids, 1, word.constData(), -1, SQLITE_STATIC);
        matched.clear();
        while (sqlite3_step(ids) == SQLITE_ROW)
            matched.push_back(sqlite3_column_int64(ids, 0));
        sqlite3_reset(ids);
        found.keep(matched);
        qint64 seen = 0;
        shown = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            seen += sqlite3_column_bytes(rows, 3);
            ++shown;
        }
        sqlite3_reset(rows);
        if (sqlite3_step(sums) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(sums, 0));
        sqlite3_reset(sums);
        benchmark::DoNotOptimize(seen);
    };
    // The program's connection has read the file's pages into its cache in the steps before; this new
    // one reads them once before it is timed, or its first step would time the disk cache instead.
    step(words[1]);
    int n = 0;
    for (auto _ : state)
        step(words[n++ % 2]);
    state.counters["found"] = double(matched.size());
    state.counters["rows shown"] = double(shown);
    sqlite3_finalize(ids);
    sqlite3_finalize(rows);
    sqlite3_finalize(sums);
}
BENCHMARK(PlainFilterStep)->Apply(eira::bench::sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);

void PositionByKey(benchmark::State& state)
{
    Dataset& d = manyBuildings();
    FileManager& pa = d.layer->file(Tables::Bygning);
    int start = 0;
    for (auto _ : state) {
        pa.record().set(BYG::BYGNING_NR, QString::number(start).rightJustified(7, '0'));
        pa.setAt(BYG::BYGNING_KEY1);
        benchmark::DoNotOptimize(pa.next());
        start = (start + 7919) % (kManyBuildings - 1000);
    }
}
BENCHMARK(PositionByKey)->Unit(benchmark::kMillisecond);

// The same page read in plain SQLite: one prepared statement over the program's own index of the key,
// compared as the key compares. `take` takes each row read.
template <class Take> void plainPageOf50(benchmark::State& state, int count, Take&& take)
{
    Dataset& d = manyBuildings(count);
    eira::bench::PlainSqlite db(d.database());
    sqlite3_stmt* st =
        db.prepare(QStringLiteral("SELECT * FROM Bygning WHERE BYGNING_NR COLLATE NO_NOCASE >= ? "
                                  "AND %1 ORDER BY BYGNING_NR COLLATE NO_NOCASE, _rid LIMIT 50")
                       .arg(db.filterOf("Bygning__BYGNING_KEY1")),
                   {"Bygning__BYGNING_KEY1"});
    int start = 0;
    for (auto _ : state) {
        const QByteArray from = QString::number(start).rightJustified(7, '0').toUtf8();
        sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        take(st);
        sqlite3_reset(st);
        start = (start + 7919) % (count - 1000);
    }
    sqlite3_finalize(st);
}

// Steps the rows and touches one column of each.
void plainTouchingOne(benchmark::State& state, int count)
{
    plainPageOf50(state, count, [](sqlite3_stmt* st) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            n += sqlite3_column_bytes(st, 3);
        benchmark::DoNotOptimize(n);
    });
}
void PlainPageOf50(benchmark::State& state)
{
    plainTouchingOne(state, kManyBuildings);
}
BENCHMARK(PlainPageOf50)->Unit(benchmark::kMillisecond);
void PlainPageOf50Scaling(benchmark::State& state)
{
    plainTouchingOne(state, int(state.range(0)));
}
BENCHMARK(PlainPageOf50Scaling)->Apply(eira::bench::sizes<10000, 100000>)->Unit(benchmark::kMillisecond);

// Copies every column of each row into plain values, as a plain program that loads records does.
void plainCopyingAll(benchmark::State& state, int count)
{
    plainPageOf50(state, count,
                  [](sqlite3_stmt* st) { benchmark::DoNotOptimize(eira::bench::PlainSqlite::copyRows(st)); });
}
void PlainPageOf50AllColumns(benchmark::State& state)
{
    plainCopyingAll(state, kManyBuildings);
}
BENCHMARK(PlainPageOf50AllColumns)->Unit(benchmark::kMillisecond);
void PlainPageOf50AllColumnsScaling(benchmark::State& state)
{
    plainCopyingAll(state, int(state.range(0)));
}
BENCHMARK(PlainPageOf50AllColumnsScaling)
    ->Apply(eira::bench::sizes<10000, 100000>)
    ->Unit(benchmark::kMillisecond);

// A building with 10,000 rooms (or as many as asked), each room with a log entry, and a tenth as many
// rows in every other child table of the building.
void fillBuilding(Dataset& d, const QString& number, int rooms = 10000)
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
        const int count = rel.child == Tables::Rom.id ? rooms : rooms / 10;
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
    fillBuilding(d, "B0", state.range(0));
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
BENCHMARK(RenameBuildingWith10000Rooms)
    ->Arg(eira::bench::sized(10000, 1000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(3));
BENCHMARK(RenameBuildingWith10000Rooms)
    ->Name("RenameBuildingScaling")
    ->Apply(eira::bench::sizes<1000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(3));

void DeleteBuildingWith10000Rooms(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Dataset d;
        fillBuilding(d, "B0", state.range(0));
        FileManager& byg = d.layer->file(Tables::Bygning);
        byg.record().set(BYG::BYGNING_NR, "B0");
        byg.fetch(BYG::BYGNING_KEY1);
        state.ResumeTiming();
        if (d.layer->relation(Tables::Bygning).remove(false) != Result::Ok)
            state.SkipWithError("delete failed");
    }
}
BENCHMARK(DeleteBuildingWith10000Rooms)
    ->Arg(eira::bench::sized(10000, 1000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(3));
BENCHMARK(DeleteBuildingWith10000Rooms)
    ->Name("DeleteBuildingScaling")
    ->Apply(eira::bench::sizes<1000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(1));

// Each table that a building's change or delete cascades to, then the building's own, with the condition
// on a building number `%1` that finds its rows: compared as the relation's key compares it, and written
// so that the key's index serves it (whose use is checked).
QList<QPair<QString, QString>> buildingRows(eira::bench::PlainSqlite& db, RelationMode RelationDef::*mode)
{
    const Catalogue& cat = Catalogue::instance();
    QList<QPair<QString, QString>> tables;
    const auto add = [&](const TableDef& t, const KeyDef& key) {
        const QString index = t.storageName() + QStringLiteral("__") + key.name;
        const QString condition = QStringLiteral("BYGNING_NR COLLATE %1 = '%2' AND %3")
                                      .arg(QLatin1String(key.noCase ? sqlite::kNoCase : sqlite::kCase),
                                           QStringLiteral("%1"), db.filterOf(index.toUtf8().constData()));
        sqlite3_finalize(db.prepare(QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2")
                                        .arg(t.storageName(), condition.arg(QStringLiteral("B0"))),
                                    {index.toUtf8().constData()}));
        tables << QPair<QString, QString>{t.storageName(), condition};
    };
    for (const RelationEntry& e : cat.table(Tables::Bygning.id).relations) {
        const RelationDef& rel = cat.relation(e.relation);
        if (e.asParent && rel.*mode == RelationMode::Cascade)
            add(cat.table(rel.child), cat.table(rel.child).keys[size_t(rel.childKey)]);
    }
    add(cat.table(Tables::Bygning.id), cat.table(Tables::Bygning.id).keys[size_t(BYG::BYGNING_KEY1.key)]);
    return tables;
}

// The rows a building's delete takes that need not hold its number: the children, at any depth, of the
// rows it takes by building number, linked by other fields (a log entry's documents and measures, a
// measure's documents, an order's log entries). A child that a row of the building's own links to by the
// building's number is one of the building's own too, taken with them. A restricted relation on the way
// would need a look-up first, as the program makes it; there is none, and the run stops if one comes.
bool takenFurther(const RelationDef& rel, const std::vector<int>& path)
{
    const Catalogue& cat = Catalogue::instance();
    if (rel.remove == RelationMode::None)
        return false;
    if (rel.remove == RelationMode::Restrict)
        qFatal("a restricted relation that the yardstick does not look up");
    bool byBuilding = false;
    for (const LinkPair& link : rel.links)
        byBuilding =
            byBuilding ||
            (cat.table(rel.child).fields[size_t(link.childField)].name == QLatin1String("BYGNING_NR") &&
             cat.table(rel.parent).fields[size_t(link.parentField)].name == QLatin1String("BYGNING_NR"));
    return !(byBuilding && path.size() == 2) && std::find(path.begin(), path.end(), rel.child) == path.end();
}

// The child's link columns of a relation, each compared as its key compares it and named with `alias`;
// and the index of that key.
QStringList childTerms(const RelationDef& rel, const QString& alias, QString& index)
{
    const TableDef& child = Catalogue::instance().table(rel.child);
    const KeyDef& key = child.keys[size_t(rel.childKey)];
    index = child.storageName() + QStringLiteral("__") + key.name;
    QStringList terms;
    for (const LinkPair& link : rel.links) {
        const FieldDef& f = child.fields[size_t(link.childField)];
        terms << alias + f.name +
                     (f.isText() ? QStringLiteral(" COLLATE ") +
                                       QLatin1String(key.noCase ? sqlite::kNoCase : sqlite::kCase)
                                 : QString());
    }
    return terms;
}

// One DELETE for each way down from rows of a relation's parent (`parentRows`, "FROM ... WHERE ..."),
// deepest first: the rows whose links are among those of their parents, walking the child's key (whose use
// is checked).
void furtherDeletes(eira::bench::PlainSqlite& db, int relation, const QString& parentRows,
                    QList<QByteArray>& out, std::vector<int>& path)
{
    const Catalogue& cat = Catalogue::instance();
    const RelationDef& rel = cat.relation(relation);
    if (!takenFurther(rel, path))
        return;
    QString index;
    const QStringList terms = childTerms(rel, {}, index);
    QStringList parentColumns;
    for (const LinkPair& link : rel.links)
        parentColumns << cat.table(rel.parent).fields[size_t(link.parentField)].name;
    const QString rows = QStringLiteral("FROM \"%1\" WHERE (%2) IN (SELECT %3 %4) AND %5")
                             .arg(cat.table(rel.child).storageName(), terms.join(QStringLiteral(", ")),
                                  parentColumns.join(QStringLiteral(", ")), parentRows,
                                  db.filterOf(index.toUtf8().constData()));
    path.push_back(rel.child);
    for (const RelationEntry& next : cat.table(rel.child).relations)
        if (next.asParent)
            furtherDeletes(db, next.relation, rows, out, path);
    path.pop_back();
    const QString statement = QStringLiteral("DELETE ") + rows;
    sqlite3_finalize(db.prepare(statement, {index.toUtf8().constData()}));
    out << statement.toUtf8();
}

// A child table of the building, the condition on its rows of the building, and the statement that finds
// those of them with children further down (see takenFurther()): a look-up of each row in each relation.
struct BuildingChild {
    int table;
    QByteArray withChildren;
};

std::vector<BuildingChild> buildingChildren(eira::bench::PlainSqlite& db)
{
    const Catalogue& cat = Catalogue::instance();
    std::vector<BuildingChild> out;
    for (const RelationEntry& e : cat.table(Tables::Bygning.id).relations) {
        const RelationDef& rel = cat.relation(e.relation);
        if (!e.asParent || rel.remove != RelationMode::Cascade)
            continue;
        const TableDef& child = cat.table(rel.child);
        const KeyDef& key = child.keys[size_t(rel.childKey)];
        const QString ownIndex = child.storageName() + QStringLiteral("__") + key.name;
        const QString own = QStringLiteral("p.BYGNING_NR COLLATE %1 = 'B0' AND %2")
                                .arg(QLatin1String(key.noCase ? sqlite::kNoCase : sqlite::kCase),
                                     db.filterOf(ownIndex.toUtf8().constData(), QStringLiteral("p")));
        const std::vector<int> path{Tables::Bygning.id, rel.child};
        QStringList having;
        for (const RelationEntry& next : child.relations) {
            const RelationDef& nextRel = cat.relation(next.relation);
            if (!next.asParent || !takenFurther(nextRel, path))
                continue;
            QString index;
            const QStringList terms = childTerms(nextRel, QStringLiteral("c."), index);
            QStringList where;
            for (qsizetype i = 0; i < terms.size(); ++i)
                where << terms[i] + QStringLiteral(" = p.") +
                             child.fields[size_t(nextRel.links[size_t(i)].parentField)].name;
            where << db.filterOf(index.toUtf8().constData(), QStringLiteral("c"));
            having << QStringLiteral("EXISTS (SELECT 1 FROM \"%1\" AS c WHERE %2)")
                          .arg(cat.table(nextRel.child).storageName(), where.join(QStringLiteral(" AND ")));
        }
        if (having.isEmpty())
            continue;
        const QString statement = QStringLiteral("SELECT p.rowid FROM \"%1\" AS p WHERE %2 AND (%3)")
                                      .arg(child.storageName(), own, having.join(QStringLiteral(" OR ")));
        sqlite3_finalize(db.prepare(statement, {ownIndex.toUtf8().constData()}));
        out.push_back({rel.child, statement.toUtf8()});
    }
    return out;
}

// The same delete as plain statements over the same file, on a bare connection that has only the key
// collations: the rows of the building's child tables with children linked by other fields are looked up
// in one statement each, and only theirs are deleted by those links (see furtherDeletes()); then each
// child table by building number, the rooms' log entries and documents with them, then the building. Every
// row the program's delete takes is one a statement takes, and every look-up the program makes for a row
// is one a statement makes.
void PlainDeleteBuildingWith10000Rooms(benchmark::State& state)
{
    const Catalogue& cat = Catalogue::instance();
    for (auto _ : state) {
        state.PauseTiming();
        Dataset d;
        fillBuilding(d, "B0", state.range(0));
        d.layer.reset();
        eira::bench::PlainSqlite db(d.database());
        const std::vector<BuildingChild> children = buildingChildren(db);
        QList<QByteArray> deletes;
        for (const auto& [table, condition] : buildingRows(db, &RelationDef::remove))
            deletes << QStringLiteral("DELETE FROM \"%1\" WHERE %2")
                           .arg(table, condition.arg(QStringLiteral("B0")))
                           .toUtf8();
        state.ResumeTiming();
        db.exec("BEGIN IMMEDIATE");
        for (const BuildingChild& child : children) {
            QStringList found;
            sqlite3_stmt* select = db.prepare(child.withChildren.constData());
            while (sqlite3_step(select) == SQLITE_ROW)
                found << QString::number(sqlite3_column_int64(select, 0));
            sqlite3_finalize(select);
            if (found.isEmpty())
                continue;
            QList<QByteArray> further;
            std::vector<int> path{Tables::Bygning.id, child.table};
            const QString rows = QStringLiteral("FROM \"%1\" WHERE rowid IN (%2)")
                                     .arg(cat.table(child.table).storageName(), found.join(QLatin1Char(',')));
            for (const RelationEntry& next : cat.table(child.table).relations)
                if (next.asParent)
                    furtherDeletes(db, next.relation, rows, further, path);
            for (const QByteArray& statement : further)
                db.exec(statement.constData());
        }
        for (const QByteArray& statement : deletes)
            db.exec(statement.constData());
        db.exec("COMMIT");
        state.PauseTiming();
        sqlite3_stmt* left = db.prepare("SELECT count(*) FROM Rom");
        const bool gone = sqlite3_step(left) == SQLITE_ROW && sqlite3_column_int(left, 0) == 0;
        sqlite3_finalize(left);
        if (!gone) {
            state.SkipWithError("rooms were left");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(PlainDeleteBuildingWith10000Rooms)
    ->Arg(eira::bench::sized(10000, 1000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(3));
BENCHMARK(PlainDeleteBuildingWith10000Rooms)
    ->Name("PlainDeleteBuildingScaling")
    ->Apply(eira::bench::sizes<1000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(1));

void PlainRenameBuildingWith10000Rooms(benchmark::State& state)
{
    Dataset d;
    fillBuilding(d, "B0", state.range(0));
    d.layer.reset();
    eira::bench::PlainSqlite db(d.database());
    const QList<QPair<QString, QString>> tables = buildingRows(db, &RelationDef::update);
    int n = 0;
    for (auto _ : state) {
        const QString from = QStringLiteral("B%1").arg(n), to = QStringLiteral("B%1").arg(++n);
        db.exec("BEGIN IMMEDIATE");
        for (const auto& [table, condition] : tables)
            db.exec(QStringLiteral("UPDATE \"%1\" SET BYGNING_NR = '%2', _ver = _ver + 1 WHERE %3")
                        .arg(table, to, condition.arg(from))
                        .toUtf8()
                        .constData());
        db.exec("COMMIT");
    }
}
BENCHMARK(PlainRenameBuildingWith10000Rooms)
    ->Arg(eira::bench::sized(10000, 1000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(3));
BENCHMARK(PlainRenameBuildingWith10000Rooms)
    ->Name("PlainRenameBuildingScaling")
    ->Apply(eira::bench::sizes<1000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(3));

// Single-row writes, each a transaction of its own, as a form's save stores its one record: a changed name
// saved into each of 1,000 rooms read before the clock, and 1,000 new rooms stored one by one. Rooms keep no
// text index, whose writes would take most of each write's time on either side. Against plain SQLite making
// the same UPDATEs and INSERTs, each in its own transaction. Neither side waits for the disk at a commit:
// with the waits, each write would cost what the disk takes, and what the program adds to a write, which is
// what these measure, would vanish in them.
const int kSingleWrites = eira::bench::sized(1000, 20);
const int kWrittenAmong = eira::bench::sized(10000, 200);
constexpr int kRoomsOfABuilding = 100;

// Every connection opened while it stands, the program's and the yardstick's, writes without waiting.
struct UnsyncedWrites {
    const bool was = sqlite::Connection::syncedWrites();
    UnsyncedWrites() { sqlite::Connection::setSyncedWrites(false); }
    ~UnsyncedWrites() { sqlite::Connection::setSyncedWrites(was); }
    UnsyncedWrites(const UnsyncedWrites&) = delete;
    UnsyncedWrites& operator=(const UnsyncedWrites&) = delete;
};

// The building and number of the room `i`, as both sides store it.
std::pair<QString, QString> roomKey(int i)
{
    return {QString::number(i / kRoomsOfABuilding).rightJustified(5, '0'),
            QString::number(i % kRoomsOfABuilding).rightJustified(3, '0')};
}

// A dataset of its own (the rows the writes change are no other case's), of `kWrittenAmong` rooms, written
// without waits as the writes are; and the yardstick's connection to it, where asked, in place of the
// program's.
struct WritesDataset {
    const UnsyncedWrites unsynced;
    Dataset d;
    std::optional<eira::bench::PlainSqlite> plain;

    explicit WritesDataset(bool forPlain = false)
    {
        d.layer->beginRun({Tables::Rom});
        FileManager& rom = d.layer->file(Tables::Rom);
        for (int i = 0; i < kWrittenAmong; ++i) {
            const auto [building, room] = roomKey(i);
            rom.record().clear();
            rom.record().set(ROM::BYGNING_NR, building);
            rom.record().set(ROM::ROM_NR, room);
            rom.record().set(ROM::ROMNAVN, QStringLiteral("Kontor %1").arg(i));
            rom.writeInsert(rom.record(), true);
        }
        if (!d.layer->endRun(true))
            qFatal("the rooms were not written");
        if (forPlain) {
            d.layer.reset();
            plain.emplace(d.database());
        }
    }
    FileManager& rooms() { return d.layer->file(Tables::Rom); }
};

// The timed rounds of the saves, each saving a name of its own into every row read (`save` tells whether the
// row took it); a save refused stops the case.
template <class Save> void timedSaves(benchmark::State& state, int rows, Save&& save)
{
    int round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Lagret %1").arg(++round);
        const QByteArray bytes = name.toUtf8();
        bool stored = true;
        eira::bench::measured([&] {
            for (int i = 0; i < rows; ++i)
                stored = save(i, name, bytes) && stored;
        });
        if (!stored)
            state.SkipWithError("a save was refused");
    }
    state.counters["saves"] = rows;
}

// The timed rounds of the inserts, each storing `kSingleWrites` new rooms numbered on from the last.
template <class Insert> void timedInserts(benchmark::State& state, Insert&& insert)
{
    int next = kWrittenAmong;
    for (auto _ : state) {
        bool stored = true;
        eira::bench::measured([&] {
            for (int i = 0; i < kSingleWrites; ++i, ++next)
                stored = insert(next) && stored;
        });
        if (!stored)
            state.SkipWithError("an insert was refused");
    }
    state.counters["inserts"] = kSingleWrites;
}

void SingleRowSaves(benchmark::State& state)
{
    WritesDataset w;
    FileManager& rom = w.rooms();
    KeyRead first;
    first.key = ROM::ROM_KEY1;
    first.limit = kSingleWrites;
    std::vector<Record> saved = eira::bench::readValue(rom.read(first));
    timedSaves(state, int(saved.size()), [&](int i, const QString& name, const QByteArray&) {
        Record& r = saved[size_t(i)];
        r.set(ROM::ROMNAVN, name);
        return rom.writeUpdate(r, true) == Result::Ok;
    });
}
BENCHMARK(SingleRowSaves)->Unit(benchmark::kMillisecond);

void PlainSingleRowSaves(benchmark::State& state)
{
    WritesDataset w(true);
    eira::bench::PlainSqlite& db = *w.plain;
    // The same rows as the program's, the first of the key: the rooms were stored in its order.
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> saved; // row id, version
    {
        const eira::bench::PlainStatement rows(
            db.prepare("SELECT _rid, _ver FROM Rom ORDER BY _rid LIMIT ?1"));
        sqlite3_bind_int(rows, 1, kSingleWrites);
        while (eira::bench::stepped(rows))
            saved.emplace_back(sqlite3_column_int64(rows, 0), sqlite3_column_int64(rows, 1));
    }
    const eira::bench::PlainStatement update(
        db.prepare("UPDATE Rom SET ROMNAVN = ?1, _ver = ?2 WHERE _rid = ?3 AND _ver = ?4"));
    timedSaves(state, int(saved.size()), [&](int i, const QString&, const QByteArray& name) {
        auto& [row, version] = saved[size_t(i)];
        eira::bench::bindText(update, 1, name);
        sqlite3_bind_int64(update, 2, version + 1);
        sqlite3_bind_int64(update, 3, row);
        sqlite3_bind_int64(update, 4, version);
        eira::bench::written(update);
        ++version;
        return sqlite3_changes(db.handle()) == 1;
    });
}
BENCHMARK(PlainSingleRowSaves)->Unit(benchmark::kMillisecond);

void SingleRowInserts(benchmark::State& state)
{
    WritesDataset w;
    FileManager& rom = w.rooms();
    timedInserts(state, [&](int next) {
        const auto [building, room] = roomKey(next);
        rom.record().clear();
        rom.record().set(ROM::BYGNING_NR, building);
        rom.record().set(ROM::ROM_NR, room);
        rom.record().set(ROM::ROMNAVN, QStringLiteral("Ny %1").arg(next));
        return rom.writeInsert(rom.record(), true) == Result::Ok;
    });
}
BENCHMARK(SingleRowInserts)->Unit(benchmark::kMillisecond);

void PlainSingleRowInserts(benchmark::State& state)
{
    WritesDataset w(true);
    eira::bench::PlainSqlite& db = *w.plain;
    // The columns not named take their blanks, as the program stores them for a record's blank fields.
    const eira::bench::PlainStatement insert(
        db.prepare("INSERT INTO Rom (BYGNING_NR, ROM_NR, ROMNAVN) VALUES (?1, ?2, ?3)"));
    timedInserts(state, [&](int next) {
        const auto [building, room] = roomKey(next);
        const QByteArray buildingBytes = building.toUtf8();
        const QByteArray roomBytes = room.toUtf8();
        const QByteArray name = QStringLiteral("Ny %1").arg(next).toUtf8();
        eira::bench::bindText(insert, 1, buildingBytes);
        eira::bench::bindText(insert, 2, roomBytes);
        eira::bench::bindText(insert, 3, name);
        eira::bench::written(insert);
        return sqlite3_changes(db.handle()) == 1;
    });
}
BENCHMARK(PlainSingleRowInserts)->Unit(benchmark::kMillisecond);

// Whole sets of 410,000 buildings read through the file manager, in CPU time: each() visiting every
// record in key order, and read() paging through them 50 at a time from the last row read, as a list
// scrolling from the top to the bottom does. Both do the work of a plain program stepping one statement
// over the key's index and copying each row's columns, and grow with the rows alone when no page starts
// by walking the index from the beginning again.
const int kOwnedBuildings = eira::bench::sized(410000, 4100);

Dataset& ownedBuildings()
{
    return manyBuildings(kOwnedBuildings, false, true);
}

void EachOf410000(benchmark::State& state)
{
    FileManager& pa = ownedBuildings().layer->file(Tables::Bygning);
    for (auto _ : state) {
        qint64 seen = 0;
        eira::bench::mustRead(pa.each(RowSet{BYG::BYGNING_KEY1}, [&seen](const Record& r) {
            seen += r.position;
            return true;
        }));
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(EachOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The rows of a file in a key's order, read() a page of 50 at a time from the last row read; how many.
qint64 pagesOf50(FileManager& file, KeyRef key)
{
    KeyRead read;
    read.key = key;
    read.limit = 50;
    qint64 seen = 0;
    for (;;) {
        const std::vector<Record> page = eira::bench::readValue(file.read(read));
        seen += qint64(page.size());
        if (qsizetype(page.size()) < read.limit)
            return seen;
        read.from = file.keyValues(key, page.back());
        read.fromRow = page.back().position;
        read.inclusive = false;
    }
}

void PagesOf50Of410000(benchmark::State& state)
{
    FileManager& pa = ownedBuildings().layer->file(Tables::Bygning);
    for (auto _ : state)
        if (pagesOf50(pa, BYG::BYGNING_KEY1) != kOwnedBuildings)
            state.SkipWithError("a page read lost or repeated rows");
}
BENCHMARK(PagesOf50Of410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The plain program's read of the same rows: one statement over the key's index (with the key's
// collation), every column of each row copied.
void PlainStepOf410000(benchmark::State& state)
{
    Dataset& d = ownedBuildings();
    d.layer->file(Tables::Bygning).available();
    eira::data::sqlite::Connection db(d.database(), true, false);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db.handle(),
            "SELECT * FROM Bygning WHERE BYGNING_NR <> '' ORDER BY BYGNING_NR COLLATE NO_NOCASE, "
            "_rid",
            -1, &st, nullptr);
        qint64 bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(st);
            for (int c = 0; c < columns; ++c) {
                sqlite3_value* v = sqlite3_column_value(st, c);
                if (sqlite3_value_type(v) == SQLITE_TEXT)
                    bytes += std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                         size_t(sqlite3_value_bytes(v)))
                                 .size();
                else
                    bytes += sqlite3_value_int64(v);
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(PlainStepOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A walk through the 410,000 buildings that looks at a few fields of each, as the building-cost run does
// (its number and its four cost fields, in file order): each() with those fields, against the plain
// program stepping one statement over the same columns.
const std::vector<FieldRef>& costFields()
{
    static const std::vector<FieldRef> fields = {BYG::BYGNING_NR, BYG::FELLESKOSTNAD_M2,
                                                 BYG::EIERS_FDV_KOSTNAD_M2, BYG::EIERS_FDV_KOSTNAD_M2_INDEKS,
                                                 BYG::EIERS_FDV_KOSTNAD__M2_DATO};
    return fields;
}

void EachOfFiveFieldsOf410000(benchmark::State& state)
{
    FileManager& pa = ownedBuildings().layer->file(Tables::Bygning);
    for (auto _ : state) {
        qint64 seen = 0;
        eira::bench::mustRead(pa.each(RowSet{}, costFields(), [&seen](const Record& r) {
            seen += r.number(BYG::FELLESKOSTNAD_M2) + r.text(BYG::BYGNING_NR).size();
            return true;
        }));
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(EachOfFiveFieldsOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PlainStepOfFiveFieldsOf410000(benchmark::State& state)
{
    Dataset& d = ownedBuildings();
    d.layer->file(Tables::Bygning).available();
    eira::bench::PlainSqlite db(d.database());
    sqlite3_stmt* st =
        db.prepare("SELECT _rid, _ver, BYGNING_NR, FELLESKOSTNAD_M2, EIERS_FDV_KOSTNAD_M2, "
                   "EIERS_FDV_KOSTNAD_M2_INDEKS, EIERS_FDV_KOSTNAD__M2_DATO FROM Bygning ORDER BY _rid");
    for (auto _ : state) {
        qint64 seen = 0;
        std::string number;
        while (sqlite3_step(st) == SQLITE_ROW) {
            number.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                          size_t(sqlite3_column_bytes(st, 2)));
            seen += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 3) +
                    sqlite3_column_int64(st, 4) + qint64(sqlite3_column_double(st, 5)) +
                    sqlite3_column_int64(st, 6) + qint64(number.size());
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(seen);
    }
    sqlite3_finalize(st);
}
BENCHMARK(PlainStepOfFiveFieldsOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same reads of a table of ordinary width: 410,000 rent instalments (41,000 leases of ten each, every
// field filled), which the rent run, the rent list and the invoicing read as whole sets. each() in the
// key's order, read() a page of 50 at a time from the last row read, and rows() of the fields the
// invoicing reads, against a plain program that steps the same statements over the same index (with
// the key's collation) and copies every value into memory of its own: a row at a time for a visit, a
// page of rows, or every row kept in a vector of its own rows.
const int kInstalmentLeases = eira::bench::sized(41000, 410);
constexpr int kInstalmentsPerLease = 10;

Dataset& manyInstalments()
{
    static std::unique_ptr<Dataset> d;
    if (d)
        return *d;
    d = std::make_unique<Dataset>(QStringLiteral("instalments-410000"));
    FileManager& hl = d->layer->file(Tables::Husleie);
    if (eira::bench::readValue(hl.count(H_L::HUSLEIE_KEY)) ==
        qint64(kInstalmentLeases) * kInstalmentsPerLease)
        return *d;
    d->layer->beginRun({Tables::Husleie});
    for (int lease = 1; lease <= kInstalmentLeases; ++lease)
        for (int k = 1; k <= kInstalmentsPerLease; ++k) {
            Record& h = hl.record();
            h.clear();
            h.set(H_L::AAR, QStringLiteral("2025"));
            h.set(H_L::AVTALE_NR, lease);
            h.set(H_L::LEIETAKER_NR, QStringLiteral("T%1").arg(lease % 5000, 5, 10, QLatin1Char('0')));
            h.set(H_L::MVAPLIKTIG, lease % 3 == 0 ? 1 : 0);
            h.set(H_L::BETALINGSAAR, QStringLiteral("2026"));
            h.set(H_L::BETALINGSDATO, 46022 + 31 * (k - 1));
            h.set(H_L::PERIODE, QStringLiteral("Termin %1 2026").arg(k));
            h.set(H_L::INDEKS, 120.4 + lease % 7);
            h.set(H_L::INDEKS_DATO, 45900 + lease % 30);
            h.set(H_L::KAPITALKOSTNAD, 8000 + lease % 100);
            h.set(H_L::EIERS_FDV_KOSTNADER, 1200 + lease % 50);
            h.set(H_L::LEIETAKERS_FDV_KOSTNADER, 300 + lease % 20);
            if (k <= 5) {
                h.set(H_L::BETALT_DATO, 46030 + 31 * (k - 1));
                h.set(H_L::FAKTURAAAR, QStringLiteral("2026"));
                h.set(H_L::FAKTURANR, QString::number(lease * kInstalmentsPerLease + k));
            }
            hl.writeInsert(h, true);
        }
    if (!d->layer->endRun(true))
        qFatal("the instalments were not written");
    return *d;
}

const qint64 kInstalments = qint64(kInstalmentLeases) * kInstalmentsPerLease;

void EachInstalmentOf410000(benchmark::State& state)
{
    FileManager& hl = manyInstalments().layer->file(Tables::Husleie);
    for (auto _ : state) {
        qint64 seen = 0;
        qint64 sum = 0;
        eira::bench::mustRead(hl.each(RowSet{H_L::HUSLEIE_KEY}, [&](const Record& r) {
            ++seen;
            sum += r.number(H_L::KAPITALKOSTNAD);
            return true;
        }));
        if (seen != kInstalments)
            state.SkipWithError("each() lost or repeated rows");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(EachInstalmentOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PagesOf50InstalmentsOf410000(benchmark::State& state)
{
    FileManager& hl = manyInstalments().layer->file(Tables::Husleie);
    for (auto _ : state)
        if (pagesOf50(hl, H_L::HUSLEIE_KEY) != kInstalments)
            state.SkipWithError("a page read lost or repeated rows");
}
BENCHMARK(PagesOf50InstalmentsOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The invoicing reads every field of an instalment.
std::vector<FieldRef> invoicedFields(const TableDef& table)
{
    std::vector<FieldRef> fields;
    for (size_t f = 0; f < table.fields.size(); ++f)
        fields.push_back({table.id, int(f)});
    return fields;
}

void RowsOfInstalmentsOf410000(benchmark::State& state)
{
    FileManager& hl = manyInstalments().layer->file(Tables::Husleie);
    for (auto _ : state) {
        const std::vector<QVariantList> rows =
            eira::bench::readValue(hl.rows(RowSet{H_L::HUSLEIE_KEY}, invoicedFields(hl.table())));
        if (qint64(rows.size()) != kInstalments)
            state.SkipWithError("rows() lost or repeated rows");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(RowsOfInstalmentsOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The plain program's row: an instalment of its own, each value copied out of the engine by the column's
// type (the texts are short enough to be held without an allocation of their own).
struct PlainInstalment {
    sqlite3_int64 rid = 0, version = 0, lease = 0, vat = 0, date = 0, indexDate = 0, capital = 0,
                  ownersFdv = 0, tenantsFdv = 0, paid = 0;
    std::string year, tenant, payYear, period, invoiceYear, invoice;
    double index = 0;

    // From the columns of the table in its order, or without the row's place those of the invoicing.
    void read(sqlite3_stmt* st, bool withPlace = true)
    {
        int c = 0;
        const auto text = [&](std::string& to) {
            sqlite3_value* v = sqlite3_column_value(st, c++);
            to.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)));
        };
        const auto whole = [&](sqlite3_int64& to) {
            to = sqlite3_value_int64(sqlite3_column_value(st, c++));
        };
        if (withPlace) {
            whole(rid);
            whole(version);
        }
        text(year);
        whole(lease);
        text(tenant);
        whole(vat);
        text(payYear);
        whole(date);
        text(period);
        index = sqlite3_value_double(sqlite3_column_value(st, c++));
        whole(indexDate);
        whole(capital);
        whole(ownersFdv);
        whole(tenantsFdv);
        whole(paid);
        text(invoiceYear);
        text(invoice);
    }
};

class PlainInstalments {
public:
    PlainInstalments() : db_(manyInstalments().database())
    {
        const QString filter = db_.filterOf("Husleie__HUSLEIE_KEY");
        const QString order =
            QStringLiteral("AAR COLLATE NO_NOCASE, AVTALE_NR, BETALINGSAAR COLLATE NO_NOCASE, "
                           "BETALINGSDATO, _rid");
        all_ = db_.prepare(QStringLiteral("SELECT * FROM Husleie WHERE %1 ORDER BY %2")
                               .arg(filter, order)
                               .toUtf8()
                               .constData(),
                           {"Husleie__HUSLEIE_KEY"});
        first_ = db_.prepare(QStringLiteral("SELECT * FROM Husleie WHERE %1 ORDER BY %2 LIMIT 50")
                                 .arg(filter, order)
                                 .toUtf8()
                                 .constData(),
                             {"Husleie__HUSLEIE_KEY"});
        after_ =
            db_.prepare(QStringLiteral("SELECT * FROM Husleie WHERE %1 AND (AAR, AVTALE_NR, BETALINGSAAR, "
                                       "BETALINGSDATO, _rid) > (? COLLATE NO_NOCASE, ?, ? COLLATE "
                                       "NO_NOCASE, ?, ?) ORDER BY %2 LIMIT 50")
                            .arg(filter, order)
                            .toUtf8()
                            .constData(),
                        {"Husleie__HUSLEIE_KEY"});
        QStringList columns;
        for (const FieldDef& f : manyInstalments().layer->file(Tables::Husleie).table().fields)
            columns << f.name;
        fields_ = db_.prepare(QStringLiteral("SELECT %1 FROM Husleie WHERE %2 ORDER BY %3")
                                  .arg(columns.join(QStringLiteral(", ")), filter, order)
                                  .toUtf8()
                                  .constData(),
                              {"Husleie__HUSLEIE_KEY"});
    }
    ~PlainInstalments()
    {
        for (sqlite3_stmt* st : {all_, first_, after_, fields_})
            sqlite3_finalize(st);
    }
    PlainInstalments(const PlainInstalments&) = delete;
    PlainInstalments& operator=(const PlainInstalments&) = delete;

    sqlite3_stmt* all() const { return all_; }
    sqlite3_stmt* first() const { return first_; }
    sqlite3_stmt* after() const { return after_; }
    sqlite3_stmt* fields() const { return fields_; }

private:
    eira::bench::PlainSqlite db_;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* first_ = nullptr;
    sqlite3_stmt* after_ = nullptr;
    sqlite3_stmt* fields_ = nullptr;
};

void PlainStepInstalmentsOf410000(benchmark::State& state)
{
    PlainInstalments plain;
    for (auto _ : state) {
        sqlite3_stmt* st = plain.all();
        PlainInstalment row;
        qint64 seen = 0;
        sqlite3_int64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            row.read(st);
            ++seen;
            sum += row.capital;
        }
        sqlite3_reset(st);
        if (seen != kInstalments)
            state.SkipWithError("the plain read lost or repeated rows");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(PlainStepInstalmentsOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Each page starts after the last row of the one before, by the key's columns and the row.
void PlainPagesOf50InstalmentsOf410000(benchmark::State& state)
{
    PlainInstalments plain;
    for (auto _ : state) {
        sqlite3_stmt* st = plain.first();
        qint64 seen = 0;
        for (;;) {
            std::vector<PlainInstalment> page;
            page.reserve(50);
            while (sqlite3_step(st) == SQLITE_ROW)
                page.emplace_back().read(st);
            sqlite3_reset(st);
            seen += qint64(page.size());
            if (page.size() < 50)
                break;
            const PlainInstalment& last = page.back();
            st = plain.after();
            sqlite3_bind_text(st, 1, last.year.c_str(), int(last.year.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, last.lease);
            sqlite3_bind_text(st, 3, last.payYear.c_str(), int(last.payYear.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 4, last.date);
            sqlite3_bind_int64(st, 5, last.rid);
        }
        if (seen != kInstalments)
            state.SkipWithError("the plain pages lost or repeated rows");
    }
}
BENCHMARK(PlainPagesOf50InstalmentsOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PlainRowsOfInstalmentsOf410000(benchmark::State& state)
{
    PlainInstalments plain;
    for (auto _ : state) {
        sqlite3_stmt* st = plain.fields();
        std::vector<PlainInstalment> rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.emplace_back().read(st, false);
        sqlite3_reset(st);
        if (qint64(rows.size()) != kInstalments)
            state.SkipWithError("the plain read lost or repeated rows");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(PlainRowsOfInstalmentsOf410000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A count and two sums over the 410 buildings of one owner, asked by a condition on the owner (not as
// the owner key's range): read from the owner key's index, against the same statements in plain SQLite.
RowSet ofOwner(int owner)
{
    RowSet rows;
    rows.where = {{BYG::EIERFORHOLD, Condition::Equal, QStringLiteral("EIER %1").arg(owner)}};
    return rows;
}

void CountAndSumsWithACondition(benchmark::State& state)
{
    FileManager& pa = ownedBuildings().layer->file(Tables::Bygning);
    int owner = 0;
    for (auto _ : state) {
        const RowSet rows = ofOwner(owner);
        benchmark::DoNotOptimize(eira::bench::readValue(pa.count(rows)));
        benchmark::DoNotOptimize(
            eira::bench::readValue(pa.sums(rows, {{BYG::BRUTTOAREAL}, {BYG::BRUTTO_NETTO}})));
        owner = (owner + 37) % 100;
    }
}
BENCHMARK(CountAndSumsWithACondition)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PlainCountAndSumsWithACondition(benchmark::State& state)
{
    Dataset& d = ownedBuildings();
    d.layer->file(Tables::Bygning).available();
    eira::data::sqlite::Connection db(d.database(), true, false);
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* sums = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT count(*) FROM Bygning WHERE EIERFORHOLD COLLATE NO_NOCASE = ? AND "
                       "(EIERFORHOLD <> '' OR BYGNING_NR <> '')",
                       -1, &count, nullptr);
    sqlite3_prepare_v2(db.handle(),
                       "SELECT total(BRUTTOAREAL), coalesce(sum(BRUTTO_NETTO), 0) FROM Bygning WHERE "
                       "EIERFORHOLD COLLATE NO_NOCASE = ? AND (EIERFORHOLD <> '' OR BYGNING_NR <> '')",
                       -1, &sums, nullptr);
    int owner = 0;
    for (auto _ : state) {
        const QByteArray value = QStringLiteral("EIER %1").arg(owner).toUtf8();
        for (sqlite3_stmt* st : {count, sums}) {
            sqlite3_bind_text(st, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
            sqlite3_reset(st);
        }
        owner = (owner + 37) % 100;
    }
    sqlite3_finalize(count);
    sqlite3_finalize(sums);
}
BENCHMARK(PlainCountAndSumsWithACondition)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
