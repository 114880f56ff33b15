// The year's rent generation over 1,000, 10,000 and 100,000 letting leases, half paying monthly with a July
// regulation (13 instalments each), half quarterly (4 each): about 8.5 instalments a lease. The first run
// adds them all; a second run at another index writes every one again.
//
// What is compared: each run against a plain SQLite program doing the same work inside its timer, over the
// same file and so the same indexes (their keys sorted by the program's collations, registered on the
// plain connection as on the program's): in one transaction it counts the letting leases and reads those
// without an end date, reads the letting leases by end date and tenant, looks up each tenant's VAT flag
// once, reads each lease's existing instalments by their key, works the instalments out with the
// program's own rent computation (from a record holding the lease's fields it read) and inserts the new
// ones, or updates those whose values changed, with prepared statements. The ratio is the program's cost
// of its records and file managers over the same reads, computation and writes.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
#include "lease/core/Husleie.h"
#include "platform/core/DayNumber.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QHash>

#include <vector>

using namespace eira;
using data::Record;
using data::sqlite::Connection;
using data::sqlite::SqliteError;
using data::sqlite::Statement;

namespace {

const QString kYear = QStringLiteral("2024");
const qint32 kIndexDate = platform::dayNumber(QDate(2023, 11, 15));

struct Dataset : bench::BenchDataset {
    explicit Dataset(int leaseCount) : BenchDataset(QStringLiteral("rent-%1").arg(leaseCount))
    {
        const int tenantCount = std::max(1, leaseCount / 10);
        const auto tenantOf = [](int t) { return QStringLiteral("T%1").arg(t, 6, 10, QLatin1Char('0')); };
        data::DataLayer& l = *layer;
        // A dataset kept under EIRA_BENCH_DIR is written once.
        if (eira::bench::readValue(l.file(Tables::Leieavtale).count(L_A::LEIEAVTALE_KEY)) == leaseCount)
            return;
        l.beginRun({Tables::Leieavtale, Tables::Leietakere, Tables::Husleie});
        data::FileManager& tenants = l.file(Tables::Leietakere);
        for (int t = 0; t < tenantCount; ++t) {
            Record r(tenants.table());
            r.set(L_T::LEIETAKER_NR, tenantOf(t));
            r.set(L_T::MVAPLIKTIG, t % 2);
            tenants.writeInsert(r, true);
        }
        data::FileManager& leases = l.file(Tables::Leieavtale);
        for (int n = 1; n <= leaseCount; ++n) {
            Record a(leases.table());
            a.set(L_A::AAR, kYear);
            a.set(L_A::AVTALE_NR, n);
            a.set(L_A::LEIETAKER_NR, tenantOf(n % tenantCount));
            a.set(L_A::AVTALETYPE, QStringLiteral("Utleie"));
            a.set(L_A::AVTALEDATO, platform::dayNumber(QDate(2020, 1, 1)));
            a.set(L_A::SLUTTDATO, platform::dayNumber(QDate(2026, 1, 1)) + n % 1000);
            a.set(L_A::INDEKS, 100.0);
            a.set(L_A::INDEKS_DATO, platform::dayNumber(QDate(2020, 1, 1)));
            a.set(L_A::REGULERT_ANDEL_KAPITAL, 100);
            a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 80);
            a.set(L_A::KAPITALKOSTNAD, 100000 + n);
            a.set(L_A::EIERS_FDV_KOSTNADER, 20000 + n);
            a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 5000 + n);
            if (n % 2) {
                a.set(L_A::BETALINGSDATO, QStringLiteral("1"));
                a.set(L_A::REGULERT_DATO, QStringLiteral("01.07"));
            } else {
                const char* terms[] = {"01.01", "01.04", "01.07", "01.10"};
                for (int k = 0; k < 4; ++k)
                    a.set(L_A::BETALINGSDATO_ARRAY, QString::fromLatin1(terms[k]), k + 1);
            }
            leases.writeInsert(a, true);
        }
        l.endRun(true);
    }
    lease::RentRequest request(double index) const
    {
        return {.indexDate = kIndexDate,
                .leaseYear = {},
                .year = kYear,
                .leaseNumber = 0,
                .index = index,
                .indexType = {}};
    }
    void clearRents()
    {
        Connection db(database(), false, false);
        db.exec(QStringLiteral("DELETE FROM Husleie"));
    }
};

// The lease fields the rent computation reads, in the order the plain read selects them.
const std::vector<data::FieldRef>& leaseFields()
{
    static const std::vector<data::FieldRef> fields{L_A::AAR,
                                                    L_A::AVTALE_NR,
                                                    L_A::LEIETAKER_NR,
                                                    L_A::INDEKS_TYPE,
                                                    L_A::SLUTTDATO,
                                                    L_A::AVTALEDATO,
                                                    L_A::BETALINGSDATO,
                                                    L_A::REGULERT_DATO,
                                                    L_A::BETALING_FIRST,
                                                    L_A::REGULERING_FIRST,
                                                    L_A::INDEKS,
                                                    L_A::INDEKS_DATO,
                                                    L_A::KAPITALKOSTNAD,
                                                    L_A::EIERS_FDV_KOSTNADER,
                                                    L_A::LEIETAKERS_FDV_KOSTNADER,
                                                    L_A::REGULERT_ANDEL_KAPITAL,
                                                    L_A::REGULERT_ANDEL_EIERS_FDV,
                                                    L_A::REGULERT_ANDEL_LEIETAKERS_FDV};
    return fields;
}

