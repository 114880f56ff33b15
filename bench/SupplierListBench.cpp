// Speed of the supplier and contact lists over 100,000 rows each: the first page on opening, after a filter
// word and after a heading click (by name, by firm, by phone: fields that lead no key), against plain
// SQLite's ORDER BY … LIMIT of the same page over the same file, comparing as the keys compare and
// walking the program's own index where the program walks one.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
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
                      : eira::bench::sized(100000, 2000);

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

// The yardstick: the same first page read by plain SQLite over the same file, ORDER BY … LIMIT 50 over the
// rows of the list's key with the program's case-blind key collation, every column of each row copied. A
// heading that no index gives sorts the rows; the contacts by name walk the name's index, as the program
// does, and by firm the index of firm and name; a filter word is looked for in every text field of the
// row, walking the list's key.
void PlainOrderByLimit(benchmark::State& state)
{
    eira::bench::PlainSqlite db(dataset().database());
    const QString suppliers = db.filterOf("Leverand__LEVER_KEY1");
    const QString contacts = db.filterOf("Forbind__FORBINDELSESE_KEY");
    // Left to itself SQLite would walk the key's index for its condition and look every row up from it;
    // the table walked reads the same rows many times faster.
    const auto sorted = [&](const char* table, const QString& rows, const char* order) {
        return db.prepare(QStringLiteral("SELECT * FROM %1 NOT INDEXED WHERE %2 ORDER BY %3 LIMIT 50")
                              .arg(QLatin1String(table), rows, QLatin1String(order)));
    };
    const auto filtered = [&](const char* table, data::TableRef ref, const QString& rows, const char* order,
                              const char* index) {
        return db.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 AND instr(%3, 'VESTBY') > 0 ORDER BY %4 "
                                         "LIMIT 50")
                              .arg(QLatin1String(table), rows, eira::bench::PlainSqlite::textImage(ref),
                                   QLatin1String(order)),
                          {index});
    };
    sqlite3_stmt* select = nullptr;
    switch (state.range(0)) {
    case 0:
        select = sorted("Leverand", suppliers, "NAVN COLLATE NO_NOCASE, LEVER_NR COLLATE NO_NOCASE, _rid");
        break;
    case 1:
        select = sorted("Leverand", suppliers, "TELEFON COLLATE NO_NOCASE, _rid");
        break;
    case 2:
        select = db.prepare(QStringLiteral("SELECT * FROM Forbind WHERE %1 ORDER BY NAVN COLLATE NO_NOCASE, "
                                           "FIRMA COLLATE NO_NOCASE, _rid LIMIT 50")
                                .arg(contacts),
                            {"Forbind__FORBINDELSESE_KEY"});
        break;
    case 3:
        // The firm's index gives this order, and holds every row with a name.
        select = db.prepare(QStringLiteral("SELECT * FROM Forbind WHERE %1 ORDER BY FIRMA COLLATE NO_NOCASE, "
                                           "NAVN COLLATE NO_NOCASE, _rid LIMIT 50")
                                .arg(contacts),
                            {"Forbind__FORBINDELSESE_KEY2"});
        break;
    case 4:
        select = sorted("Forbind", contacts, "TELEFON COLLATE NO_NOCASE, _rid");
        break;
    case 5:
        select = filtered("Leverand", Tables::Lever, suppliers, "LEVER_NR COLLATE NO_NOCASE, _rid",
                          "Leverand__LEVER_KEY1");
        break;
    default:
        select = filtered("Forbind", Tables::Forbindelser, contacts, "NAVN COLLATE NO_NOCASE, _rid",
                          "Forbind__FORBINDELSESE_KEY");
        break;
    }
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = eira::bench::PlainSqlite::copyRows(select));
    state.counters["rows"] = rows;
    sqlite3_finalize(select);
}
// 0-1 suppliers by name and by phone, 2-4 contacts by name, by firm and by phone, 5-6 the filter word in
// the suppliers and in the contacts.
BENCHMARK(PlainOrderByLimit)->DenseRange(0, 6)->ArgName("query")->Unit(benchmark::kMillisecond);

} // namespace
