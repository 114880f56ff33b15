// Speed of the supplier and contact lists over 100,000 rows each: the first page on opening, after a filter
// word and after a heading click (by name, by firm, by phone: fields that lead no key), against plain
// SQLite's ORDER BY … LIMIT of the same page over the same file.
#include "bench/BenchDataset.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/HeadingSort.h"

#include <benchmark/benchmark.h>

#include <QHeaderView>

#include <sqlite3.h>

#include <random>

using namespace eira;

namespace {

const int kRows = qEnvironmentVariableIntValue("EIRA_BENCH_ROWS") > 0
                      ? qEnvironmentVariableIntValue("EIRA_BENCH_ROWS")
                      : 100000;

const char* const kPlaces[] = {"Oslo", "Bergen", "Trondheim", "Vestby", "Ålesund", "Bodø", "Tromsø", "Molde"};
const char* const kKinds[] = {"Rør", "Bygg", "Maling", "Elektro", "Vakt", "Renhold", "Tak", "Heis"};

// 100,000 suppliers and 100,000 contacts, their names drawn so that many repeat, added in no order of
// any field.
struct Dataset : bench::BenchDataset {
    Dataset()
    {
        std::mt19937 random(35);
        data::DataLayer& l = *layer;
        if (!l.beginRun({Tables::Lever, Tables::Forbindelser}))
            qFatal("the run did not begin");
        data::FileManager& suppliers = l.file(Tables::Lever);
        data::FileManager& contacts = l.file(Tables::Forbindelser);
        for (int i = 0; i < kRows; ++i) {
            const QString place = QString::fromUtf8(kPlaces[random() % 8]);
            const QString firm = QStringLiteral("%1 %2 %3")
                                     .arg(QString::fromUtf8(kKinds[random() % 8]), place)
                                     .arg(random() % 5000);
            const QString phone = QString::number(20000000 + random() % 80000000);
            data::Record& s = suppliers.record();
            s.clear();
            s.set(LEV::LEVER_NR, QString::number(900000000 + (i * 7919) % kRows));
            s.set(LEV::NAVN, firm);
            s.set(LEV::ADRESSE, QStringLiteral("%1gata %2").arg(place).arg(random() % 200));
            s.set(LEV::POSTNR, QStringLiteral("%1").arg(random() % 9999, 4, 10, QLatin1Char('0')));
            s.set(LEV::TELEFON, phone);
            s.set(LEV::EMAIL, QStringLiteral("post%1@firma.no").arg(i));
            suppliers.writeInsert(s, true);
            data::Record& c = contacts.record();
            c.clear();
            c.set(FRB::NAVN, QStringLiteral("Person %1").arg((i * 104729) % kRows));
            c.set(FRB::FIRMA, firm);
            c.set(FRB::TELEFON, phone);
            c.set(FRB::FUNKSJON, QStringLiteral("Leder"));
            contacts.writeInsert(c, true);
        }
        l.endRun(true);
    }

