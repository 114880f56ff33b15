// Speed of the building area totals and the let shares of a building's rooms,
// against the same sums done by one plain SQLite aggregate over the same file.
#include "bench/BenchDataset.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "property/core/AreaTotals.h"
#include "property/core/LetRoomArea.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace eira::data;
using namespace eira::property;

namespace {

constexpr int kRooms = 10000;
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

// Two buildings of 10,000 rooms each; every room of B1 let through 1 to 3
// leased-room rows, to 1,500 leases of every status; B2's rooms through one.
struct Dataset : eira::bench::BenchDataset {
    std::vector<QString> rooms;
    LeaseFilter filter{QStringLiteral("Aktive"), kDate, kDate};

    Dataset()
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
            for (int i = 1; i <= kRooms; ++i) {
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
                for (int i = 1; i <= kRooms; ++i)
                    rooms.push_back(roomNr(i));
        }
        l.endRun(true);
        byg.record().set(BYG::BYGNING_NR, kBuilding);
        byg.fetch(BYG::BYGNING_KEY1);
    }
    QString database() const { return dir.filePath("eiravolding.db"); }
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

void SumBygningsareal(benchmark::State& state)
{
    Dataset& d = dataset();
    const bool save = state.range(0) != 0;
    for (auto _ : state) {
        if (Sum_bygningsareal(*d.layer, kBuilding, save) != SumOutcome::Applied)
            state.SkipWithError("not summed");
        d.script.clear();
    }
}
BENCHMARK(SumBygningsareal)->ArgName("save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    Dataset& d = dataset();
    for (auto _ : state)
        benchmark::DoNotOptimize(letSharesOfEveryRoom(d));
}
BENCHMARK(UtleidRomarealEveryRoom)->Unit(benchmark::kMillisecond);

// The same one room at a time, as a list page of rooms asks for its rows.
void UtleidRomarealRoomByRoom(benchmark::State& state)
{
    Dataset& d = dataset();
    for (auto _ : state) {
        double total = 0;
        for (const QString& room : d.rooms)
            total += Utleid_romareal(*d.layer, kBuilding, room, d.filter).toDouble();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(UtleidRomarealRoomByRoom)->Unit(benchmark::kMillisecond);

// The whole building: its areas and the let share of every room.
void WholeBuilding(benchmark::State& state)
{
    Dataset& d = dataset();
    for (auto _ : state) {
        if (Sum_bygningsareal(*d.layer, kBuilding, false) != SumOutcome::Applied)
            state.SkipWithError("not summed");
        d.script.clear();
        benchmark::DoNotOptimize(letSharesOfEveryRoom(d));
    }
}
BENCHMARK(WholeBuilding)->Unit(benchmark::kMillisecond);

// The yardsticks: plain SQLite, one prepared aggregate each, binary
// collation, the lease filter ("Aktive" at a date) written into the SQL.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* rooms = nullptr;
    sqlite3_stmt* shares = nullptr;

    explicit Plain(const Dataset& d)
    {
        sqlite3_open_v2(d.database().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db,
                     "CREATE INDEX IF NOT EXISTS plain_rom ON Rom(BYGNING_NR);"
                     "CREATE INDEX IF NOT EXISTS plain_lr ON Leieavtale_rom(BYGNING_NR, ROM_NR);"
                     "CREATE INDEX IF NOT EXISTS plain_la ON Leieavtale(AAR, AVTALE_NR);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(
            db,
            "SELECT total(BRUTTO_AREAL), total(NETTO_AREAL), total(YTTERVEGG_AREAL), "
            "total(ANTALL_DORER), total(CASE WHEN IKKE_UTLEIBART = 0 THEN NETTO_AREAL END), "
            "total(CASE WHEN IKKE_NETTO_AREAL = 0 THEN NETTO_AREAL END), "
            "total(CASE WHEN OPPVARMET_AREAL <> 0 THEN NETTO_AREAL END), total(RENHOLDT_AREAL), "
            "total(ANTALL_VINDUER) FROM Rom WHERE BYGNING_NR = ?1",
            -1, &rooms, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT r.ROM_NR, total(r.LEIETAKERS_ANDEL) FROM Leieavtale_rom r "
                           "JOIN Leieavtale a ON a.AAR = r.AAR AND a.AVTALE_NR = r.AVTALE_NR "
                           "WHERE r.BYGNING_NR = ?1 AND a.AVTALE_STATUS NOT IN ('Tilbud', 'Avsluttet') "
                           "AND a.AVTALEDATO <= ?2 AND ?2 <= CASE WHEN a.SLUTTDATO <> 0 THEN a.SLUTTDATO "
                           "ELSE a.SLUTTDATO_AVTALE END GROUP BY r.ROM_NR",
                           -1, &shares, nullptr);
        if (!rooms || !shares)
            qFatal("%s", sqlite3_errmsg(db));
    }
    ~Plain()
    {
        sqlite3_finalize(rooms);
        sqlite3_finalize(shares);
        sqlite3_close(db);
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
    double sumShares()
    {
        sqlite3_bind_text(shares, 1, "B1", -1, SQLITE_STATIC);
        sqlite3_bind_int(shares, 2, kDate);
        double total = 0;
        while (sqlite3_step(shares) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(shares, 0));
            total += sqlite3_column_double(shares, 1);
        }
        sqlite3_reset(shares);
        return total;
    }
};

void PlainRoomSums(benchmark::State& state)
{
    Plain plain(dataset());
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.sumRooms());
}
BENCHMARK(PlainRoomSums)->Unit(benchmark::kMillisecond);

void PlainLetShares(benchmark::State& state)
{
    Plain plain(dataset());
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.sumShares());
}
BENCHMARK(PlainLetShares)->Unit(benchmark::kMillisecond);

void PlainWholeBuilding(benchmark::State& state)
{
    Plain plain(dataset());
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.sumRooms() + plain.sumShares());
}
BENCHMARK(PlainWholeBuilding)->Unit(benchmark::kMillisecond);

} // namespace
