// Speed of the building area totals and the let shares of a building's rooms, at 1,000, 10,000 and
// 100,000 rooms a building, against the same sums by plain SQLite over the same file: the same rows
// read through the program's own indexes (its key collations loaded, each key's condition on its rows
// written out) and each lease read once, as the program reads them, the lease filter ("Aktive" at a
// date) tested in the statement, and every room's share then taken from a table of the rooms as the
// program's list takes it. Nothing is added to the file.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/KeyText.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "property/core/AreaTotals.h"
#include "property/core/LetRoomArea.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace eira::data;
using namespace eira::property;

namespace {

const QString kBuilding = QStringLiteral("B1");

qint32 day(int y, int m, int d)
{
    return eira::platform::dayNumber(QDate(y, m, d));
}

const qint32 kDate = day(2024, 6, 1);

QString roomNr(int i)
{
    return QString::number(i).rightJustified(5, QLatin1Char('0'));
}

// Two buildings of as many rooms each; every room of B1 let through 1 to 3
// leased-room rows, to 1,500 leases of every status; B2's rooms through one.
struct Dataset : eira::bench::BenchDataset {
    std::vector<QString> rooms;
    LeaseFilter filter{QStringLiteral("Aktive"), kDate, kDate};

    explicit Dataset(int roomsEach)
    {
        DataLayer& l = *layer;
        l.beginRun({Tables::Bygning, Tables::Rom, Tables::Leieavtale, Tables::Leieavtale_rom});
        FileManager& byg = l.file(Tables::Bygning);
        FileManager& rom = l.file(Tables::Rom);
        FileManager& la = l.file(Tables::Leieavtale);
        FileManager& lr = l.file(Tables::Leieavtale_rom);
        const char* statuses[] = {"Løpende",   "Oppsigelse",       "Tilbud",
                                  "Avsluttet", "Under behandling", "Løpende"};
        for (int n = 1; n <= 1500; ++n) {
            la.record().clear();
            la.record().set(L_A::AAR, "2024");
            la.record().set(L_A::AVTALE_NR, n);
            la.record().set(L_A::AVTALE_STATUS, QString::fromUtf8(statuses[n % 6]));
            la.record().set(L_A::AVTALEDATO, day(2020 + n % 5, 1 + n % 12, 1));
            la.record().set(n % 7 == 0 ? L_A::SLUTTDATO_AVTALE : L_A::SLUTTDATO, day(2023 + n % 4, 12, 31));
            la.writeInsert(la.record(), true);
        }
        for (const QString& b : {kBuilding, QStringLiteral("B2")}) {
            byg.record().clear();
            byg.record().set(BYG::BYGNING_NR, b);
            byg.writeInsert(byg.record(), true);
            for (int i = 1; i <= roomsEach; ++i) {
                rom.record().clear();
                rom.record().set(ROM::BYGNING_NR, b);
                rom.record().set(ROM::ROM_NR, roomNr(i));
                rom.record().set(ROM::BRUTTO_AREAL, 10.0 + i % 17 * 0.5);
                rom.record().set(ROM::NETTO_AREAL, 8.0 + i % 13 * 0.5);
                rom.record().set(ROM::YTTERVEGG_AREAL, i % 5 * 1.5);
                rom.record().set(ROM::RENHOLDT_AREAL, 7.5);
                rom.record().set(ROM::ANTALL_DORER, 1 + i % 2);
                rom.record().set(ROM::ANTALL_VINDUER, i % 4);
                rom.record().set(ROM::IKKE_UTLEIBART, int(i % 10 == 0));
                rom.record().set(ROM::IKKE_NETTO_AREAL, int(i % 25 == 0));
                rom.record().set(ROM::OPPVARMET_AREAL, int(i % 3 != 0));
                rom.writeInsert(rom.record(), true);
                const int rows = b == kBuilding ? 1 + i % 3 : 1;
                for (int k = 0; k < rows; ++k) {
                    lr.record().clear();
                    lr.record().set(L_R::AAR, "2024");
                    lr.record().set(L_R::AVTALE_NR, (i / 20) * 3 % 1500 + k + 1);
                    lr.record().set(L_R::BYGNING_NR, b);
                    lr.record().set(L_R::ROM_NR, roomNr(i));
                    lr.record().set(L_R::LEIETAKERS_ANDEL, k == 0 ? 50.0 : 33.3);
                    lr.writeInsert(lr.record(), true);
                }
            }
            if (b == kBuilding)
                for (int i = 1; i <= roomsEach; ++i)
                    rooms.push_back(roomNr(i));
        }
        l.endRun(true);
        byg.record().set(BYG::BYGNING_NR, kBuilding);
        byg.fetch(BYG::BYGNING_KEY1);
    }
    QString database() const { return dir.filePath("eiravolding.db"); }
};

Dataset& dataset(const benchmark::State& state)
{
    return eira::bench::datasetOfSize<Dataset>(int(state.range(0)));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("rooms")->Apply(eira::bench::sizes<1000, 10000, 100000>)->Unit(benchmark::kMillisecond);
}

void SumBygningsareal(benchmark::State& state)
{
    Dataset& d = dataset(state);
    const bool save = state.range(1) != 0;
    for (auto _ : state) {
        if (Sum_bygningsareal(*d.layer, kBuilding, save) != SumOutcome::Applied)
            state.SkipWithError("not summed");
        d.script.clear();
    }
}
BENCHMARK(SumBygningsareal)
    ->ArgNames({"rooms", "save"})
    ->ArgsProduct({eira::bench::sizesOf({1000, 10000, 100000}), {0, 1}})
    ->Unit(benchmark::kMillisecond);

double letSharesOfEveryRoom(Dataset& d)
{
    const LetShares shares(*d.layer, kBuilding, d.filter);
    double total = 0;
    for (const QString& room : d.rooms)
        total += shares.of(room).toDouble();
    return total;
}

// The let share of every room: the building's rows read once.
void UtleidRomarealEveryRoom(benchmark::State& state)
{
    Dataset& d = dataset(state);
    double total = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(total = letSharesOfEveryRoom(d));
    state.counters["shares"] = total;
}
BENCHMARK(UtleidRomarealEveryRoom)->Apply(sizes);

// The same one room at a time, as a list page of rooms asks for its rows.
void UtleidRomarealRoomByRoom(benchmark::State& state)
{
    Dataset& d = dataset(state);
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QString& room : d.rooms)
            total += Utleid_romareal(*d.layer, kBuilding, room, d.filter).toDouble();
        benchmark::DoNotOptimize(total);
    }
    state.counters["shares"] = total;
}
BENCHMARK(UtleidRomarealRoomByRoom)->Apply(sizes);