    std::shared_ptr<ui::Context> context()
    {
        auto c = ui::Context::create();
        c->data().Sett_filnavn({dir.path(), dir.path(), dir.path(), dir.path(), dir.path()});
        return c;
    }
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

ui::BrowseSpec supplierList()
{
    ui::BrowseSpec s;
    s.procedure = fdv::ids::BrowLeverand;
    s.table = Tables::Lever;
    s.orders = {{QString(), LEV::LEVER_KEY1}};
    s.columns = {ui::shown(LEV::LEVER_NR, "Lever nr"), ui::shown(LEV::NAVN, "Navn"),
                 ui::shown(LEV::ADRESSE, "Adresse"),   ui::shown(LEV::POSTNR, "Postnr"),
                 ui::shown(LEV::TELEFON, "Telefon"),   ui::shown(LEV::EMAIL, "Email")};
    return s;
}

ui::BrowseSpec contactList()
{
    ui::BrowseSpec s;
    s.procedure = fdv::ids::BrowForbindelser;
    s.table = Tables::Forbindelser;
    s.orders = {{QString(), FRB::FORBINDELSESE_KEY}};
    s.columns = {ui::shown(FRB::NAVN, "Navn").withLower(FRB::FUNKSJON),
                 ui::shown(FRB::FIRMA, "Firma/virksomhet").withLower(FRB::AVDELING),
                 ui::shown(FRB::TELEFON, "Telefon").withLower(FRB::MOBILTELEFON)};
    return s;
}

// A list as its window makes it, with the headings the window sorts by.
ui::BrowseWindow* openList(bool contacts)
{
    auto* list = new ui::BrowseWindow(dataset().context(), contacts ? contactList() : supplierList());
    if (contacts)
        ui::sortByHeadings(list, {{0, {{FRB::NAVN}, {FRB::FIRMA}}}, {1, {{FRB::FIRMA}, {FRB::NAVN}}}});
    else
        ui::sortByHeadings(list, {{0, {{LEV::LEVER_NR}}}, {1, {{LEV::NAVN}, {LEV::LEVER_NR}}}});
    return list;
}

// The list's first page on opening.
void Open(benchmark::State& state)
{
    const bool contacts = state.range(0) != 0;
    dataset();
    for (auto _ : state) {
        ui::BrowseWindow* list = openList(contacts);
        benchmark::DoNotOptimize(list->model().rowCount());
        delete list;
    }
}
BENCHMARK(Open)->Arg(0)->Arg(1)->ArgName("contacts")->Unit(benchmark::kMillisecond);

// The first page after a filter word is accepted.
void FilterWord(benchmark::State& state)
{
    const bool contacts = state.range(0) != 0;
    ui::BrowseWindow* list = openList(contacts);
    for (auto _ : state) {
        list->model().setContains(QStringLiteral("vestby"));
        list->model().reload();
        benchmark::DoNotOptimize(list->model().rowCount());
    }
    state.counters["rows"] = list->model().rowCount();
    delete list;
}
BENCHMARK(FilterWord)->Arg(0)->Arg(1)->ArgName("contacts")->Unit(benchmark::kMillisecond);

// The first page after a click on a heading (twice: the order and its reverse).
void HeadingClick(benchmark::State& state)
{
    const bool contacts = state.range(0) != 0;
    const int column = int(state.range(1));
    ui::BrowseWindow* list = openList(contacts);
    QHeaderView* header = list->table()->horizontalHeader();
    for (auto _ : state) {
        emit header->sectionClicked(column);
        benchmark::DoNotOptimize(list->model().rowCount());
    }
    delete list;
}
// Suppliers by name (then number) and by phone; contacts by name (then firm), by firm (then name) and by
// phone.
BENCHMARK(HeadingClick)
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->ArgNames({"contacts", "column"})
    ->Unit(benchmark::kMillisecond);

// The yardstick: the same first page read by plain SQLite, ORDER BY … LIMIT 50 with its own case-blind
// collation, on the same file.
void PlainOrderByLimit(benchmark::State& state)
{
    static const char* const statements[] = {
        "SELECT * FROM Leverand ORDER BY NAVN COLLATE NOCASE, LEVER_NR COLLATE NOCASE, rowid LIMIT 50",
        "SELECT * FROM Leverand ORDER BY TELEFON COLLATE NOCASE, rowid LIMIT 50",
        "SELECT * FROM Forbind ORDER BY NAVN COLLATE NOCASE, FIRMA COLLATE NOCASE, rowid LIMIT 50",
        "SELECT * FROM Forbind ORDER BY FIRMA COLLATE NOCASE, NAVN COLLATE NOCASE, rowid LIMIT 50",
        "SELECT * FROM Forbind ORDER BY TELEFON COLLATE NOCASE, rowid LIMIT 50",
        "SELECT * FROM Leverand WHERE upper(NAVN || ADRESSE || EMAIL) LIKE '%VESTBY%' ORDER BY LEVER_NR "
        "LIMIT "
        "50",
    };
    const char* statement = statements[state.range(0)];
    sqlite3* db = nullptr;
    sqlite3_open_v2(dataset().database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &select, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    for (auto _ : state) {
        int rows = 0;
        while (select && sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(select);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}
BENCHMARK(PlainOrderByLimit)->DenseRange(0, 5)->ArgName("query")->Unit(benchmark::kMillisecond);

} // namespace
