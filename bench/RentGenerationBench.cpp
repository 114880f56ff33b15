// The year's rent generation over 1,000, 10,000 and 100,000 letting leases, half paying monthly with a July
// regulation (13 instalments each), half quarterly (4 each): about 8.5 instalments a lease. The first run
// adds them all; a second run at another index writes every one again.
//
// What is compared: each run against a plain SQLite program doing the same work inside its timer, over the
// same file and so the same indexes (their keys sorted by the program's collations, registered on the
// plain connection as on the program's), with the page cache and the writes to disk the program's
// connections have. In one transaction it counts the letting leases and reads those without an end date,
// reads the letting leases by end date and tenant, looks up each tenant's VAT flag once by the tenant key,
// reads each lease's existing instalments by their key, works the instalments out with the program's own
// rent computation (from a record holding the lease's fields it read) and inserts the new ones, or updates
// those whose values changed, with statements prepared once and bound through the engine's own calls.
// Each of its reads is checked to walk the index the program's walks, and every value of the instalments
// each side leaves is compared with the other's after the same index. The ratio is the program's cost of
// its records and file managers over the same reads, computation and writes.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/StorageAccess.h"
#include "data/sqlite/Connection.h"
#include "lease/core/Husleie.h"
#include "platform/core/DayNumber.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDate>
#include <QHash>

#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <vector>

using namespace eira;
using data::Record;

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
    // Through the program's own connection, as the yardstick clears through its own: a change made through
    // another would throw the connection's page cache away before every round.
    void clearRents()
    {
        data::StorageAccess::of(*layer).connection().exec(QStringLiteral("DELETE FROM Husleie"));
    }
};

// Every value of every instalment a run left that the yardstick writes, in the instalments' order, texts
// without trailing blanks and amounts to the øre: the program and its yardstick must leave the same rows.
QByteArray rentRowsLeft(const QString& database)
{
    bench::PlainSqlite db(database);
    bench::PlainStatement rows = db.prepare(
        "SELECT printf('%s|%d|%s|%d|%s|%d|%s|%.6f|%d|%.2f|%.2f|%.2f', rtrim(AAR), AVTALE_NR, "
        "rtrim(LEIETAKER_NR), "
        "MVAPLIKTIG, rtrim(BETALINGSAAR), BETALINGSDATO, rtrim(PERIODE), INDEKS, INDEKS_DATO, "
        "KAPITALKOSTNAD, "
        "EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER) FROM Husleie ORDER BY AAR, AVTALE_NR, BETALINGSAAR, "
        "BETALINGSDATO");
    QCryptographicHash digest(QCryptographicHash::Sha256);
    while (bench::stepped(rows)) {
        digest.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)),
                                      sqlite3_column_bytes(rows, 0)));
        digest.addData("\n");
    }
    return digest.result();
}

// The rows a run at an index left over a dataset of a size, compared with those the other side left over
// the same (the program's with the yardstick's, a first run's with a second's at the same index): the
// first to run states them, the others must leave the same.
void checkRowsLeft(benchmark::State& state, const QString& database, int leases, double index)
{
    static std::map<std::pair<int, double>, QByteArray> left;
    const QByteArray rows = rentRowsLeft(database);
    const auto [stated, first] = left.try_emplace({leases, index}, rows);
    if (!first && stated->second != rows)
        state.SkipWithError("the run left other instalments than another run at the same index");
}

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

const char* const kTerms = "BETALINGSDATO_ARRAY_1, BETALINGSDATO_ARRAY_2, BETALINGSDATO_ARRAY_3, "
                           "BETALINGSDATO_ARRAY_4, BETALINGSDATO_ARRAY_5, BETALINGSDATO_ARRAY_6";
