// The quarterly basis of a year's rent over 10,000 leases of 2,500 tenants (half of them liable for
// VAT) with 15,000 lease objects, to a written workbook, against a plain SQLite program over the same
// file: the same reads through the program's own indexes with its key collations, the same rules on the
// rows, the same sheet and the same write; and the reads with their rules alone, either way.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/QuarterlyBasis.h"
#include "reports/core/ReportPeriod.h"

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

// Both sizes keep four leases to a tenant (10,000 to 2,500 or 200 to 50). The lease count also
// decides whether Dataset writes its rows, and the workbook benchmarks check the filled sheet
// against it.
const int kLeases = eira::bench::sized(10000, 200);
const int kTenants = eira::bench::sized(2500, 50);

// Pads with zeros to six digits, so 42 becomes "000042" and text order equals number order.
// Tenants and leases both take their numbers from here, which is what makes the join find a tenant
// for every lease.
QString tenantNr(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Fills the three tables with rows computed from the loop index alone, so the same sizes give the
// same leases, dates and areas.
struct Dataset : eira::bench::BenchDataset {
    Dataset() : BenchDataset(QStringLiteral("quarterly"))
    {
        // Only the number of leases is compared: when it matches, the rows already there are used
        // as they are. A change to the values below that leaves kLeases alone does not replace
        // them. Returning here, ahead of beginRun, also keeps beginRun and endRun paired.
        if (eira::bench::readValue(layer->file(Tables::Leieavtale).count(L_A::LEIEAVTALE_KEY)) == kLeases)
            return;
        layer->beginRun({Tables::Leietakere, Tables::Leieavtale, Tables::Leieavtale_bygning});
        for (int i = 0; i < kTenants; ++i) {
            // The record is held by reference and filled again on each pass, so it is cleared
            // first to keep values of the previous row out of this one.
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
            // 7 shares no factor with 2,500 or 50, so each tenant gets exactly four leases,
            // scattered over the key: index 400 gives 2800 % 2500 = tenant 300. The tenant count
            // is even, so odd indexes land on odd tenants, the ones liable for VAT.
            a.set(L_A::LEIETAKER_NR, tenantNr((i * 7) % kTenants));
            a.set(L_A::AVTALE_STATUS, i % 10 == 0 ? QStringLiteral("Oppsigelse") : QStringLiteral("Løpende"));
            // The day stays within 1 to 28, which every month has. Index 59 gives 4 December 2024,
            // so some leases start inside the reported year and have only part of it to report.
            a.set(L_A::AVTALEDATO, dayNumber(QDate(2020 + i % 5, 1 + i % 12, 1 + i % 28)));
            // Every third lease ends during 2024, in January, April, July or October; the others
            // carry 0 for no end date.
            a.set(L_A::SLUTTDATO, i % 3 == 0 ? dayNumber(QDate(2024, 1 + i % 12, 1 + i % 28)) : 0);
            a.set(L_A::SLUTTDATO_AVTALE, dayNumber(QDate(2030, 12, 31)));
            a.set(L_A::INDEKS, 100.0 + i % 7);
            // The first regulation falls on the first of a month, spread over all twelve, so the
            // change from base to regulated amount reaches every quarter.
            a.set(L_A::REGULERING_FIRST, dayNumber(QDate(2024, 1 + i % 12, 1)));
            a.set(L_A::KAPITALKOSTNAD, 100000 + i);
            a.set(L_A::EIERS_FDV_KOSTNADER, 20000 + i % 100);
            a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 5000);
            a.set(L_A::REGULERT_ANDEL_KAPITAL, 80);
            a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 100);
            a.set(L_A::REGULERT_ANDEL_LEIETAKERS_FDV, 100);
            layer->file(Tables::Leieavtale).writeInsert(a, true);
            // Even indexes get one object and odd ones two, which makes 15,000 objects for 10,000
            // leases.
            for (int part = 0; part < 1 + i % 2; ++part) {
                Record& o = layer->record(Tables::Leieavtale_bygning);
                o.clear();
                o.set(L_B::AAR, QStringLiteral("2024"));
                o.set(L_B::AVTALE_NR, i + 1);
                o.set(L_B::BYGNING_NR, QStringLiteral("%1").arg(i % 500));
                o.set(L_B::DEL, QString::number(part));
                // Every second two-object lease has a property number on its second object, which
                // keeps that object out of the area sum. Index 1 thus counts 120.5 alone, while
                // index 3 counts 120.5 + 121.5 = 242.
                o.set(L_B::GAB_NR, part == 1 && i % 4 == 1 ? QStringLiteral("1201-1-%1").arg(i) : QString());
                o.set(L_B::LEIET_AREAL, 120.5 + part);
                layer->file(Tables::Leieavtale_bygning).writeInsert(o, true);
            }
        }
        layer->endRun(true);
    }
    // Holds the workbooks of both sides; the directory is removed with the static Dataset at
    // program exit.
    QTemporaryDir out;
};