const QString kTerms = QStringLiteral(
    "BETALINGSDATO_ARRAY_1, BETALINGSDATO_ARRAY_2, BETALINGSDATO_ARRAY_3, BETALINGSDATO_ARRAY_4, "
    "BETALINGSDATO_ARRAY_5, BETALINGSDATO_ARRAY_6");
const QString kLeaseColumns =
    QStringLiteral(
        "AAR, AVTALE_NR, LEIETAKER_NR, INDEKS_TYPE, SLUTTDATO, AVTALEDATO, BETALINGSDATO, REGULERT_DATO, "
        "BETALING_FIRST, REGULERING_FIRST, INDEKS, INDEKS_DATO, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, "
        "LEIETAKERS_FDV_KOSTNADER, REGULERT_ANDEL_KAPITAL, REGULERT_ANDEL_EIERS_FDV, "
        "REGULERT_ANDEL_LEIETAKERS_FDV, ") +
    kTerms;
// The letting leases of the year on, in the order of the end-date key and by its index (the key's terms
// and its condition, as the program states them).
const QString kLetting =
    QStringLiteral(
        "SELECT %1 FROM Leieavtale WHERE (SLUTTDATO <> 0 OR LEIETAKER_NR <> '') AND SLUTTDATO >= ?1 AND "
        "AVTALETYPE = ?2 ORDER BY SLUTTDATO, LEIETAKER_NR COLLATE NO_NOCASE, _rid")
        .arg(kLeaseColumns);
const QString kLettingCount =
    QStringLiteral("SELECT count(*) FROM Leieavtale WHERE SLUTTDATO >= ?1 AND AVTALETYPE = ?2");
const QString kOpen =
    QStringLiteral("SELECT AAR, AVTALE_NR FROM Leieavtale WHERE SLUTTDATO = 0 AND AVTALETYPE = ?1 "
                   "ORDER BY _rid");
const QString kVat = QStringLiteral(
    "SELECT MVAPLIKTIG FROM Leietakere WHERE LEIETAKER_NR COLLATE NO_NOCASE = ?1 AND LEIETAKER_NR <> '' "
    "ORDER BY LEIETAKER_NR COLLATE NO_NOCASE, _rid LIMIT 1");
// A lease's instalments by the instalment key's leading terms and its condition.
const QString kExisting = QStringLiteral(
    "SELECT _rid, _ver, BETALINGSAAR, BETALINGSDATO, PERIODE, INDEKS, INDEKS_DATO, KAPITALKOSTNAD, "
    "EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER FROM Husleie WHERE AAR COLLATE NO_NOCASE = ?1 AND "
    "AVTALE_NR = ?2 AND (AAR <> '' OR AVTALE_NR <> 0 OR BETALINGSAAR <> '' OR BETALINGSDATO <> 0) "
    "ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, BETALINGSAAR COLLATE NO_NOCASE, BETALINGSDATO, _rid");
