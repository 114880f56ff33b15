// The rent instalment list over 1,000,000 instalments (10,000 leases, ten payment years of ten instalments):
// the first page of a year, of one chosen lease (of the year), and of a year filtered by a word that one
// instalment in a thousand holds. No yardstick: each page is timed alone, as what a user waits for.
#include "bench/BenchRead.h"
#include "bench/KeptDataset.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/Husleier.h"
#include "platform/core/DayNumber.h"
#include "shell/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QLineEdit>

using namespace eira;

namespace {

// Builds a kept dataset of leases and their instalments once, then times refreshes of the rent
// list window over it. The first openList call constructs the dataset before a timed loop starts,
// and each case then steers the list through the shared shell globals or the filter box. Because
// those globals outlive a case, openList sets them again each time, and each case closes its
// windows at the end.
const int kLeases = eira::bench::sized(10000, 200);
constexpr int kYears = 10;
constexpr int kPerYear = 10;
const char* const kWord = "tilleggsleie";

struct Dataset : bench::KeptDataset {
    Dataset() : KeptDataset(QStringLiteral("rent-list"))
    {
        // A kept file is reused only when its instalment count matches the current sizes, so
        // changing a size constant leads to a new write. The count alone is compared: different
        // field values with the same total go unnoticed.
        if (QFile::exists(database()) &&
            eira::bench::readValue(context()->data().file(Tables::Husleie).count(H_L::HUSLEIE_KEY)) ==
                qint64(kLeases) * kYears * kPerYear)
            return;
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Husleie, Tables::Leieavtale, Tables::Leietakere});
        data::FileManager& leases = l.file(Tables::Leieavtale);
        data::FileManager& rents = l.file(Tables::Husleie);
        qint64 n = 0;
        for (int nr = 1; nr <= kLeases; ++nr) {
            data::Record a(leases.table());
            a.set(L_A::AAR, QStringLiteral("2015"));
            a.set(L_A::AVTALE_NR, nr);
            // Tenants repeat after 1000 leases: leases 7 and 1007 both get T7.
            a.set(L_A::LEIETAKER_NR, QStringLiteral("T%1").arg(nr % 1000));
            leases.writeInsert(a, true);
            for (int y = 0; y < kYears; ++y)
                for (int k = 0; k < kPerYear; ++k) {
                    data::Record h(rents.table());
                    h.set(H_L::AAR, QStringLiteral("2015"));
                    h.set(H_L::AVTALE_NR, nr);
                    h.set(H_L::LEIETAKER_NR, QStringLiteral("T%1").arg(nr % 1000));
                    h.set(H_L::BETALINGSAAR, QString::number(2015 + y));
                    // The month is k + 1, so kPerYear must stay at 12 or below for the date to be
                    // valid.
                    h.set(H_L::BETALINGSDATO, platform::dayNumber(QDate(2015 + y, k + 1, 1)));
                    // n runs across all leases, 100 instalments to each, so the word lands on the
                    // last instalment of every tenth lease. The first is n = 1000: lease 10, y =
                    // 9, k = 9, hence payment year 2024 and "Tilleggsleie 10".
                    h.set(H_L::PERIODE, ++n % 1000 == 0 ? QStringLiteral("Tilleggsleie %1").arg(k + 1)
                                                        : QStringLiteral("Termin %1").arg(k + 1));
                    h.set(H_L::INDEKS, 100.0 + y);
                    h.set(H_L::KAPITALKOSTNAD, 8000 + nr % 100);
                    rents.writeInsert(h, true);
                }
        }
        if (!l.endRun(true))
            qFatal("the dataset was not written");
    }
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

ui::BrowseWindow* openList()
{
    bench::resetLeaseFilters();
    // 2024 is the last payment year written (2015 + 9) and the one holding the filter word's rows.
    shell::glo().Aar = QStringLiteral("2024");
    ui::call(dataset().context(), lease::BrowHusleier, ui::NoRequest);
    test::settle();
    return test::shownWindow<ui::BrowseWindow>(QStringLiteral("BrowHusleier"));
}

void RentListYear(benchmark::State& state)
{
    ui::BrowseWindow* list = openList();
    bool other = false;
    for (auto _ : state) {
        // The year alternates so that successive refreshes ask for different rows.
        shell::glo().Aar = other ? QStringLiteral("2023") : QStringLiteral("2024");
        other = !other;
        list->refresh();
        benchmark::DoNotOptimize(list->model().rowCount());
    }
    state.counters["rows shown"] = list->model().rowCount();
    test::closeWindowsLeftOpen();
}
BENCHMARK(RentListYear)->Unit(benchmark::kMillisecond);

void RentListChosenLease(benchmark::State& state)
{
    ui::BrowseWindow* list = openList();
    shell::glo().Avtale_aar = QStringLiteral("2015");
    int nr = 1;
    for (auto _ : state) {
        shell::glo().Avtale_nr = nr;
        // The result stays within 1 to kLeases. With 10,000 leases, 1 gives 5000 % 10000 + 1 =
        // 5001, and 5001 gives 1 again.
        nr = (nr + 4999) % kLeases + 1;
        list->refresh();
        benchmark::DoNotOptimize(list->model().rowCount());
    }
    state.counters["rows shown"] = list->model().rowCount();
    test::closeWindowsLeftOpen();
}
BENCHMARK(RentListChosenLease)->Unit(benchmark::kMillisecond);

void RentListFilterWord(benchmark::State& state)
{
    ui::BrowseWindow* list = openList();
    bool upper = false;
    for (auto _ : state) {
        // Switching case changes the text on each pass while the word sought stays the same.
        list->filterEdit()->setText(upper ? QString::fromLatin1(kWord).toUpper()
                                          : QString::fromLatin1(kWord));
        upper = !upper;
        // setText does not emit returnPressed, so the signal is raised by hand.
        emit list->filterEdit()->returnPressed();
        benchmark::DoNotOptimize(list->model().rowCount());
    }
    state.counters["rows shown"] = list->model().rowCount();
    // Checked after the loop, so reading the rows back adds nothing to the time.
    int holding = 0;
    for (int r = 0; r < list->model().rowCount(); ++r)
        holding +=
            list->model().recordAt(r).text(H_L::PERIODE).contains(QLatin1String(kWord), Qt::CaseInsensitive);
    if (holding != list->model().rowCount())
        state.SkipWithError("a row shown does not hold the word");
    test::closeWindowsLeftOpen();
}
BENCHMARK(RentListFilterWord)->Unit(benchmark::kMillisecond);

} // namespace
