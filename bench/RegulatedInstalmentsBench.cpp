// "Husleier med regulerte terminbeløp" over 10,000 leases of 2,500 tenants to a written workbook, against
// the same reads as plain SQL over the same file, through the program's own indexes with its key
// collations, followed by the same sheet and the same workbook write.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/RegulatedInstalments.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <vector>

using namespace eira;
using data::Record;
using reports::RegulatedInstalmentsRow;
using reports::RegulatedInstalmentsSelection;

namespace {

// Times two ways of turning stored leases into a workbook and makes them comparable by sharing
// everything but the reads. One Dataset, built on first use, holds the tables, the selection and
// the output directory. Each benchmark gathers a vector of report rows, through the data layer or
// through two SQLite statements, and passes it to write(), which fills and saves the workbook
// inside the timed loop. Since write() demands a row for every lease, neither side can look fast
// by reading fewer.
const int kLeases = eira::bench::sized(10000, 200);
const int kTenants = eira::bench::sized(2500, 50);

// Pads to six digits, so 7 becomes "000007" and the numbers sort as text in the same order as they
// count. Tenants and leases both get their number here, which is what makes them match.
QString tenantNr(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

struct Dataset : bench::BenchDataset {
    Dataset()
    {
        layer->beginRun({Tables::Leietakere, Tables::Leieavtale});
        for (int i = 0; i < kTenants; ++i) {
            Record& t = layer->record(Tables::Leietakere);
            // The record is held by reference and filled again each round, so it is emptied first.
            // Otherwise a quarterly lease could keep the BETALINGSDATO "1" of the monthly lease
            // before it.
            t.clear();
            t.set(L_T::LEIETAKER_NR, tenantNr(i));
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(i));
            t.set(L_T::MVAPLIKTIG, i % 2);
            layer->file(Tables::Leietakere).writeInsert(t, true);
        }
        const qint32 start = platform::dayNumber(QDate(2020, 1, 1));
        const qint32 end = platform::dayNumber(QDate(2035, 12, 31));
        for (int i = 0; i < kLeases; ++i) {
            Record& a = layer->record(Tables::Leieavtale);
            a.clear();
            a.set(L_A::AAR, QStringLiteral("2026"));
            a.set(L_A::AVTALE_NR, i + 1);
            // Steps through the tenants seven at a time: leases 0, 1 and 2 go to tenants 0, 7 and
            // 14, and lease 358 to 2506 % 2500 = 6. As 7 shares no factor with 2,500 or 50, every
            // tenant gets exactly four leases, and neighbouring leases name different tenants.
            a.set(L_A::LEIETAKER_NR, tenantNr((i * 7) % kTenants));
            a.set(L_A::AVTALE_STATUS, QStringLiteral("Løpende"));
            a.set(L_A::AVTALEDATO, start + i % 1000);
            a.set(L_A::SLUTTDATO, end);
            a.set(L_A::LEIET_AREAL, 100.5 + i % 50);
            a.set(L_A::KAPITALKOSTNAD, 100000 + i);
            // The three regulated shares differ (80, 100 and 50), so each cost has to be worked
            // out with its own share.
            a.set(L_A::REGULERT_ANDEL_KAPITAL, 80);
            a.set(L_A::EIERS_FDV_KOSTNADER, 20000);
            a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 100);
            a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 12000);
            a.set(L_A::REGULERT_ANDEL_LEIETAKERS_FDV, 50);
            a.set(L_A::INDEKS, 100.0);
            if (i % 2 == 0) { // half pay monthly, half quarterly
                a.set(L_A::BETALINGSDATO, QStringLiteral("1"));
            } else {
                const char* quarters[] = {"01.01", "01.04", "01.07", "01.10"};
                // The array field's places count from 1, hence q + 1. Four of the six places are
                // filled; the last two stay as clear() left them.
                for (int q = 0; q < 4; ++q)
                    a.set(L_A::BETALINGSDATO_ARRAY, QString::fromLatin1(quarters[q]), q + 1);
            }
            layer->file(Tables::Leieavtale).writeInsert(a, true);
        }
        layer->endRun(true);
        // Falls after the latest start date (999 days after 1 January 2020) and before the common
        // end date in 2035, so every lease is running on it.
        selection.date = platform::dayNumber(QDate(2026, 6, 1));
        selection.index = 110;
        selection.indexDate = platform::dayNumber(QDate(2026, 5, 15));
        selection.heading1 = QStringLiteral("Eiendom AS");
    }
    RegulatedInstalmentsSelection selection;
    // Removed with the workbooks in it when the static Dataset is destroyed at program exit.
    QTemporaryDir out;
};