Dataset& dataset()
{
    // Built at the first call and shared by all four benchmarks. Each calls it ahead of its timed
    // loop, so filling the tables is not measured.
    static Dataset d;
    return d;
}

QuarterlySelection selection()
{
    // The fields not set here keep their defaults, and those must let every lease through, the
    // ones with status "Oppsigelse" included, because the workbook benchmarks expect kLeases
    // leases on the sheet.
    QuarterlySelection s;
    s.year = QStringLiteral("2024");
    s.index = 112.5;
    s.indexDate = dayNumber(QDate(2024, 1, 15));
    s.heading1 = QStringLiteral("Eiendom AS");
    return s;
}

// The report as it runs: the rows read, the sheet filled and the workbook written.
void Rapport07Workbook(benchmark::State& state)
{
    Dataset& d = dataset();
    const QuarterlySelection s = selection();
    for (auto _ : state) {
        // A new session for each iteration, so setting it up and writing the file are both part of
        // the measured time.
        eira::platform::WorkbookSession book(d.out.filePath("Leieavtaler_kvartal.xlsx"));
        const QuarterlySheet sheet = fillQuarterlySheet(book, s, quarterlyRows(*d.layer, s));
        // The count is tested first, so a sheet with too few or too many leases is reported
        // without being written.
        if (sheet.leases != kLeases || !book.write().ok)
            state.SkipWithError("the workbook was not written whole");
    }
}
BENCHMARK(Rapport07Workbook)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// The yardstick: the same reads as plain statements with the program's key collations, each walking the
// index the program's read walks: the leases in their key's order, each joined to its tenant by the
// tenant's key, and the lease objects without a property number in their key's order, their areas added
// up per lease. The same rules on the rows (status filter, report period, regulation, quarters), then
// the same sheet and the same write.
struct PlainQuarterly {
    // The statements belong to this connection; the destructor finalizes them in its body, before
    // the member itself is destroyed.
    eira::bench::PlainSqlite db;
    sqlite3_stmt* leases = nullptr;
    sqlite3_stmt* areas = nullptr;

