// The lease totals after a leased room has changed (the common rooms' share, the lease object's area and
// the lease's sums, each stored) and the leased rooms following a new rent factor, over a building of
// 10,000 rooms, against plain SQL doing the same sums and updates over the same file.
#include "bench/BenchDataset.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace eira;
using data::Record;
using data::sqlite::Connection;
using data::sqlite::SqliteError;
using data::sqlite::Statement;

namespace {

// Times two recalculations over seeded lease data, each once through the data layer and the lease
// functions and once as hand-written SQL. Every benchmark builds its own Dataset ahead of the
// timed loop, so the seeding is not measured. The data layer pair reads its records up front and
// checks each round's outcome and row count. The SQL pair drops the layer, opens its own
// connection to the same database and runs each round as one transaction, ending the loop on the
// first SQL error. The constants below tie the seeded rows, the bound parameters and the checks
// together.
const QString kBuilding = QStringLiteral("      100");
const QString kYear = QStringLiteral("2024");
// Must be at least twice kLeasedRooms, since the two leases take separate blocks of rooms from the
// start of the numbering: 4,000 of 10,000, or 200 of 400. The remaining rooms belong to no lease.
const int kRooms = eira::bench::sized(10000, 400);
constexpr int kObjects = 50;
// Keep this a multiple of both kObjects and 20. A remainder over kObjects would put the last rooms
// under a part that has no lease object, and a remainder over 20 would make the expected count of
// common rooms one too low. The smaller size gives 100 / 50 = 2 rooms under each object.
const int kLeasedRooms =
    eira::bench::sized(2000, 100); // of lease 1, 40 under each lease object; every 20th a common room
constexpr double kRentable = 20000;

QString roomNumber(int i)
{
    return QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Takes a zero-based index but numbers the parts from one: 0 gives P01 and 49 gives P50.
QString partOf(int object)
{
    return QStringLiteral("P%1").arg(object + 1, 2, 10, QLatin1Char('0'));
}

// Lease 1: 50 lease objects (parts of the building) with 2,000 leased rooms, 100 of them common rooms.
// Lease 2: one lease object of the whole building with 2,000 rooms that have a net area only, for the
// rent-factor update.
struct Dataset : bench::BenchDataset {
    Dataset()
    {
        data::DataLayer& l = *layer;
        l.beginRun({Tables::Bygning, Tables::Rom, Tables::Leieavtale, Tables::Leieavtale_bygning,
                    Tables::Leieavtale_rom});
        Record b = l.record(Tables::Bygning);
        b.clear();
        b.set(BYG::BYGNING_NR, kBuilding);
        b.set(BYG::UTLEIBART_AREAL_BRUTTO, kRentable);
        l.file(Tables::Bygning).writeInsert(b, true);
        for (int i = 0; i < kRooms; ++i) {
            Record r = l.record(Tables::Rom);
            r.clear();
            r.set(ROM::BYGNING_NR, kBuilding);
            r.set(ROM::ROM_NR, roomNumber(i));
            // The second block of rooms, the one lease 2 rents, gets gross area 0. That makes its
            // area depend on net area times the factor; a room with a gross area ignores the
            // factor, and a new one would change nothing.
            const bool netOnly = i >= kLeasedRooms && i < 2 * kLeasedRooms;
            r.set(ROM::BRUTTO_AREAL, netOnly ? 0.0 : 10 + (i % 50) / 10.0);
            r.set(ROM::NETTO_AREAL, 8 + (i % 40) / 10.0);
            r.set(ROM::FELLESROM, i < kLeasedRooms && i % 20 == 0 ? 1 : 0);
            l.file(Tables::Rom).writeInsert(r, true);
        }
        for (qint64 nr : {1, 2}) {
            Record a = l.record(Tables::Leieavtale);
            a.clear();
            a.set(L_A::AAR, kYear);
            a.set(L_A::AVTALE_NR, nr);
            l.file(Tables::Leieavtale).writeInsert(a, true);
        }
        for (int o = 0; o < kObjects; ++o)
            addObject(1, partOf(o));
        // The empty part stands for the whole building. The rooms of lease 2 below carry the same
        // empty DEL, which is what places them under this object.
        addObject(2, QString());
        for (int i = 0; i < 2 * kLeasedRooms; ++i) {
            Record r = l.record(Tables::Leieavtale_rom);
            r.clear();
            r.set(L_R::AAR, kYear);
            r.set(L_R::AVTALE_NR, i < kLeasedRooms ? 1 : 2);
            r.set(L_R::BYGNING_NR, kBuilding);
            // Integer division deals the rooms of lease 1 out in consecutive runs: with 40 to an
            // object, room 85 gives 85 / 40 = 2 and so P03.
            r.set(L_R::DEL, i < kLeasedRooms ? partOf(i / (kLeasedRooms / kObjects)) : QString());
            r.set(L_R::ROM_NR, roomNumber(i));
            r.set(L_R::LEIETAKERS_ANDEL, 50 + i % 51);
            // Only a starting value from 5.0 to 7.9, not derived from the room's area and share;
            // the benchmarks replace it for the rooms they recalculate.
            r.set(L_R::LEIET_AREAL, 5 + (i % 30) / 10.0);
            l.file(Tables::Leieavtale_rom).writeInsert(r, true);
        }
        l.endRun(true);
    }
    void addObject(qint64 nr, const QString& del)
    {
        Record o = layer->record(Tables::Leieavtale_bygning);
        o.clear();
        o.set(L_B::AAR, kYear);
        o.set(L_B::AVTALE_NR, nr);
        o.set(L_B::BYGNING_NR, kBuilding);
        o.set(L_B::DEL, del);
        // The plain SQL binds this same 1.10 as a literal instead of reading it from the row, so
        // the two must change together.
        o.set(L_B::BRUTTO_NETTO, 1.10);
        o.set(L_B::LEIET_AREAL, 100.0);
        o.set(L_B::KAPITALKOSTNAD, 100000);
        layer->file(Tables::Leieavtale_bygning).writeInsert(o, true);
    }
    // Only for a lease object the constructor has added, as the result of the find is dereferenced
    // at once.
    Record object(qint64 nr, const QString& del)
    {
        return *layer->file(Tables::Leieavtale_bygning)
                    .find(L_B::LEIEAVTALE_BYGNING_KEY, {kYear, nr, kBuilding, del});
    }
};

void LeasedRoomChangeTotals(benchmark::State& state)
{
    Dataset d;
    data::DataLayer& l = *d.layer;
    const Record building = *l.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {kBuilding});
    Record object = d.object(1, partOf(0));
    Record lease = *l.file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {kYear, 1});
    for (auto _ : state) {
        lease::CommonAreaShare worked;
        // The order matters: the common rooms' areas go into the object's sum, and the object's
        // area into the lease's. The && chain stops at the first step that fails, so no later
        // total is built on a share that was not stored.
        const bool ok =
            lease::Fordel_fellesareal(l, object, building, {}, &worked).ok() &&
            lease::Summer_leieobjekt(l, object, kYear, 1, kBuilding, partOf(0), lease::Store::Yes).ok() &&
            lease::Summer_leieavtale(l, lease, kYear, 1, lease::Store::Yes).ok();
        // The share covers the common rooms of the whole lease in the building, not just those of
        // P01: 2,000 / 20 = 100, where P01 alone has 2.
        if (!ok || worked.commonRooms != kLeasedRooms / 20)
            state.SkipWithError("the totals were not all stored");
    }
}
BENCHMARK(LeasedRoomChangeTotals)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(2));

