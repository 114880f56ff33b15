// The year's rent generation over 10,000 letting leases, half paying monthly with a July regulation (13
// instalments each), half quarterly (4 each): about 85,000 instalments. The first run adds them all; a
// second run at another index writes every one again. Each against the same inserts and updates as prepared
// plain SQL statements in one transaction over the same file, their values worked out beforehand.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
#include "lease/core/Husleie.h"
#include "platform/core/DayNumber.h"

#include <benchmark/benchmark.h>

#include <QDate>

#include <vector>

using namespace eira;
using data::Record;
using data::sqlite::Connection;
using data::sqlite::SqliteError;
using data::sqlite::Statement;

namespace {

constexpr int kLeases = 10000;
const QString kYear = QStringLiteral("2024");
const qint32 kIndexDate = platform::dayNumber(QDate(2023, 11, 15));

struct Dataset : bench::BenchDataset {
    Dataset()
    {
        data::DataLayer& l = *layer;
        l.beginRun({Tables::Leieavtale, Tables::Leietakere, Tables::Husleie});
        data::FileManager& tenants = l.file(Tables::Leietakere);
        for (int t = 0; t < kLeases / 10; ++t) {
            Record r(tenants.table());
            r.set(L_T::LEIETAKER_NR, QStringLiteral("T%1").arg(t, 5, 10, QLatin1Char('0')));
            r.set(L_T::MVAPLIKTIG, t % 2);
            tenants.writeInsert(r, true);
        }
        data::FileManager& leases = l.file(Tables::Leieavtale);
        for (int n = 1; n <= kLeases; ++n) {
            Record a(leases.table());
            a.set(L_A::AAR, kYear);
            a.set(L_A::AVTALE_NR, n);
            a.set(L_A::LEIETAKER_NR, QStringLiteral("T%1").arg(n % (kLeases / 10), 5, 10, QLatin1Char('0')));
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

// The instalments the run writes, worked out as it works them out, for the plain statements.
struct PlainRow {
    qint64 nr;
    QString tenant;
    lease::RentInstalment i;
};

std::vector<PlainRow> plainRows(data::DataLayer& l, double index)
{
    std::vector<PlainRow> rows;
    data::RowSet all;
    all.key = L_A::LEIEAVTALE_KEY;
    eira::bench::mustRead(l.file(Tables::Leieavtale).each(all, [&](const Record& a) {
        for (const lease::RentInstalment& i :
             lease::rentSchedule(a, 2024, lease::RentIndex{index, kIndexDate}).instalments)
            rows.push_back({a.number(L_A::AVTALE_NR), a.text(L_A::LEIETAKER_NR), i});
        return true;
    }));
    return rows;
}

void FirstRun(benchmark::State& state)
{
    Dataset d;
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
BENCHMARK(FirstRun)->Unit(benchmark::kMillisecond)->MinTime(5);

void SecondRun(benchmark::State& state)
{
    Dataset d;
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
BENCHMARK(SecondRun)->Unit(benchmark::kMillisecond)->MinTime(5);

const QString kInsert = QStringLiteral(
    "INSERT INTO Husleie (AAR, AVTALE_NR, LEIETAKER_NR, MVAPLIKTIG, BETALINGSAAR, BETALINGSDATO, PERIODE, "
    "INDEKS, INDEKS_DATO, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER, BETALT_DATO, "
    "FAKTURAAAR, FAKTURANR) VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 0, '', '')");

// The yardstick of the first run: the same rows inserted by one prepared statement in one transaction.
void PlainFirstRun(benchmark::State& state)
{
    Dataset d;
    const std::vector<PlainRow> rows = plainRows(*d.layer, 110.0);
    d.layer.reset();
    Connection db(d.database(), false, false);
    for (auto _ : state) {
        state.PauseTiming();
        db.exec(QStringLiteral("DELETE FROM Husleie"));
        state.ResumeTiming();
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            Statement insert(db, kInsert);
            for (const PlainRow& r : rows) {
                insert.bindAll({kYear, r.nr, r.tenant, r.i.betalingsaar, r.i.betalingsdato, r.i.periode,
                                r.i.indeks, r.i.indeksDato, r.i.kapitalkostnad, r.i.eiersFdv,
                                r.i.leietakersFdv});
                insert.execute();
            }
            db.exec(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(PlainFirstRun)->Unit(benchmark::kMillisecond)->MinTime(5);

// The yardstick of the second run: every row updated by its key with one prepared statement.
void PlainSecondRun(benchmark::State& state)
{
    Dataset d;
    lease::Beregn_husleie(*d.layer, d.request(105.0));
    const std::vector<PlainRow> high = plainRows(*d.layer, 120.0);
    const std::vector<PlainRow> low = plainRows(*d.layer, 110.0);
    d.layer.reset();
    Connection db(d.database(), false, false);
    bool higher = true;
    for (auto _ : state) {
        const std::vector<PlainRow>& rows = higher ? high : low;
        higher = !higher;
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            Statement update(
                db, QStringLiteral(
                        "UPDATE Husleie SET PERIODE = ?5, INDEKS = ?6, INDEKS_DATO = ?7, "
                        "KAPITALKOSTNAD = ?8, EIERS_FDV_KOSTNADER = ?9, LEIETAKERS_FDV_KOSTNADER = ?10, "
                        "_ver = _ver + 1 WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND "
                        "BETALINGSAAR COLLATE NO_NOCASE = ?3 AND BETALINGSDATO = ?4 AND (AAR <> '' OR "
                        "AVTALE_NR <> 0 OR BETALINGSAAR <> '' OR BETALINGSDATO <> 0)"));
            for (const PlainRow& r : rows) {
                update.bindAll({kYear, r.nr, r.i.betalingsaar, r.i.betalingsdato, r.i.periode, r.i.indeks,
                                r.i.indeksDato, r.i.kapitalkostnad, r.i.eiersFdv, r.i.leietakersFdv});
                update.execute();
            }
            db.exec(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["rows"] = double(high.size());
}
BENCHMARK(PlainSecondRun)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace
