// Speed of the buildings register window over a large dataset: 100,000
// buildings with 1,000,000 rooms, every second building with a comment that
// names the rare word (which the list's free text does not look in). Opening
// the window, a filter word typed and the first page shown with the three area
// totals over the whole filtered range, and the rooms tab of a building of
// 10,000 rooms with its let-state icons and totals; the filter step against the
// same work as plain SQLite statements over the same file, walking the
// program's own indexes with its key collations.
#include "bench/BenchRead.h"
#include "bench/KeptDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/RowSet.h"
#include "platform/core/ScriptedMessageBox.h"
#include "property/BuildingsWindow.h"
#include "shell/Globals.h"
#include "tests/support/AllRights.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/Sheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace eira;

namespace {

const int kBuildings = eira::bench::sized(100000, 1000);
const int kBigRooms = eira::bench::sized(10000, 500);
const int kRooms = eira::bench::sized(1000000, 10000);
const QString kBig = QStringLiteral("    BIG");
const char* const kWord = "fjellveien"; // in the address of one building in a hundred

QString buildingNr(int i)
{
    return QString::number(i).rightJustified(9);
}

// The dataset is written afresh into a temporary directory, or kept in the
// benchmark's own folder under EIRA_BENCH_DIR and written there only once.
// Opened by a user who may do everything, as the shell's user is.
struct Dataset : bench::KeptDataset {
    test::AllRights rights;

    // Kept apart from the rows of the benchmark's earlier version, which had no comments.
    Dataset() : KeptDataset(QStringLiteral("buildings-list-commented"))
    {
        if (QFile::exists(database()) &&
            eira::bench::readValue(context()->data().file(Tables::Rom).count(ROM::ROM_KEY1)) == kRooms)
            return;
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Bygning, Tables::Rom, Tables::Leieavtale, Tables::Leieavtale_rom});
        data::FileManager& byg = l.file(Tables::Bygning);
        data::FileManager& rom = l.file(Tables::Rom);
        const auto addBuilding = [&](const QString& nr, int i) {
            byg.record().clear();
            byg.record().set(BYG::BYGNING_NR, nr);
            byg.record().set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            byg.record().set(BYG::ADRESSE1, i % 100 == 0 ? QStringLiteral("Fjellveien %1").arg(i % 97)
                                                         : QStringLiteral("Storgata %1").arg(i % 997));
            byg.record().set(BYG::EIERFORHOLD, i % 3 ? QStringLiteral("Eid") : QStringLiteral("Leid"));
            if (i % 2)
                byg.record().set(BYG::KOMMENTAR, QStringLiteral("Befart sammen med naboen i Fjellveien"));
            byg.record().set(BYG::BRUTTOAREAL, 100.0 + i % 50);
            byg.record().set(BYG::BRK_AREAL, 90.0 + i % 40);
            byg.record().set(BYG::OPPVARMET_AREAL, 80.0 + i % 30);
            byg.writeInsert(byg.record(), true);
        };
        const auto addRoom = [&](const QString& nr, int i) {
            rom.record().clear();
            rom.record().set(ROM::BYGNING_NR, nr);
            rom.record().set(ROM::ROM_NR, QString::number(i).rightJustified(5, QLatin1Char('0')));
            rom.record().set(ROM::ROMNAVN, QStringLiteral("Rom %1").arg(i));
            rom.record().set(ROM::BRUTTO_AREAL, 12.0 + i % 7);
            rom.record().set(ROM::NETTO_AREAL, 10.0 + i % 5);
            rom.record().set(ROM::IKKE_UTLEIBART, i % 17 == 0 ? 1 : 0);
            rom.record().set(ROM::OPPVARMET_AREAL, i % 2);
            rom.writeInsert(rom.record(), true);
        };
        int rooms = 0;
        for (int i = 1; i < kBuildings; ++i) {
            addBuilding(buildingNr(i), i);
            const int here =
                (kRooms - kBigRooms) / (kBuildings - 1) + (i <= (kRooms - kBigRooms) % (kBuildings - 1));
            for (int r = 0; r < here; ++r, ++rooms)
                addRoom(buildingNr(i), r);
        }
        addBuilding(kBig, 0);
        for (int r = 0; r < kBigRooms; ++r, ++rooms)
            addRoom(kBig, r);
        // The big building's rooms let through 500 leases, up to three leases a room.
        data::FileManager& la = l.file(Tables::Leieavtale);
        data::FileManager& lr = l.file(Tables::Leieavtale_rom);
        for (int n = 1; n <= 500; ++n) {
            la.record().clear();
            la.record().set(L_A::AAR, QStringLiteral("2024"));
            la.record().set(L_A::AVTALE_NR, n);
            la.record().set(L_A::AVTALE_STATUS,
                            n % 5 ? QStringLiteral("Løpende") : QStringLiteral("Avsluttet"));
            la.writeInsert(la.record(), true);
        }
        for (int r = 0; r < kBigRooms; ++r)
            for (int k = 0; k < r % 4; ++k) {
                lr.record().clear();
                lr.record().set(L_R::AAR, QStringLiteral("2024"));
                lr.record().set(L_R::AVTALE_NR, 1 + (r * 3 + k) % 500);
                lr.record().set(L_R::BYGNING_NR, kBig);
                lr.record().set(L_R::ROM_NR, QString::number(r).rightJustified(5, QLatin1Char('0')));
                lr.record().set(L_R::DEL, QString::number(k));
                lr.record().set(L_R::LEIETAKERS_ANDEL, 30.0);
                lr.writeInsert(lr.record(), true);
            }
        if (!l.endRun(true) || rooms != kRooms)
            qFatal("the dataset was not written");
    }
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