    explicit PlainQuarterly(const Dataset& d) : db(d.database())
    {
        // rows() reads these columns by position. The three costs (9 to 11) and their regulated
        // shares (12 to 14) must stay in the same order, since one loop index picks both.
        leases = db.prepare(
            QStringLiteral(
                "SELECT a.AAR, a.AVTALE_NR, a.LEIETAKER_NR, a.AVTALE_STATUS, a.AVTALEDATO, a.SLUTTDATO, "
                "a.SLUTTDATO_AVTALE, a.INDEKS, a.REGULERING_FIRST, a.KAPITALKOSTNAD, "
                "a.EIERS_FDV_KOSTNADER, a.LEIETAKERS_FDV_KOSTNADER, a.REGULERT_ANDEL_KAPITAL, "
                "a.REGULERT_ANDEL_EIERS_FDV, a.REGULERT_ANDEL_LEIETAKERS_FDV, t.NAVN, t.MVAPLIKTIG "
                "FROM Leieavtale a JOIN Leietakere t ON t.LEIETAKER_NR COLLATE NO_CASE = a.LEIETAKER_NR "
                "WHERE %1 ORDER BY a.AAR COLLATE NO_NOCASE, a.AVTALE_NR, a._rid")
                .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY", QStringLiteral("a"))),
            {"Leieavtale__LEIEAVTALE_KEY", "Leietakere__LEIETAKER_KEY"});
        areas = db.prepare(
            QStringLiteral("SELECT AAR, AVTALE_NR, LEIET_AREAL FROM Leieavtale_bygning WHERE %1 AND "
                           "GAB_NR COLLATE NO_NOCASE = '' ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, "
                           "BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE, _rid")
                .arg(db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY")),
            {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
    }
    ~PlainQuarterly()
    {
        sqlite3_finalize(leases);
        sqlite3_finalize(areas);
    }
    using Plain = eira::bench::PlainSqlite;

    std::vector<QuarterlyRow> rows(const QuarterlySelection& s)
    {
        // Filled completely before the leases are read, so each lease finds its finished sum by
        // year and number. The year is upper-cased here and in the lookup alike, or spellings
        // differing in case would miss each other.
        QHash<QPair<QString, qint64>, Decimal> area;
        while (sqlite3_step(areas) == SQLITE_ROW) {
            Decimal& sum = area[{Plain::text(areas, 0).toUpper(), sqlite3_column_int64(areas, 1)}];
            const Decimal add = Decimal::fromDouble(sqlite3_column_double(areas, 2), 4);
            // A value that gives no valid Decimal adds nothing, instead of spoiling the sum of its
            // lease.
            sum = sum + (add.isValid() ? add : Decimal());
        }
        // The statement is reused by the next call, which has to start again from the first row.
        sqlite3_reset(areas);
        const int year = s.year.toInt();
        const qint32 today = s.today != 0 ? s.today : eira::platform::todayDayNumber();
        std::vector<QuarterlyRow> out;
        while (sqlite3_step(leases) == SQLITE_ROW) {
            eira::lease::LeaseTerms terms;
            terms.number = sqlite3_column_int64(leases, 1);
            terms.status = Plain::text(leases, 3);
            terms.startDate = sqlite3_column_int(leases, 4);
            terms.endDate = sqlite3_column_int(leases, 5);
            terms.agreedEndDate = sqlite3_column_int(leases, 6);
            // The filter needs only the terms, so a rejected lease costs no row, period or quarter
            // amounts.
            if (!eira::lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, today))
                continue;
            QuarterlyRow row;
            row.year = Plain::text(leases, 0);
            row.number = terms.number;
            row.tenantNumber = Plain::text(leases, 2);
            row.tenantName = Plain::text(leases, 15);
            row.vatLiable = sqlite3_column_int(leases, 16) != 0;
            row.leaseIndex = sqlite3_column_double(leases, 7);
            const ReportPeriod period = reportPeriod(terms, s.year, s.wholeYear);
            row.periodStart = period.from;
            row.endDate = terms.endDate;
            // A lease without counted objects gets a default Decimal from the lookup. The share of
            // the period is applied to the whole sum and rounding comes last, so no rounding error
            // builds up per object.
            row.weightedArea = (area.value({row.year.toUpper(), row.number}) * period.share).rounded(1);
            // Pass 0 pairs capital cost (column 9) with its regulated share (12), pass 1 the
            // owner's costs (10 and 13), pass 2 the tenant's (11 and 14). Column 8, the first
            // regulation date, serves all three.
            for (int k = 0; k < 3; ++k) {
                QuarterCosts& c = row.costs[size_t(k)];
                c.base = sqlite3_column_int64(leases, 9 + k);
                c.regulated = qint64(eira::lease::Beregn_regulering(sqlite3_column_int(leases, 12 + k),
                                                                    s.index, row.leaseIndex, double(c.base)));
                c.quarters = quarterAmounts(period.from, period.to, year, sqlite3_column_int(leases, 8),
                                            c.base, c.regulated);
            }
            out.push_back(std::move(row));
        }
        sqlite3_reset(leases);
        // Puts tenants not liable for VAT first and keeps the key order within both groups. With
        // this data the leases come out as 1, 3, 5 and so on, then 2, 4, 6.
        std::stable_partition(out.begin(), out.end(), [](const QuarterlyRow& r) { return !r.vatLiable; });
        return out;
    }
};

void PlainSqlWorkbook(benchmark::State& state)
{
    Dataset& d = dataset();
    // Connecting and preparing happen once, outside the timed loop; the iterations only step and
    // reset the two statements.
    PlainQuarterly plain(d);
    const QuarterlySelection s = selection();
    for (auto _ : state) {
        eira::platform::WorkbookSession book(d.out.filePath("Plain.xlsx"));
        const QuarterlySheet sheet = fillQuarterlySheet(book, s, plain.rows(s));
        if (sheet.leases != kLeases || !book.write().ok)
            state.SkipWithError("the workbook was not written whole");
    }
}
BENCHMARK(PlainSqlWorkbook)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// The reads alone, either way, to show where the time goes.
void Rapport07Rows(benchmark::State& state)
{
    Dataset& d = dataset();
    const QuarterlySelection s = selection();
    for (auto _ : state)
        benchmark::DoNotOptimize(quarterlyRows(*d.layer, s).size());
}
BENCHMARK(Rapport07Rows)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

void PlainSqlRows(benchmark::State& state)
{
    Dataset& d = dataset();
    // Needs the dataset in place first, as it opens the database that Dataset has filled.
    PlainQuarterly plain(d);
    const QuarterlySelection s = selection();
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.rows(s).size());
}
BENCHMARK(PlainSqlRows)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

} // namespace
