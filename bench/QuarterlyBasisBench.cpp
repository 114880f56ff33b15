// The quarterly basis of a year's rent over 10,000 leases of 2,500 tenants (half of them liable for
// VAT) with 15,000 lease objects, to a written workbook, against the same reads in plain SQL over the
// same file followed by the same sheet and the same write.
#include "bench/BenchDataset.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/QuarterlyBasis.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>

#include <sqlite3.h>

using namespace eira::data;
using namespace eira::reports;
using eira::platform::dayNumber;
using eira::platform::Decimal;

namespace {

constexpr int kLeases = 10000;
constexpr int kTenants = 2500;

QString tenantNr(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

struct Dataset : eira::bench::BenchDataset {
    Dataset() : BenchDataset(QStringLiteral("quarterly"))
    {
        layer->beginRun({Tables::Leietakere, Tables::Leieavtale, Tables::Leieavtale_bygning});
        for (int i = 0; i < kTenants; ++i) {
            Record& t = layer->record(Tables::Leietakere);
            t.clear();
            t.set(L_T::LEIETAKER_NR, tenantNr(i));
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(i));
            t.set(L_T::MVAPLIKTIG, i % 2);
            layer->file(Tables::Leietakere).writeInsert(t, true);
        }
        for (int i = 0; i < kLeases; ++i) {
            Record& a = layer->record(Tables::Leieavtale);
            a.clear();
            a.set(L_A::AAR, QStringLiteral("2024"));
            a.set(L_A::AVTALE_NR, i + 1);
            a.set(L_A::LEIETAKER_NR, tenantNr((i * 7) % kTenants));
            a.set(L_A::AVTALE_STATUS, i % 10 == 0 ? QStringLiteral("Oppsigelse") : QStringLiteral("Løpende"));
            a.set(L_A::AVTALEDATO, dayNumber(QDate(2020 + i % 5, 1 + i % 12, 1 + i % 28)));
            a.set(L_A::SLUTTDATO, i % 3 == 0 ? dayNumber(QDate(2024, 1 + i % 12, 1 + i % 28)) : 0);
            a.set(L_A::SLUTTDATO_AVTALE, dayNumber(QDate(2030, 12, 31)));
            a.set(L_A::INDEKS, 100.0 + i % 7);
            a.set(L_A::REGULERING_FIRST, dayNumber(QDate(2024, 1 + i % 12, 1)));
            a.set(L_A::KAPITALKOSTNAD, 100000 + i);
            a.set(L_A::EIERS_FDV_KOSTNADER, 20000 + i % 100);
            a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 5000);
            a.set(L_A::REGULERT_ANDEL_KAPITAL, 80);
            a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 100);
            a.set(L_A::REGULERT_ANDEL_LEIETAKERS_FDV, 100);
            layer->file(Tables::Leieavtale).writeInsert(a, true);
            for (int part = 0; part < 1 + i % 2; ++part) {
                Record& o = layer->record(Tables::Leieavtale_bygning);
                o.clear();
                o.set(L_B::AAR, QStringLiteral("2024"));
                o.set(L_B::AVTALE_NR, i + 1);
                o.set(L_B::BYGNING_NR, QStringLiteral("%1").arg(i % 500));
                o.set(L_B::DEL, QString::number(part));
                o.set(L_B::GAB_NR, part == 1 && i % 4 == 1 ? QStringLiteral("1201-1-%1").arg(i) : QString());
                o.set(L_B::LEIET_AREAL, 120.5 + part);
                layer->file(Tables::Leieavtale_bygning).writeInsert(o, true);
            }
        }
        layer->endRun(true);
    }
    QTemporaryDir out;
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

QuarterlySelection selection()
{
    QuarterlySelection s;
    s.year = QStringLiteral("2024");
    s.indeks = 112.5;
    s.indeksDato = dayNumber(QDate(2024, 1, 15));
    s.heading1 = QStringLiteral("Eiendom AS");
    return s;
}