void typeFilter(property::BuildingsWindow* w, const QString& word)
{
    w->buildings()->filterEdit()->setText(word);
    emit w->buildings()->filterEdit()->returnPressed();
}

void OpenTheWindow(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    for (auto _ : state) {
        auto* w = new property::BuildingsWindow(d.context());
        benchmark::DoNotOptimize(w->buildings()->model().rowCount());
        benchmark::DoNotOptimize(w->areaValue()->text());
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenTheWindow)->Unit(benchmark::kMillisecond);

// A filter word accepted: the first page of the buildings that hold it and the
// three totals over all of them (the other tabs follow the first building). The
// rare word is in one building in a hundred; the common one in nearly all, so
// that the stored text index narrows nothing and the filter reads the rows it names.
void TypeAFilterWord(benchmark::State& state, const char* word)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto* w = new property::BuildingsWindow(d.context());
    int n = 0;
    for (auto _ : state) {
        typeFilter(w, n++ % 2 ? QString::fromLatin1(word) : QString::fromLatin1(word).toUpper());
        benchmark::DoNotOptimize(w->buildings()->model().rowCount());
    }
    state.counters["rows shown"] = w->buildings()->model().rowCount();
    state.counters["total"] = w->areaValue()->text().remove(QRegularExpression("[^0-9]")).toDouble() / 10;
    delete w;
}
BENCHMARK_CAPTURE(TypeAFilterWord, RareWord, kWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeAFilterWord, CommonWord, "storgata")->Unit(benchmark::kMillisecond);

// Two common words in turn, so that no step finds the search of the step before it to reuse.
void TypeCommonWordsInTurn(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto* w = new property::BuildingsWindow(d.context());
    int n = 0;
    for (auto _ : state) {
        typeFilter(w, n++ % 2 ? QStringLiteral("storgata") : QStringLiteral("storgat"));
        benchmark::DoNotOptimize(w->buildings()->model().rowCount());
    }
    state.counters["rows shown"] = w->buildings()->model().rowCount();
    delete w;
}
BENCHMARK(TypeCommonWordsInTurn)->Unit(benchmark::kMillisecond);

