// The merge files over 100,000 leases of 25,000 tenants, and the building rent sheet over 100,000
// buildings with 200,000 lease objects, against the bare keyed reads of the same rows.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/BuildingRent.h"
#include "reports/core/MergeFiles.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using namespace eira::data;
using namespace eira::reports;

namespace {

constexpr int kLeases = 100000;
constexpr int kTenants = 25000;
constexpr int kBuildings = 100000;

QString tenantNr(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString buildingNr(int i)
{
    return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
}

struct Dataset : eira::bench::BenchDataset {
    Dataset()
    {
        layer->beginRun({Tables::Postadresser, Tables::Leietakere, Tables::Leieavtale, Tables::Bygning,
                         Tables::Leieavtale_bygning});
        for (int i = 0; i < 100; ++i) {
            Record& p = layer->record(Tables::Postadresser);
            p.clear();
            p.set(P_A::POSTNUMMER, QStringLiteral("%1").arg(5000 + i));
            p.set(P_A::POSTSTED, QStringLiteral("STED %1").arg(i));
            layer->file(Tables::Postadresser).writeInsert(p, true);
        }
        for (int i = 0; i < kTenants; ++i) {
            Record& t = layer->record(Tables::Leietakere);
            t.clear();
            t.set(L_T::LEIETAKER_NR, tenantNr(i));
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1; avd").arg(i));
            t.set(L_T::KONTAKTPERSON, QStringLiteral("Kontakt %1").arg(i));
            t.set(L_T::ADRESSE1, QStringLiteral("Gate %1").arg(i));
            t.set(L_T::POSTNR, QStringLiteral("%1").arg(5000 + i % 100));
            t.set(L_T::EMAIL, QStringLiteral("post%1@example.no").arg(i));
            layer->file(Tables::Leietakere).writeInsert(t, true);
        }
        for (int i = 0; i < kLeases; ++i) {
            Record& a = layer->record(Tables::Leieavtale);
            a.clear();
            a.set(L_A::AAR, QStringLiteral("2024"));
            a.set(L_A::AVTALE_NR, i + 1);
            a.set(L_A::LEIETAKER_NR, tenantNr((i * 7) % kTenants));
            a.set(L_A::AVTALE_STATUS, QStringLiteral("Aktiv"));
            a.set(L_A::AVTALEDATO, 80000 + i % 1000);
            a.set(L_A::KAPITALKOSTNAD, 100000 + i);
            a.set(L_A::EIERS_FDV_KOSTNADER, 20000);
            a.set(L_A::INDEKS, 100.0);
            layer->file(Tables::Leieavtale).writeInsert(a, true);
        }
        for (int i = 0; i < kBuildings; ++i) {
            Record& b = layer->record(Tables::Bygning);
            b.clear();
            b.set(BYG::BYGNING_NR, buildingNr(i));
            b.set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            b.set(BYG::UTLEIBART_AREAL_BRUTTO, 1000.0);
            b.set(BYG::KAPITALKOSTNAD_M2, 500);
            b.set(BYG::KAPITALKOSTNAD_M2_INDEKS, 100.0);
            layer->file(Tables::Bygning).writeInsert(b, true);
            for (int part = 0; part < 2; ++part) {
                Record& o = layer->record(Tables::Leieavtale_bygning);
                o.clear();
                o.set(L_B::AAR, QStringLiteral("2024"));
                o.set(L_B::AVTALE_NR, (i * 2 + part) % kLeases + 1);
                o.set(L_B::BYGNING_NR, buildingNr(i));
                o.set(L_B::DEL, QString::number(part));
                o.set(L_B::LEIET_AREAL, 250.0);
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

void TenantMergeFile(benchmark::State& state)
{
    Dataset& d = dataset();
    MergeSelection s;
    for (auto _ : state) {
        const MergeFileOutcome out = writeTenantMergeFile(*d.layer, s, d.out.filePath("Flettefile.txt"));
        if (out.lines != kTenants)
            state.SkipWithError("not every tenant was written");
    }
}
BENCHMARK(TenantMergeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void AddressFile(benchmark::State& state)
{
    Dataset& d = dataset();
    MergeSelection s;
    for (auto _ : state) {
        const MergeFileOutcome out =
            writeAddressFile(*d.layer, s, u';', u'"', d.out.filePath("Adresser.txt"));
        if (out.lines != kLeases)
            state.SkipWithError("not every lease was written");
    }
}
BENCHMARK(AddressFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the sheet cannot do without: every building, lease object and lease read by its key.
void BareKeyedReads(benchmark::State& state)
{
    Dataset& d = dataset();
    for (auto _ : state) {
        RowSet buildings;
        buildings.key = BYG::BYGNING_KEY1;
        RowSet objects;
        objects.key = L_B::LEIEAVTALE_BYGNING_KEY1;
        RowSet leases;
        leases.key = L_A::LEIEAVTALE_KEY;
        // The same fields the sheet reads.
        const auto b = eira::bench::readValue(
            d.layer->file(Tables::Bygning)
                .rows(buildings,
                      {BYG::BYGNING_NR, BYG::BYGGNAVN, BYG::BRUTTOAREAL, BYG::UTLEIBART_AREAL_BRUTTO,
                       BYG::KAPITALKOSTNAD_M2, BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD_M2,
                       BYG::EIERS_FDV_KOSTNAD_M2_INDEKS}));
        const auto o = eira::bench::readValue(
            d.layer->file(Tables::Leieavtale_bygning)
                .rows(objects, {L_B::BYGNING_NR, L_B::AAR, L_B::AVTALE_NR, L_B::LEIET_AREAL}));
        const auto a = eira::bench::readValue(
            d.layer->file(Tables::Leieavtale)
                .rows(leases,
                      {L_A::AAR, L_A::AVTALE_NR, L_A::AVTALE_STATUS, L_A::AVTALEDATO, L_A::SLUTTDATO,
                       L_A::SLUTTDATO_AVTALE, L_A::KAPITALKOSTNAD, L_A::EIERS_FDV_KOSTNADER, L_A::INDEKS}));
        benchmark::DoNotOptimize(b.size() + o.size() + a.size());
    }
}
BENCHMARK(BareKeyedReads)->Unit(benchmark::kMillisecond)->Iterations(3);

void BuildingRentRows(benchmark::State& state)
{
    Dataset& d = dataset();
    BuildingRentSelection s;
    s.indeks = 110;
    for (auto _ : state) {
        const auto rows = buildingRentRows(*d.layer, s);
        if (rows.size() != size_t(kBuildings))
            state.SkipWithError("not every building was read");
    }
}
BENCHMARK(BuildingRentRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows, the sheet filled and the workbook written.
void BuildingRentWorkbook(benchmark::State& state)
{
    Dataset& d = dataset();
    BuildingRentSelection s;
    s.indeks = 110;
    for (auto _ : state) {
        eira::platform::WorkbookSession book(d.out.filePath("Bygninger.xlsx"));
        fillBuildingRentSheet(book, s, buildingRentRows(*d.layer, s));
        if (!book.write().ok)
            state.SkipWithError("the workbook was not written");
    }
}
BENCHMARK(BuildingRentWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