// One room asked alone, as a room's form asks for its own share; another room each time.
void UtleidRomarealOneRoom(benchmark::State& state)
{
    Dataset& d = dataset(state);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utleid_romareal(*d.layer, kBuilding, d.rooms[next], d.filter).toDouble());
        next = (next + 7919) % d.rooms.size();
    }
}
BENCHMARK(UtleidRomarealOneRoom)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The whole building: its areas and the let share of every room.
void WholeBuilding(benchmark::State& state)
{
    Dataset& d = dataset(state);
    for (auto _ : state) {
        if (Sum_bygningsareal(*d.layer, kBuilding, false) != SumOutcome::Applied)
            state.SkipWithError("not summed");
        d.script.clear();
        benchmark::DoNotOptimize(letSharesOfEveryRoom(d));
    }
}
BENCHMARK(WholeBuilding)->Apply(sizes);

// The yardsticks: plain SQLite, one prepared statement each, comparing as the keys compare and walking
// the program's indexes, doing the program's work: the building's leased-room rows read in their key's
// order, the leases they name read once each (a building's leases of one year at once, by their key and
// a set of their numbers) and tested against the lease filter ("Aktive" at a date, written into the
// SQL), each room's rows summed where their leases pass; one room's rows read alone and each of its
// leases by its key. The rows of a building or of a room are read in one read transaction, as the
// program reads them.
struct Plain {
    eira::bench::PlainSqlite db;
    sqlite3_stmt* rooms = nullptr;
    sqlite3_stmt* letRows = nullptr;
    sqlite3_stmt* roomRows = nullptr;
    sqlite3_stmt* leases = nullptr;
    sqlite3_stmt* lease = nullptr;
    const std::vector<QString>& roomNumbers;