Dataset& dataset()
{
    // Built by whichever benchmark calls first. Both call before their timed loop, so filling the
    // tables is not measured.
    static Dataset d;
    return d;
}

void write(benchmark::State& state, const RegulatedInstalmentsSelection& s,
           const std::vector<RegulatedInstalmentsRow>& rows, const QString& path)
{
    // SkipWithError() marks the benchmark as failed but does not return, so the rest of the
    // function still runs.
    if (rows.size() != size_t(kLeases))
        state.SkipWithError("not every lease was read");
    platform::WorkbookSession book(path);
    reports::fillRegulatedInstalmentsSheet(book, s, rows);
    if (!book.write().ok)
        state.SkipWithError("the workbook was not written");
}

void Rapport05Workbook(benchmark::State& state)
{
    Dataset& d = dataset();
    for (auto _ : state)
        write(state, d.selection, reports::regulatedInstalmentsRows(*d.layer, d.selection),
              d.out.filePath("Leieavtaler.xlsx"));
    state.counters["leases"] = kLeases;
}
BENCHMARK(Rapport05Workbook)->Unit(benchmark::kMillisecond);

// The yardstick: the leases read in their key's order through the program's own index with its key
// collation, and the tenants they name through the tenants' key, by two plain statements over the same
// file; the status test and the regulation as the report does them, then the same sheet and workbook.
void PlainSqlWorkbook(benchmark::State& state)
{
    using Plain = bench::PlainSqlite;
    Dataset& d = dataset();
    const RegulatedInstalmentsSelection& s = d.selection;
    // A selection without a day of its own (0) means the current day. It is settled once, so every
    // lease in every round is tested against the same day.
    const qint32 today = s.today != 0 ? s.today : platform::todayDayNumber();
    Plain db(d.database());
    // The loop below reads these columns by position, from 0 for AAR to 21 for
    // BETALINGSDATO_ARRAY_6, so a change to this list must be followed there.
    sqlite3_stmt* a = db.prepare(
        QStringLiteral(
            "SELECT AAR, AVTALE_NR, LEIETAKER_NR, AVTALE_STATUS, AVTALEDATO, SLUTTDATO, SLUTTDATO_AVTALE, "
            "LEIET_AREAL, KAPITALKOSTNAD, REGULERT_ANDEL_KAPITAL, EIERS_FDV_KOSTNADER, "
            "REGULERT_ANDEL_EIERS_FDV, LEIETAKERS_FDV_KOSTNADER, REGULERT_ANDEL_LEIETAKERS_FDV, INDEKS, "
            "BETALINGSDATO, BETALINGSDATO_ARRAY_1, BETALINGSDATO_ARRAY_2, BETALINGSDATO_ARRAY_3, "
            "BETALINGSDATO_ARRAY_4, BETALINGSDATO_ARRAY_5, BETALINGSDATO_ARRAY_6 FROM Leieavtale WHERE %1 "
            "ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, _rid")
            .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY")),
        {"Leieavtale__LEIEAVTALE_KEY"});
    // The set of tenant numbers arrives as one JSON array in a single parameter, so the statement
    // is prepared once however many tenants there are. The collation is NO_CASE, not the leases'
    // NO_NOCASE, because an index serves a comparison or an order only under its own collation.
    sqlite3_stmt* t =
        db.prepare("SELECT LEIETAKER_NR, NAVN, MVAPLIKTIG FROM Leietakere WHERE LEIETAKER_NR COLLATE "
                   "NO_CASE IN (SELECT value FROM json_each(?1)) ORDER BY LEIETAKER_NR COLLATE "
                   "NO_CASE, _rid",
                   {"Leietakere__LEIETAKER_KEY"});
    const auto text = [&](int c) { return Plain::text(a, c); };
    const auto whole = [&](int c) { return sqlite3_column_int64(a, c); };
    for (auto _ : state) {
        std::vector<RegulatedInstalmentsRow> rows;
        QSet<QString> tenantNumbers;
        while (sqlite3_step(a) == SQLITE_ROW) {
            lease::LeaseTerms terms;
            terms.number = whole(1);
            terms.status = text(3);
            terms.startDate = qint32(whole(4));
            terms.endDate = qint32(whole(5));
            terms.agreedEndDate = qint32(whole(6));
            // Tested before the remaining columns are read, so a lease left out costs no more than
            // the fields the test needs.
            if (!lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, today))
                continue;
            RegulatedInstalmentsRow r;
            r.year = text(0);
            r.number = terms.number;
            r.tenantNumber = text(2);
            r.startDate = terms.startDate;
            r.endDate = terms.endDate;
            r.area = sqlite3_column_double(a, 7);
            r.capital = whole(8);
            r.capitalShare = int(whole(9));
            r.ownerFdv = whole(10);
            r.ownerFdvShare = int(whole(11));
            r.tenantFdv = whole(12);
            r.tenantFdvShare = int(whole(13));
            r.index = sqlite3_column_double(a, 14);
            r.capitalRegulated = reports::regulatedYearlyAmount(r.capital, r.index, s.index, r.capitalShare);
            r.ownerFdvRegulated =
                reports::regulatedYearlyAmount(r.ownerFdv, r.index, s.index, r.ownerFdvShare);
            r.tenantFdvRegulated =
                reports::regulatedYearlyAmount(r.tenantFdv, r.index, s.index, r.tenantFdvShare);
            QStringList dates;
            for (int i = 16; i < 22; ++i)
                dates << text(i);
            // With no payments in the year (0) the instalments keep their initial values and
            // nothing is divided by zero. With 4, the rent instalment is a quarter of the
            // regulated capital and owner's FDV together, and the tenant's FDV is divided
            // separately.
            if (const int m = reports::paymentsPerYearToLastDate(text(15), dates); m != 0) {
                r.rentInstalment = (r.capitalRegulated + r.ownerFdvRegulated) / m;
                r.fdvInstalment = r.tenantFdvRegulated / m;
            }
            // Must come before the move below, which leaves r without a dependable tenant number.
            // The set keeps each number once, though four leases share it.
            tenantNumbers.insert(r.tenantNumber);
            rows.push_back(std::move(r));
        }
        // Rewinds the statement so that the next round starts again at the first lease.
        sqlite3_reset(a);
        Plain::bindAmong(t, 1, tenantNumbers);
        QHash<QString, std::pair<QString, bool>> tenants;
        while (sqlite3_step(t) == SQLITE_ROW)
            tenants.insert(Plain::text(t, 0), {Plain::text(t, 1), sqlite3_column_int(t, 2) != 0});
        // SQLite refuses to bind to a statement that is still being stepped, so this reset is also
        // what lets the next round bind its tenant numbers.
        sqlite3_reset(t);
        // Joins in memory by exact tenant number; a row whose tenant was not found keeps its
        // initial name and VAT flag.
        for (RegulatedInstalmentsRow& r : rows)
            if (const auto found = tenants.constFind(r.tenantNumber); found != tenants.cend()) {
                r.tenantName = found->first;
                r.vatLiable = found->second;
            }
        write(state, s, rows, d.out.filePath("Plain.xlsx"));
    }
    state.counters["leases"] = kLeases;
    // Both statements are finalized while db is still open, since SQLite requires that before a
    // connection is closed.
    sqlite3_finalize(a);
    sqlite3_finalize(t);
}
BENCHMARK(PlainSqlWorkbook)->Unit(benchmark::kMillisecond);

} // namespace