// The report as it runs: the rows read, the sheet filled and the workbook written.
void Rapport07Workbook(benchmark::State& state)
{
    Dataset& d = dataset();
    const QuarterlySelection s = selection();
    for (auto _ : state) {
        eira::platform::WorkbookSession book(d.out.filePath("Leieavtaler_kvartal.xlsx"));
        const QuarterlySheet sheet = fillQuarterlySheet(book, s, quarterlyRows(*d.layer, s));
        if (sheet.leases != kLeases || !book.write().ok)
            state.SkipWithError("the workbook was not written whole");
    }
}
BENCHMARK(Rapport07Workbook)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: the same rows read in plain SQL (one join of leases and tenants, one grouped sum of
// the areas), computed by the same rules, followed by the same sheet and the same write.
struct PlainQuarterly {
    sqlite3* db = nullptr;
    sqlite3_stmt* leases = nullptr;
    sqlite3_stmt* areas = nullptr;

    explicit PlainQuarterly(const Dataset& d)
    {
        sqlite3_open_v2(d.database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(
            db,
            "SELECT a.AAR, a.AVTALE_NR, a.LEIETAKER_NR, a.AVTALE_STATUS, a.AVTALEDATO, a.SLUTTDATO, "
            "a.SLUTTDATO_AVTALE, a.INDEKS, a.REGULERING_FIRST, a.KAPITALKOSTNAD, "
            "a.EIERS_FDV_KOSTNADER, a.LEIETAKERS_FDV_KOSTNADER, a.REGULERT_ANDEL_KAPITAL, "
            "a.REGULERT_ANDEL_EIERS_FDV, a.REGULERT_ANDEL_LEIETAKERS_FDV, t.NAVN, t.MVAPLIKTIG "
            "FROM Leieavtale a JOIN Leietakere t ON t.LEIETAKER_NR = a.LEIETAKER_NR "
            "ORDER BY a.AAR, a.AVTALE_NR",
            -1, &leases, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT AAR, AVTALE_NR, total(LEIET_AREAL) FROM Leieavtale_bygning "
                           "WHERE GAB_NR = '' OR GAB_NR IS NULL GROUP BY AAR, AVTALE_NR",
                           -1, &areas, nullptr);
        if (!leases || !areas)
            qFatal("%s", sqlite3_errmsg(db));
    }
    ~PlainQuarterly()
    {
        sqlite3_finalize(leases);
        sqlite3_finalize(areas);
        sqlite3_close(db);
    }
    static QString text(sqlite3_stmt* s, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
    }

    std::vector<QuarterlyRow> rows(const QuarterlySelection& s)
    {
        QHash<QPair<QString, qint64>, Decimal> area;
        while (sqlite3_step(areas) == SQLITE_ROW)
            area.insert({text(areas, 0), sqlite3_column_int64(areas, 1)},
                        Decimal::fromDouble(sqlite3_column_double(areas, 2), 4));
        sqlite3_reset(areas);
        const int year = s.year.toInt();
        std::vector<QuarterlyRow> out;
        while (sqlite3_step(leases) == SQLITE_ROW) {
            eira::lease::LeaseTerms terms;
            terms.avtaleNr = sqlite3_column_int64(leases, 1);
            terms.status = text(leases, 3);
            terms.avtaledato = sqlite3_column_int(leases, 4);
            terms.sluttdato = sqlite3_column_int(leases, 5);
            terms.sluttdatoAvtale = sqlite3_column_int(leases, 6);
            if (!eira::lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.avtaleNr, 1))
                continue;
            QuarterlyRow row;
            row.aar = text(leases, 0);
            row.avtaleNr = terms.avtaleNr;
            row.tenantNr = text(leases, 2);
            row.tenantName = text(leases, 15);
            row.vatLiable = sqlite3_column_int(leases, 16) != 0;
            row.leaseIndex = sqlite3_column_double(leases, 7);
            const qint32 yearEnd = dayNumber(QDate(year, 12, 31));
            const qint32 from = terms.avtaledato;
            const qint32 to = terms.sluttdato != 0 ? terms.sluttdato : yearEnd;
            row.periodStart = from;
            row.sluttdato = terms.sluttdato;
            row.weightedArea =
                (area.value({row.aar, row.avtaleNr}) * eira::lease::Andel_av_aar(from, to, s.year))
                    .rounded(1);
            for (int k = 0; k < 3; ++k) {
                QuarterCosts& c = row.costs[size_t(k)];
                c.base = sqlite3_column_int64(leases, 9 + k);
                c.regulated = qint64(eira::lease::Beregn_regulering(
                    sqlite3_column_int(leases, 12 + k), s.indeks, row.leaseIndex, double(c.base)));
                c.quarters =
                    quarterAmounts(from, to, year, sqlite3_column_int(leases, 8), c.base, c.regulated);
            }
            out.push_back(std::move(row));
        }
        sqlite3_reset(leases);
        std::stable_partition(out.begin(), out.end(), [](const QuarterlyRow& r) { return !r.vatLiable; });
        return out;
    }
};

void PlainSqlWorkbook(benchmark::State& state)
{
    Dataset& d = dataset();
    PlainQuarterly plain(d);
    const QuarterlySelection s = selection();
    for (auto _ : state) {
        eira::platform::WorkbookSession book(d.out.filePath("Plain.xlsx"));
        const QuarterlySheet sheet = fillQuarterlySheet(book, s, plain.rows(s));
        if (sheet.leases != kLeases || !book.write().ok)
            state.SkipWithError("the workbook was not written whole");
    }
}
BENCHMARK(PlainSqlWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reads alone, either way, to show where the time goes.
void Rapport07Rows(benchmark::State& state)
{
    Dataset& d = dataset();
    const QuarterlySelection s = selection();
    for (auto _ : state)
        benchmark::DoNotOptimize(quarterlyRows(*d.layer, s).size());
}
BENCHMARK(Rapport07Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlainSqlRows(benchmark::State& state)
{
    Dataset& d = dataset();
    PlainQuarterly plain(d);
    const QuarterlySelection s = selection();
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.rows(s).size());
}
BENCHMARK(PlainSqlRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