// The letting leases of the year on, in the order of the end-date key and by its index (the key's terms
// and its condition, as the program states them).
const QString kLetting =
    QStringLiteral(
        "SELECT AAR, AVTALE_NR, LEIETAKER_NR, INDEKS_TYPE, SLUTTDATO, AVTALEDATO, BETALINGSDATO, "
        "REGULERT_DATO, BETALING_FIRST, REGULERING_FIRST, INDEKS, INDEKS_DATO, KAPITALKOSTNAD, "
        "EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER, REGULERT_ANDEL_KAPITAL, REGULERT_ANDEL_EIERS_FDV, "
        "REGULERT_ANDEL_LEIETAKERS_FDV, %1 FROM Leieavtale WHERE (SLUTTDATO <> 0 OR LEIETAKER_NR <> '') "
        "AND SLUTTDATO >= ?1 AND AVTALETYPE = ?2 ORDER BY SLUTTDATO, LEIETAKER_NR COLLATE NO_NOCASE, _rid")
        .arg(QLatin1String(kTerms));
// Counted by the same index: the program's count states the key's condition too.
const char* const kLettingCount =
    "SELECT count(*) FROM Leieavtale WHERE (SLUTTDATO <> 0 OR LEIETAKER_NR <> '') AND SLUTTDATO >= ?1 AND "
    "AVTALETYPE = ?2";
const char* const kOpen = "SELECT AAR, AVTALE_NR FROM Leieavtale WHERE SLUTTDATO = 0 AND AVTALETYPE = ?1 "
                          "ORDER BY _rid";
// The tenant by its key, which compares letter case and holds every row.
const char* const kVat = "SELECT MVAPLIKTIG FROM Leietakere WHERE LEIETAKER_NR COLLATE NO_CASE = ?1 "
                         "ORDER BY LEIETAKER_NR COLLATE NO_CASE, _rid LIMIT 1";
// A lease's instalments by the instalment key's leading terms and its condition.
const char* const kExisting =
    "SELECT _rid, _ver, BETALINGSAAR, BETALINGSDATO, PERIODE, INDEKS, INDEKS_DATO, KAPITALKOSTNAD, "
    "EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER FROM Husleie WHERE AAR COLLATE NO_NOCASE = ?1 AND "
    "AVTALE_NR = ?2 AND (AAR <> '' OR AVTALE_NR <> 0 OR BETALINGSAAR <> '' OR BETALINGSDATO <> 0) "
    "ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, BETALINGSAAR COLLATE NO_NOCASE, BETALINGSDATO, _rid";
const char* const kInsert =
    "INSERT INTO Husleie (AAR, AVTALE_NR, LEIETAKER_NR, MVAPLIKTIG, BETALINGSAAR, BETALINGSDATO, PERIODE, "
    "INDEKS, INDEKS_DATO, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
const char* const kUpdate =
    "UPDATE Husleie SET PERIODE = ?1, INDEKS = ?2, INDEKS_DATO = ?3, KAPITALKOSTNAD = ?4, "
    "EIERS_FDV_KOSTNADER = ?5, LEIETAKERS_FDV_KOSTNADER = ?6, _ver = _ver + 1 WHERE _rid = ?7 AND _ver = ?8";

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

// The plain program's connection, with the page cache and the writes to disk the program's connections
// have, and its statements, each made once and checked to walk the index the program's walks.
struct Plain {
    explicit Plain(const QString& file) : db(file)
    {
        count = db.prepare(kLettingCount, {"Leieavtale__LEIEAVTALE_KEY2"});
        open = db.prepare(kOpen);
        letting = db.prepare(kLetting, {"Leieavtale__LEIEAVTALE_KEY2"});
        vat = db.prepare(kVat, {"Leietakere__LEIETAKER_KEY"});
        existing = db.prepare(kExisting, {"Husleie__HUSLEIE_KEY"});
        insert = db.prepare(kInsert);
        update = db.prepare(kUpdate);
    }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;

    bench::PlainSqlite db;
    bench::PlainStatement count, open, letting, vat, existing, insert, update;
};

QString textOf(sqlite3_stmt* st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

QVariant valueOf(sqlite3_stmt* st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, column);
    case SQLITE_NULL:
        return {};
    default:
        return textOf(st, column);
    }
}