const QString kInsert = QStringLiteral(
    "INSERT INTO Husleie (AAR, AVTALE_NR, LEIETAKER_NR, MVAPLIKTIG, BETALINGSAAR, BETALINGSDATO, PERIODE, "
    "INDEKS, INDEKS_DATO, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
const QString kUpdate = QStringLiteral(
    "UPDATE Husleie SET PERIODE = ?1, INDEKS = ?2, INDEKS_DATO = ?3, KAPITALKOSTNAD = ?4, "
    "EIERS_FDV_KOSTNADER = ?5, LEIETAKERS_FDV_KOSTNADER = ?6, _ver = _ver + 1 WHERE _rid = ?7 AND _ver = ?8");

struct Stored {
    qint64 rid = 0;
    qint64 version = 0;
    lease::RentInstalment i;
};

// The plain program's run: what it added and changed.
struct PlainCounts {
    qint64 added = 0;
    qint64 changed = 0;
};

PlainCounts plainRun(Connection& db, const data::TableDef& leaseTable, double index)
{
    PlainCounts counts;
    const int year = kYear.toInt();
    const qint32 from = platform::dayNumber(QDate(year, 1, 1));
    const QString utleie = QStringLiteral("Utleie");
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    Statement count(db, kLettingCount);
    count.bindAll({from, utleie});
    count.step();
    benchmark::DoNotOptimize(count.columnInt(0));
    count.reset();
    Statement open(db, kOpen);
    open.bindAll({utleie});
    QStringList withoutEndDate;
    while (open.step())
        withoutEndDate << open.column(0).toString() + QLatin1Char('-') + open.column(1).toString();
    open.reset();
    Statement letting(db, kLetting);
    Statement vat(db, kVat);
    Statement existing(db, kExisting);
    Statement insert(db, kInsert);
    Statement update(db, kUpdate);
    QHash<QString, int> vatOf;
    std::vector<Stored> stored;
    Record lease(leaseTable);
    const std::vector<data::FieldRef>& fields = leaseFields();
    const lease::RentIndex given{index, kIndexDate};
    letting.bindAll({from, utleie});
    while (letting.step()) {
        for (size_t f = 0; f < fields.size(); ++f)
            lease.set(fields[f], letting.column(int(f)));
        for (int k = 0; k < 6; ++k)
            lease.set(L_A::BETALINGSDATO_ARRAY, letting.column(int(fields.size()) + k), k + 1);
        const lease::RentSchedule schedule = lease::rentSchedule(lease, year, given);
        if (schedule.instalments.empty())
            continue;
        const QVariant aar = lease.value(L_A::AAR);
        const QVariant nr = lease.value(L_A::AVTALE_NR);
        stored.clear();
        existing.bindAll({aar, nr});
        while (existing.step())
            stored.push_back(
                {existing.columnInt(0),
                 existing.columnInt(1),
                 {existing.column(2).toString(), qint32(existing.columnInt(3)), existing.column(4).toString(),
                  existing.column(5).toDouble(), qint32(existing.columnInt(6)), existing.columnInt(7),
                  existing.columnInt(8), existing.columnInt(9)}});
        existing.reset();
        for (const lease::RentInstalment& i : schedule.instalments) {
            const auto found = std::find_if(stored.begin(), stored.end(), [&i](const Stored& s) {
                return s.i.betalingsdato == i.betalingsdato && s.i.betalingsaar == i.betalingsaar;
            });
            if (found != stored.end()) {
                if (found->i == i)
                    continue;
                update.bindAll({i.periode, i.indeks, i.indeksDato, i.kapitalkostnad, i.eiersFdv,
                                i.leietakersFdv, found->rid, found->version});
                update.execute();
                ++counts.changed;
                continue;
            }
            const QString tenant = lease.text(L_A::LEIETAKER_NR);
            auto flag = vatOf.constFind(tenant);
            if (flag == vatOf.constEnd()) {
                vat.bindAll({tenant});
                const int v = vat.step() ? int(vat.columnInt(0)) : 0;
                vat.reset();
                flag = vatOf.insert(tenant, v);
            }
            insert.bindAll({aar, nr, tenant, *flag, i.betalingsaar, i.betalingsdato, i.periode, i.indeks,
                            i.indeksDato, i.kapitalkostnad, i.eiersFdv, i.leietakersFdv});
            insert.execute();
            ++counts.added;
        }
    }
    letting.reset();
    db.exec(QStringLiteral("COMMIT"));
    benchmark::DoNotOptimize(withoutEndDate);
    return counts;
}

void FirstRun(benchmark::State& state)
{
    Dataset d(int(state.range(0)));
    qint64 added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearRents();
        state.ResumeTiming();
        const lease::RentRun run = lease::Beregn_husleie(*d.layer, d.request(110.0));
        if (!run.ok())
            state.SkipWithError(qPrintable(lease::rentRunReport(run)));
        added = run.added;
    }
    state.counters["rows"] = double(added);
}
BENCHMARK(FirstRun)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

void SecondRun(benchmark::State& state)
{
    Dataset d(int(state.range(0)));
    lease::Beregn_husleie(*d.layer, d.request(105.0));
    bool higher = true;
    qint64 changed = 0;
    for (auto _ : state) {
        // Each round another index, so that every instalment is written again.
        const lease::RentRun run = lease::Beregn_husleie(*d.layer, d.request(higher ? 120.0 : 110.0));
        higher = !higher;
        if (!run.ok() || run.added != 0)
            state.SkipWithError("the second run did not only change rows");
        changed = run.changed;
    }
    state.counters["rows"] = double(changed);
}
BENCHMARK(SecondRun)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The yardstick of the first run.
void PlainFirstRun(benchmark::State& state)
{
    Dataset d(int(state.range(0)));
    const data::TableDef& leaseTable = d.layer->file(Tables::Leieavtale).table();
    d.layer->file(Tables::Husleie).available();
    d.layer.reset();
    Connection db(d.database(), false, false);
    qint64 added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.exec(QStringLiteral("DELETE FROM Husleie"));
        state.ResumeTiming();
        try {
            added = plainRun(db, leaseTable, 110.0).added;
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["rows"] = double(added);
}
BENCHMARK(PlainFirstRun)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The yardstick of the second run.
void PlainSecondRun(benchmark::State& state)
{
    Dataset d(int(state.range(0)));
    const data::TableDef& leaseTable = d.layer->file(Tables::Leieavtale).table();
    lease::Beregn_husleie(*d.layer, d.request(105.0));
    d.layer.reset();
    Connection db(d.database(), false, false);
    bool higher = true;
    qint64 changed = 0;
    for (auto _ : state) {
        try {
            const PlainCounts counts = plainRun(db, leaseTable, higher ? 120.0 : 110.0);
            if (counts.added != 0)
                state.SkipWithError("the second run did not only change rows");
            changed = counts.changed;
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
        higher = !higher;
    }
    state.counters["rows"] = double(changed);
}
BENCHMARK(PlainSecondRun)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