// The same filter step on the buildings list alone, without the tabs that follow its first row: the word
// looked for in the buildings' fields, as the list's free text looks for it.
void FilterTheListOnly(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto* w = new property::BuildingsWindow(d.context());
    ui::BrowseWindow* list = w->buildings();
    data::FileManager& file = w->context().data().file(Tables::Bygning);
    int n = 0;
    for (auto _ : state) {
        data::RowSet narrowing;
        narrowing.holding = std::make_shared<const data::HeldText>(
            data::HeldText{n++ % 2 ? QString::fromLatin1(kWord) : QString::fromLatin1(kWord).toUpper()});
        list->model().setNarrowing(std::move(narrowing));
        list->model().reload();
        benchmark::DoNotOptimize(
            file.sums(list->rowsRead(), {{BYG::BRUTTOAREAL}, {BYG::BRK_AREAL}, {BYG::OPPVARMET_AREAL}}));
    }
    delete w;
}
BENCHMARK(FilterTheListOnly)->Unit(benchmark::kMillisecond);

// The yardstick of the list's filter step: the first 50 buildings in number order whose fields hold the
// word and the three sums over all of them, as two plain statements over the same file with the program's
// key collations. The page walks the key's index and tests each row against the rows' stored text index of
// their fields, as the program's page does; the sums join the index's rows to the table's. Every column of
// the page copied.
void PlainFilterStatements(benchmark::State& state, const char* word)
{
    Dataset& d = dataset();
    eira::bench::PlainSqlite db(d.database());
    const QString key = db.filterOf("Bygning__BYGNING_KEY1");
    sqlite3_stmt* rows = db.prepare(
        QStringLiteral(
            "SELECT * FROM Bygning WHERE %1 AND +_rid IN (SELECT rowid FROM Bygning__fritekst WHERE "
            "Bygning__fritekst MATCH ?1) ORDER BY BYGNING_NR COLLATE NO_NOCASE, _rid LIMIT 50")
            .arg(key),
        {"Bygning__BYGNING_KEY1"});
    sqlite3_stmt* totals = db.prepare(
        QStringLiteral(
            "SELECT total(BRUTTOAREAL), total(BRK_AREAL), total(OPPVARMET_AREAL) FROM Bygning__fritekst "
            "JOIN Bygning ON _rid = Bygning__fritekst.rowid WHERE Bygning__fritekst MATCH ?1 AND %1")
            .arg(key));
    eira::bench::PlainSqlite::bindFieldsPhrase({rows, totals}, word);
    int shown = 0;
    for (auto _ : state) {
        shown = eira::bench::PlainSqlite::copyRows(rows);
        if (sqlite3_step(totals) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(totals, 0));
        sqlite3_reset(totals);
    }
    state.counters["rows shown"] = shown;
    sqlite3_finalize(rows);
    sqlite3_finalize(totals);
}
BENCHMARK_CAPTURE(PlainFilterStatements, RareWord, kWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainFilterStatements, CommonWord, "storgata")->Unit(benchmark::kMillisecond);

// The rooms tab shown while the building of 10,000 rooms becomes the selected
// one: its rooms listed with their let shares and icons, and the room totals.
void RoomsOfABigBuilding(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto* w = new property::BuildingsWindow(d.context());
    for (int i = 0; i < w->sheet()->count(); ++i)
        if (w->sheet()->tabText(i) == u"Rom")
            w->sheet()->setCurrentIndex(i);
    ui::BrowseWindow* rooms = w->list(QStringLiteral("Rom"));
    for (auto _ : state) {
        state.PauseTiming();
        w->buildings()->locate(buildingNr(1)); // another building first
        state.ResumeTiming();
        w->buildings()->locate(kBig);
        // The icons of the rows a page shows.
        for (int r = 0; r < std::min(rooms->model().rowCount(), 40); ++r)
            for (int c = 6; c < 9; ++c)
                benchmark::DoNotOptimize(rooms->model().index(r, c).data(Qt::DecorationRole));
    }
    state.counters["rooms"] =
        w->shown(QStringLiteral("Antall rom:")).remove(QRegularExpression("[^0-9]")).toDouble();
    delete w;
}
BENCHMARK(RoomsOfABigBuilding)->Unit(benchmark::kMillisecond);

} // namespace