// What the computation works out for an instalment, from place `first` on: its period, index, index
// date and three amounts.
void bindWorkedOut(sqlite3_stmt* st, int first, const QByteArray& period, const lease::RentInstalment& i)
{
    bench::bindText(st, first, period);
    sqlite3_bind_double(st, first + 1, i.index);
    sqlite3_bind_int64(st, first + 2, i.indexDate);
    sqlite3_bind_int64(st, first + 3, i.capitalCost);
    sqlite3_bind_int64(st, first + 4, i.ownersFdv);
    sqlite3_bind_int64(st, first + 5, i.tenantsFdv);
}

PlainCounts plainRun(Plain& p, const data::TableDef& leaseTable, double index)
{
    sqlite3* const db = p.db.handle();
    PlainCounts counts;
    const int year = kYear.toInt();
    const qint32 from = platform::dayNumber(QDate(year, 1, 1));
    const QByteArray utleie("Utleie");
    p.db.exec("BEGIN IMMEDIATE");
    sqlite3_bind_int64(p.count, 1, from);
    bench::bindText(p.count, 2, utleie);
    if (!bench::stepped(p.count))
        bench::failed(db);
    benchmark::DoNotOptimize(sqlite3_column_int64(p.count, 0));
    sqlite3_reset(p.count);
    bench::bindText(p.open, 1, utleie);
    QStringList withoutEndDate;
    while (bench::stepped(p.open))
        withoutEndDate << textOf(p.open, 0) + QLatin1Char('-') +
                              QString::number(sqlite3_column_int64(p.open, 1));
    sqlite3_reset(p.open);
    QHash<QString, int> vatOf;
    std::vector<Stored> stored;
    Record lease(leaseTable);
    const std::vector<data::FieldRef>& fields = leaseFields();
    const lease::RentIndex given{index, kIndexDate};
    sqlite3_bind_int64(p.letting, 1, from);
    bench::bindText(p.letting, 2, utleie);
    while (bench::stepped(p.letting)) {
        for (size_t f = 0; f < fields.size(); ++f)
            lease.set(fields[f], valueOf(p.letting, int(f)));
        for (int k = 0; k < 6; ++k)
            lease.set(L_A::BETALINGSDATO_ARRAY, valueOf(p.letting, int(fields.size()) + k), k + 1);
        const lease::RentSchedule schedule = lease::rentSchedule(lease, year, given);
        if (schedule.instalments.empty())
            continue;
        const QByteArray aar = lease.text(L_A::AAR).toUtf8();
        const qint64 nr = lease.number(L_A::AVTALE_NR);
        stored.clear();
        bench::bindText(p.existing, 1, aar);
        sqlite3_bind_int64(p.existing, 2, nr);
        while (bench::stepped(p.existing))
            stored.push_back(
                {sqlite3_column_int64(p.existing, 0),
                 sqlite3_column_int64(p.existing, 1),
                 {textOf(p.existing, 2), qint32(sqlite3_column_int64(p.existing, 3)), textOf(p.existing, 4),
                  sqlite3_column_double(p.existing, 5), qint32(sqlite3_column_int64(p.existing, 6)),
                  sqlite3_column_int64(p.existing, 7), sqlite3_column_int64(p.existing, 8),
                  sqlite3_column_int64(p.existing, 9)}});
        sqlite3_reset(p.existing);
        const QString tenant = lease.text(L_A::LEIETAKER_NR);
        const QByteArray tenantBytes = tenant.toUtf8();
        for (const lease::RentInstalment& i : schedule.instalments) {
            const auto found = std::find_if(stored.begin(), stored.end(), [&i](const Stored& s) {
                return s.i.paymentDate == i.paymentDate && s.i.paymentYear == i.paymentYear;
            });
            const QByteArray period = i.period.toUtf8();
            if (found != stored.end()) {
                if (found->i == i)
                    continue;
                bindWorkedOut(p.update, 1, period, i);
                sqlite3_bind_int64(p.update, 7, found->rid);
                sqlite3_bind_int64(p.update, 8, found->version);
                bench::written(p.update);
                ++counts.changed;
                continue;
            }
            auto flag = vatOf.constFind(tenant);
            if (flag == vatOf.constEnd()) {
                bench::bindText(p.vat, 1, tenantBytes);
                const int v = bench::stepped(p.vat) ? sqlite3_column_int(p.vat, 0) : 0;
                sqlite3_reset(p.vat);
                flag = vatOf.insert(tenant, v);
            }
            const QByteArray payYear = i.paymentYear.toUtf8();
            bench::bindText(p.insert, 1, aar);
            sqlite3_bind_int64(p.insert, 2, nr);
            bench::bindText(p.insert, 3, tenantBytes);
            sqlite3_bind_int(p.insert, 4, *flag);
            bench::bindText(p.insert, 5, payYear);
            sqlite3_bind_int64(p.insert, 6, i.paymentDate);
            bindWorkedOut(p.insert, 7, period, i);
            bench::written(p.insert);
            ++counts.added;
        }
    }
    sqlite3_reset(p.letting);
    p.db.exec("COMMIT");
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
    checkRowsLeft(state, d.database(), int(state.range(0)), 110.0);
    state.counters["rows"] = double(added);
}
BENCHMARK(FirstRun)
    ->Apply(eira::bench::sizesOrSmoke<200, 1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(eira::bench::minTime(2));

void SecondRun(benchmark::State& state)
{
    Dataset d(int(state.range(0)));
    lease::Beregn_husleie(*d.layer, d.request(105.0));
    bool higher = true;
    qint64 changed = 0;
    double index = 105.0;
    for (auto _ : state) {
        // Each round another index, so that every instalment is written again.
        index = higher ? 120.0 : 110.0;
        const lease::RentRun run = lease::Beregn_husleie(*d.layer, d.request(index));
        higher = !higher;
        if (!run.ok() || run.added != 0)
            state.SkipWithError("the second run did not only change rows");
        changed = run.changed;
    }
    checkRowsLeft(state, d.database(), int(state.range(0)), index);
    state.counters["rows"] = double(changed);
}
BENCHMARK(SecondRun)
    ->Apply(eira::bench::sizesOrSmoke<200, 1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(eira::bench::minTime(2));

// The yardstick of the first run.
void PlainFirstRun(benchmark::State& state)
{
    Dataset d(int(state.range(0)));
    const data::TableDef& leaseTable = d.layer->file(Tables::Leieavtale).table();
    d.layer->file(Tables::Husleie).available();
    d.layer.reset();
    Plain plain(d.database());
    qint64 added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plain.db.exec("DELETE FROM Husleie");
        state.ResumeTiming();
        try {
            added = plainRun(plain, leaseTable, 110.0).added;
        } catch (const std::runtime_error& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    checkRowsLeft(state, d.database(), int(state.range(0)), 110.0);
    state.counters["rows"] = double(added);
}
BENCHMARK(PlainFirstRun)
    ->Apply(eira::bench::sizesOrSmoke<200, 1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(eira::bench::minTime(2));

// The yardstick of the second run.
void PlainSecondRun(benchmark::State& state)
{
    Dataset d(int(state.range(0)));
    const data::TableDef& leaseTable = d.layer->file(Tables::Leieavtale).table();
    lease::Beregn_husleie(*d.layer, d.request(105.0));
    d.layer.reset();
    Plain plain(d.database());
    bool higher = true;
    qint64 changed = 0;
    double index = 105.0;
    for (auto _ : state) {
        try {
            index = higher ? 120.0 : 110.0;
            const PlainCounts counts = plainRun(plain, leaseTable, index);
            if (counts.added != 0)
                state.SkipWithError("the second run did not only change rows");
            changed = counts.changed;
        } catch (const std::runtime_error& e) {
            state.SkipWithError(e.what());
            break;
        }
        higher = !higher;
    }
    checkRowsLeft(state, d.database(), int(state.range(0)), index);
    state.counters["rows"] = double(changed);
}
BENCHMARK(PlainSecondRun)
    ->Apply(eira::bench::sizesOrSmoke<200, 1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(eira::bench::minTime(2));

} // namespace
