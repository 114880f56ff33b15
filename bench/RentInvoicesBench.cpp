// Invoices from the rent instalments and the rent exports: "Alle" over 10,000 instalments (10,000 invoices,
// three lines each), the text export of 100,000 instalments and the workbook export of 50,000.
#include "bench/BenchDataset.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/sqlite/Connection.h"
#include "lease/core/Faktura.h"
#include "lease/core/HusleieExport.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>

using namespace eira;
using data::Record;

namespace {

constexpr int kLeases = 1000;

// 1,000 letting leases of 2024 paying monthly; `perLease` instalments each in the payment year 2024
// (10 gives 10,000; 100 gives 100,000, their dates a day apart).
struct RentDataset : bench::BenchDataset {
    explicit RentDataset(int perLease)
    {
        data::DataLayer& l = *layer;
        l.beginRun({Tables::Leieavtale, Tables::Leietakere, Tables::Husleie, Tables::Faktura,
                    Tables::Faktura_linje});
        data::FileManager& tenants = l.file(Tables::Leietakere);
        data::FileManager& leases = l.file(Tables::Leieavtale);
        data::FileManager& rents = l.file(Tables::Husleie);
        for (int n = 1; n <= kLeases; ++n) {
            const QString tenant = QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0'));
            Record t(tenants.table());
            t.set(L_T::LEIETAKER_NR, tenant);
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(n));
            t.set(L_T::MVAPLIKTIG, n % 2);
            tenants.writeInsert(t, true);
            Record a(leases.table());
            a.set(L_A::AAR, QStringLiteral("2024"));
            a.set(L_A::AVTALE_NR, n);
            a.set(L_A::LEIETAKER_NR, tenant);
            a.set(L_A::AVTALETYPE, QStringLiteral("Utleie"));
            a.set(L_A::BETALINGSDATO, QStringLiteral("1"));
            a.set(L_A::INDEKS, 100.0);
            a.set(L_A::LEIET_AREAL, 250.0);
            a.set(L_A::KAPITALKOSTNAD, 120000);
            a.set(L_A::EIERS_FDV_KOSTNADER, 24000);
            a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 12000);
            leases.writeInsert(a, true);
            for (int k = 0; k < perLease; ++k) {
                Record h(rents.table());
                h.set(H_L::AAR, QStringLiteral("2024"));
                h.set(H_L::AVTALE_NR, n);
                h.set(H_L::LEIETAKER_NR, tenant);
                h.set(H_L::BETALINGSAAR, QStringLiteral("2024"));
                h.set(H_L::BETALINGSDATO, platform::dayNumber(QDate(2024, 1, 1)) + k);
                h.set(H_L::PERIODE, QStringLiteral("Periode %1").arg(k));
                h.set(H_L::INDEKS, 110.0);
                h.set(H_L::KAPITALKOSTNAD, 11000);
                h.set(H_L::EIERS_FDV_KOSTNADER, 2100);
                h.set(H_L::LEIETAKERS_FDV_KOSTNADER, 1000);
                rents.writeInsert(h, true);
            }
        }
        l.endRun(true);
    }
    void clearInvoices() const
    {
        data::sqlite::Connection db(database(), false, false);
        db.exec(QStringLiteral("DELETE FROM Faktura_linje"));
        db.exec(QStringLiteral("DELETE FROM Faktura"));
        db.exec(QStringLiteral("UPDATE Husleie SET FAKTURAAAR = '', FAKTURANR = ''"));
    }
};

void ProduceAll(benchmark::State& state)
{
    RentDataset d(10);
    lease::InvoiceRequest request;
    request.invoiceYear = QStringLiteral("2024");
    request.all = true;
    lease::InvoiceSettings settings;
    settings.specifyCapital = true;
    qint64 invoices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearInvoices();
        state.ResumeTiming();
        invoices = lease::Produser_faktura(*d.layer, request, settings).invoices;
    }
    state.counters["invoices"] = double(invoices);
}

void ExportText(benchmark::State& state)
{
    RentDataset d(100);
    lease::RentExportSelection s;
    s.payYear = QStringLiteral("2024");
    const QString file = QDir(d.path).filePath("Husleie-2024.txt");
    qint64 rows = 0;
    for (auto _ : state)
        rows = lease::Eksporter_faktura_tekst(*d.layer, s, file).rows;
    state.counters["rows"] = double(rows);
}

void ExportWorkbook(benchmark::State& state)
{
    RentDataset d(50);
    lease::RentExportSelection s;
    s.payYear = QStringLiteral("2024");
    const QString file = QDir(d.path).filePath("Husleie-2024.xlsx");
    qint64 rows = 0;
    for (auto _ : state) {
        platform::WorkbookSession book(file);
        rows = lease::Eksporter_faktura_regneark(*d.layer, s, book).rows;
        book.write();
    }
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(ProduceAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