    explicit Plain(const Dataset& d) : db(d.database()), roomNumbers(d.rooms)
    {
        rooms = db.prepare(
            QStringLiteral(
                "SELECT total(BRUTTO_AREAL), total(NETTO_AREAL), total(YTTERVEGG_AREAL), "
                "total(ANTALL_DORER), total(CASE WHEN IKKE_UTLEIBART = 0 THEN NETTO_AREAL END), "
                "total(CASE WHEN IKKE_NETTO_AREAL = 0 THEN NETTO_AREAL END), "
                "total(CASE WHEN OPPVARMET_AREAL <> 0 THEN NETTO_AREAL END), total(RENHOLDT_AREAL), "
                "total(ANTALL_VINDUER) FROM Rom WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND %1")
                .arg(db.filterOf("Rom__ROM_KEY1")),
            {"Rom__ROM_KEY1"});
        const QString let =
            QStringLiteral(
                "SELECT ROM_NR, AAR, AVTALE_NR, LEIETAKERS_ANDEL FROM Leieavtale_rom "
                "WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 %2 AND %1 ORDER BY BYGNING_NR COLLATE "
                "NO_NOCASE, ROM_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, "
                "AVTALE_NR, _rid")
                .arg(db.filterOf("Leieavtale_rom__LEIEAVTALE_ROM_KEY1"));
        letRows = db.prepare(let.arg(QString()), {"Leieavtale_rom__LEIEAVTALE_ROM_KEY1"});
        roomRows = db.prepare(let.arg(QStringLiteral("AND ROM_NR COLLATE NO_NOCASE = ?2")),
                              {"Leieavtale_rom__LEIEAVTALE_ROM_KEY1"});
        // The leases that pass, of one year and among a set of numbers, or the one of a year and number.
        const QString passing =
            QStringLiteral("SELECT AVTALE_NR FROM Leieavtale WHERE AAR COLLATE NO_NOCASE = ?1 AND %2 AND %1 "
                           "AND AVTALE_STATUS NOT IN ('Tilbud', 'Avsluttet') AND AVTALEDATO <= ?3 AND ?3 <= "
                           "CASE WHEN SLUTTDATO <> 0 THEN SLUTTDATO ELSE SLUTTDATO_AVTALE END")
                .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY"));
        leases = db.prepare(passing.arg(QStringLiteral("AVTALE_NR IN (SELECT value FROM json_each(?2))")),
                            {"Leieavtale__LEIEAVTALE_KEY"});
        lease = db.prepare(passing.arg(QStringLiteral("AVTALE_NR = ?2")), {"Leieavtale__LEIEAVTALE_KEY"});
        // The program's connection has read the file's pages into its cache in the runs before; this new
        // one reads them once before it is timed, or its first step would time the disk cache instead.
        benchmark::DoNotOptimize(sumRooms() + sumShares());
    }
    ~Plain()
    {
        for (sqlite3_stmt* st : {rooms, letRows, roomRows, leases, lease})
            sqlite3_finalize(st);
    }
    double sumRooms()
    {
        sqlite3_bind_text(rooms, 1, "B1", -1, SQLITE_STATIC);
        double total = 0;
        if (sqlite3_step(rooms) == SQLITE_ROW)
            for (int i = 0; i < 9; ++i)
                total += sqlite3_column_double(rooms, i);
        sqlite3_reset(rooms);
        return total;
    }
    struct LetRow {
        QString room;
        QString year;
        qint64 lease;
        double share;
    };
    // The rows into a buffer kept from one step to the next, as a plain program keeps its own: a new
    // one of a large building's rows costs fresh pages from the system at every step.
    std::vector<LetRow> buffer;
    const std::vector<LetRow>& read(sqlite3_stmt* st)
    {
        buffer.clear();
        while (sqlite3_step(st) == SQLITE_ROW)
            buffer.push_back({eira::bench::PlainSqlite::text(st, 0), eira::bench::PlainSqlite::text(st, 1),
                              sqlite3_column_int64(st, 2), sqlite3_column_double(st, 3)});
        sqlite3_reset(st);
        return buffer;
    }
    // Every room's share kept by its number folded as the keys fold it, then each room's taken.
    double sumShares()
    {
        db.exec("BEGIN");
        sqlite3_bind_text(letRows, 1, "B1", -1, SQLITE_STATIC);
        const std::vector<LetRow>& rows = read(letRows);
        QHash<QString, QSet<qint64>> byYear;
        for (const LetRow& row : rows)
            byYear[row.year].insert(row.lease);
        QSet<QPair<QString, qint64>> passing;
        for (auto year = byYear.cbegin(); year != byYear.cend(); ++year) {
            QJsonArray numbers;
            for (qint64 n : *year)
                numbers.append(n);
            const QByteArray json = QJsonDocument(numbers).toJson(QJsonDocument::Compact);
            const QByteArray aar = year.key().toUtf8();
            sqlite3_bind_text(leases, 1, aar.constData(), int(aar.size()), SQLITE_STATIC);
            sqlite3_bind_text(leases, 2, json.constData(), int(json.size()), SQLITE_STATIC);
            sqlite3_bind_int(leases, 3, kDate);
            while (sqlite3_step(leases) == SQLITE_ROW)
                passing.insert({year.key(), sqlite3_column_int64(leases, 0)});
            sqlite3_reset(leases);
        }
        db.exec("COMMIT");
        QHash<QString, double> byRoom;
        QString room;
        QString key;
        for (const LetRow& row : rows) {
            if (key.isEmpty() || row.room != room) {
                room = row.room;
                key = eira::data::noCaseKey(room);
            }
            double& share = byRoom[key];
            if (passing.contains({row.year, row.lease}))
                share += row.share;
        }
        double total = 0;
        for (const QString& r : roomNumbers)
            if (const auto found = byRoom.constFind(eira::data::noCaseKey(r)); found != byRoom.cend())
                total += *found;
        return total;
    }
    double shareOf(const QString& room)
    {
        const QByteArray nr = room.toUtf8();
        db.exec("BEGIN");
        sqlite3_bind_text(roomRows, 1, "B1", -1, SQLITE_STATIC);
        sqlite3_bind_text(roomRows, 2, nr.constData(), int(nr.size()), SQLITE_STATIC);
        double total = 0;
        for (const LetRow& row : read(roomRows)) {
            const QByteArray aar = row.year.toUtf8();
            sqlite3_bind_text(lease, 1, aar.constData(), int(aar.size()), SQLITE_STATIC);
            sqlite3_bind_int64(lease, 2, row.lease);
            sqlite3_bind_int(lease, 3, kDate);
            if (sqlite3_step(lease) == SQLITE_ROW)
                total += row.share;
            sqlite3_reset(lease);
        }
        db.exec("COMMIT");
        return total;
    }
};

void PlainRoomSums(benchmark::State& state)
{
    Plain plain(dataset(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.sumRooms());
}
BENCHMARK(PlainRoomSums)->Apply(sizes);

void PlainLetShares(benchmark::State& state)
{
    Plain plain(dataset(state));
    double total = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(total = plain.sumShares());
    state.counters["shares"] = total;
}
BENCHMARK(PlainLetShares)->Apply(sizes);

void PlainRoomByRoom(benchmark::State& state)
{
    Plain plain(dataset(state));
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QString& room : plain.roomNumbers)
            total += plain.shareOf(room);
        benchmark::DoNotOptimize(total);
    }
    state.counters["shares"] = total;
}
BENCHMARK(PlainRoomByRoom)->Apply(sizes);

void PlainOneRoom(benchmark::State& state)
{
    Plain plain(dataset(state));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain.shareOf(plain.roomNumbers[next]));
        next = (next + 7919) % plain.roomNumbers.size();
    }
}
BENCHMARK(PlainOneRoom)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void PlainWholeBuilding(benchmark::State& state)
{
    Plain plain(dataset(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.sumRooms() + plain.sumShares());
}
BENCHMARK(PlainWholeBuilding)->Apply(sizes);

} // namespace