// The yardstick: the same sums and writes as set statements in one transaction, the keys' indexes used.
void PlainLeasedRoomChangeTotals(benchmark::State& state)
{
    Dataset d;
    // Lets go of the layer before the second connection opens, so that it does not compete for the
    // write lock BEGIN IMMEDIATE takes. The dataset itself stays, as it still supplies the
    // database path.
    d.layer.reset();
    Connection db(d.database(), false, false);
    // The bracketed OR terms filter nothing here, since the year is never empty. They spell out
    // the key's own row condition, because SQLite uses a partial index only when the WHERE clause
    // implies the index's condition; the collation has to match the index too.
    const QString roomKey = QStringLiteral(
        "lr.AAR COLLATE NO_NOCASE = ?1 AND lr.AVTALE_NR = ?2 AND lr.BYGNING_NR COLLATE NO_NOCASE = ?3 AND "
        "(lr.AAR <> '' OR lr.AVTALE_NR <> 0 OR lr.BYGNING_NR <> '' OR lr.DEL <> '' OR lr.ROM_NR <> '')");
    const QString join = QStringLiteral("JOIN Rom r ON r.BYGNING_NR COLLATE NO_NOCASE = lr.BYGNING_NR AND "
                                        "r.ROM_NR COLLATE NO_NOCASE = lr.ROM_NR "
                                        "AND (r.BYGNING_NR <> '' OR r.ROM_NR <> '')");
    // Gross area if there is one, otherwise net area times the factor in ?4: net 8.0 at 1.10
    // counts as 8.8.
    const QString gross =
        QStringLiteral("CASE WHEN r.BRUTTO_AREAL <> 0 THEN r.BRUTTO_AREAL ELSE r.NETTO_AREAL * ?4 END");
    for (auto _ : state) {
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            // Sums the tenants' shares of the ordinary rooms only. As common rooms are left out,
            // the shares written next never feed back into this sum, and each round arrives at the
            // same figures. An aggregate without GROUP BY gives one row even when nothing matches,
            // and total() then yields 0.0, not NULL.
            Statement leased(
                db, QStringLiteral("SELECT total(%1 * lr.LEIETAKERS_ANDEL / 100) FROM Leieavtale_rom lr "
                                   "%2 WHERE %3 AND r.FELLESROM = 0 AND r.IKKE_NETTO_AREAL = 0 AND "
                                   "r.IKKE_UTLEIBART = 0")
                        .arg(gross, join, roomKey));
            leased.bindAll({kYear, 1, kBuilding, 1.10});
            leased.step();
            const double s = leased.column(0).toDouble();
            leased.reset();
            // Gives each common room the leased part of the rentable area. If s were 15,000 of
            // 20,000, the share would be 75 percent and a common room of 12.0 would get 9.0. The
            // area is worked out from the unrounded ratio, not from the stored percentage.
            Statement common(
                db, QStringLiteral(
                        "UPDATE Leieavtale_rom SET LEIETAKERS_ANDEL = round(?5 * 100 / ?6, 2), "
                        "LEIET_AREAL = round((SELECT %1 FROM Rom r WHERE r.BYGNING_NR COLLATE NO_NOCASE = "
                        "Leieavtale_rom.BYGNING_NR AND r.ROM_NR COLLATE NO_NOCASE = Leieavtale_rom.ROM_NR) "
                        "* ?5 / ?6, 1), _ver = _ver + 1 WHERE _rid IN (SELECT lr._rid FROM "
                        "Leieavtale_rom lr %2 WHERE %3 AND r.FELLESROM <> 0)")
                        .arg(gross, join, roomKey));
            common.bindAll({kYear, 1, kBuilding, 1.10, s, kRentable});
            common.execute();
            // Here ?4 is the part, not the factor. The sum takes in the part's common rooms as
            // well, so it has to follow the update above.
            Statement objectArea(
                db,
                QStringLiteral(
                    "UPDATE Leieavtale_bygning SET LEIET_AREAL = (SELECT total(round(lr.LEIET_AREAL, 1)) "
                    "FROM Leieavtale_rom lr WHERE %1 AND lr.DEL COLLATE NO_NOCASE = ?4), _ver = _ver + 1 "
                    "WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND BYGNING_NR COLLATE NO_NOCASE "
                    "= ?3 AND DEL COLLATE NO_NOCASE = ?4 AND (AAR <> '' OR AVTALE_NR <> 0 OR "
                    "BYGNING_NR <> '' OR DEL <> '')")
                    .arg(roomKey));
            objectArea.bindAll({kYear, 1, kBuilding, partOf(0)});
            objectArea.execute();
            // Adds up all 50 objects although only P01 was recalculated; the other 49 still hold
            // their seeded 100.0, which makes 4,900 plus the area of P01.
            Statement leaseSums(
                db,
                QStringLiteral(
                    "UPDATE Leieavtale SET (LEIET_AREAL, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, "
                    "LEIETAKERS_FDV_KOSTNADER) = (SELECT total(LEIET_AREAL), total(KAPITALKOSTNAD), "
                    "total(EIERS_FDV_KOSTNADER), total(LEIETAKERS_FDV_KOSTNADER) FROM "
                    "Leieavtale_bygning WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND "
                    "(AAR <> '' OR AVTALE_NR <> 0 OR BYGNING_NR <> '' OR DEL <> '')), _ver = _ver + 1 "
                    "WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND (AAR <> '' OR AVTALE_NR <> 0)"));
            leaseSums.bindAll({kYear, 1});
            leaseSums.execute();
            db.exec(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            // An error leaves the transaction without its COMMIT, and another BEGIN on this
            // connection would then fail, so the loop ends here.
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(PlainLeasedRoomChangeTotals)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(2));

void RentFactorUpdate(benchmark::State& state)
{
    Dataset d;
    Record object = d.object(2, QString());
    // Starts with 1.20 because the object is seeded with 1.10. The new factor is set on the record
    // in memory and passed on from there; this loop does not store the object itself.
    bool higher = true;
    for (auto _ : state) {
        // Each round another factor, so that every leased room gets a new area.
        object.set(L_B::BRUTTO_NETTO, higher ? 1.20 : 1.10);
        higher = !higher;
        const lease::RoomUpdate u = lease::updateLeasedRooms(*d.layer, object);
        // Asks for nine tenths of the rooms, 1,800 of 2,000, because a seeded area can happen to
        // equal the first new one. Between later rounds the areas differ by at least 8 * 0.1 * 50
        // / 100 = 0.4, well above a rounding step of 0.1.
        if (!u.outcome.ok() || u.changed < kLeasedRooms * 9 / 10)
            state.SkipWithError("the rooms were not all written");
    }
}
BENCHMARK(RentFactorUpdate)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(2));

// The yardstick: one UPDATE of the lease object's rooms from their rooms and one sum, in one transaction.
void PlainRentFactorUpdate(benchmark::State& state)
{
    Dataset d;
    d.layer.reset();
    Connection db(d.database(), false, false);
    bool higher = true;
    for (auto _ : state) {
        const double factor = higher ? 1.20 : 1.10;
        higher = !higher;
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            // Shared by the UPDATE and the sum, so it keeps to ?1 to ?4 and leaves ?5 for the
            // factor, which only the UPDATE binds.
            const QString key = QStringLiteral(
                "AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND BYGNING_NR COLLATE NO_NOCASE = ?3 AND DEL "
                "COLLATE NO_NOCASE = ?4 AND (AAR <> '' OR AVTALE_NR <> 0 OR BYGNING_NR <> '' OR DEL <> '' OR "
                "ROM_NR <> '')");
            // A leased room without a matching row in Rom gets area 0 through coalesce, not NULL.
            // Worked through for room 2000: net 8.0 at 1.20 with a share of 61 percent is 5.856,
            // stored as 5.9; at 1.10 it is 5.368, stored as 5.4.
            Statement update(
                db, QStringLiteral(
                        "UPDATE Leieavtale_rom SET LEIET_AREAL = round(coalesce((SELECT CASE WHEN "
                        "r.BRUTTO_AREAL <> 0 THEN r.BRUTTO_AREAL ELSE r.NETTO_AREAL * ?5 END FROM Rom r "
                        "WHERE r.BYGNING_NR COLLATE NO_NOCASE = Leieavtale_rom.BYGNING_NR AND r.ROM_NR "
                        "COLLATE NO_NOCASE = Leieavtale_rom.ROM_NR AND (r.BYGNING_NR <> '' OR r.ROM_NR "
                        "<> '')), 0) * LEIETAKERS_ANDEL / 100, 1), _ver = _ver + 1 WHERE %1")
                        .arg(key));
            update.bindAll({kYear, 2, kBuilding, QString(), factor});
            update.execute();
            Statement sum(db,
                          QStringLiteral("SELECT total(LEIET_AREAL) FROM Leieavtale_rom WHERE %1").arg(key));
            sum.bindAll({kYear, 2, kBuilding, QString()});
            sum.step();
            // Nothing else uses the sum, so this keeps the compiler from dropping the read of it.
            benchmark::DoNotOptimize(sum.column(0).toDouble());
            sum.reset();
            db.exec(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(PlainRentFactorUpdate)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(2));

} // namespace
