// Speed of a list window over a large table: it must read pages, never the table.
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "ui/BrowseWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace eira;

namespace {

constexpr int kRows = 1000000;

// Four-character codes over digits and letters, so that a million of them fit the key.
QString code(int n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString s(4, QLatin1Char('0'));
    for (int i = 3; i >= 0; --i, n /= 36)
        s[i] = QLatin1Char(digits[n % 36]);
    return s;
}

struct Fixture {
    QTemporaryDir dir;
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};

    Fixture()
    {
        auto c = context();
        data::FileManager& pa = c->data().file(Tables::Postadresser);
        c->data().beginRun({Tables::Postadresser});
        for (int i = 0; i < kRows; ++i) {
            pa.record().clear();
            pa.record().set(P_A::POSTNUMMER, code(i));
            pa.record().set(P_A::POSTSTED, QStringLiteral("STED %1").arg(i % 4999));
            pa.writeInsert(pa.record(), true);
        }
        c->data().endRun(true);
    }

    std::shared_ptr<ui::Context> context()
    {
        auto c = ui::Context::create();
        c->data().Sett_filnavn({dir.path(), dir.path(), dir.path(), dir.path(), dir.path()});
        return c;
    }

    ui::BrowseSpec desc()
    {
        ui::BrowseSpec s;
        s.procedure = "BrowPostadresser";
        s.table = Tables::Postadresser;
        s.orders = {{"Nummer", P_A::POSTADRESSE_KEY1}, {"Navn", P_A::POSTADRESSE_KEY2}};
        s.columns = {{P_A::POSTNUMMER, "Postnummer", "@s4", 44}, {P_A::POSTSTED, "Poststed", "@s30", 80}};
        s.inPlace = true;
        return s;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void OpenListAndShowFirstPage(benchmark::State& state)
{
    Fixture& f = fixture();
    auto c = f.context();
    for (auto _ : state) {
        auto* list = new ui::BrowseWindow(c, f.desc());
        benchmark::DoNotOptimize(list->model().rowCount());
        delete list;
    }
}
BENCHMARK(OpenListAndShowFirstPage)->Unit(benchmark::kMillisecond);

void LocateWithTheLocator(benchmark::State& state)
{
    Fixture& f = fixture();
    auto* list = new ui::BrowseWindow(f.context(), f.desc());
    int n = 0;
    for (auto _ : state) {
        list->locate(code(n));
        n = (n + 7919) % kRows;
    }
    state.counters["rows held"] = list->model().rowCount();
    delete list;
}
BENCHMARK(LocateWithTheLocator)->Unit(benchmark::kMillisecond);

void PageDown(benchmark::State& state)
{
    Fixture& f = fixture();
    auto* list = new ui::BrowseWindow(f.context(), f.desc());
    for (auto _ : state) {
        if (!list->model().canFetchMore({})) {
            state.PauseTiming();
            list->refresh();
            state.ResumeTiming();
        }
        list->model().fetchMore({});
    }
    state.counters["rows held"] = list->model().rowCount();
    delete list;
}
BENCHMARK(PageDown)->Unit(benchmark::kMillisecond)->Iterations(200);

void OpenByPlaceName(benchmark::State& state)
{
    Fixture& f = fixture();
    auto* list = new ui::BrowseWindow(f.context(), f.desc());
    for (auto _ : state) {
        list->tabs()->setCurrentIndex(1);
        list->tabs()->setCurrentIndex(0);
    }
    delete list;
}
BENCHMARK(OpenByPlaceName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
