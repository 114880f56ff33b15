// Speed of a list window over a large table: it must read pages, never the table. A page down and a
// locate against plain SQLite reading the same page through the same index.
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/ShellProcedureIds.h"
#include "tests/support/PostalCodeRows.h"
#include "ui/BrowseWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace eira;

namespace {

const int kRows = eira::bench::sized(1000000, 10000);

using test::postalCode;

struct Fixture {
    QTemporaryDir dir;
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};

    Fixture()
    {
        // Many rows share a place name, as in the postal register.
        test::addPostalCodes(context()->data(), kRows, 4999);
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
        s.procedure = shell::ids::BrowPostadresser;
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
        list->locate(postalCode(n));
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
BENCHMARK(PageDown)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(200));

// Paging through the list window as the user does, with the keys: each page up
// or down from the middle of the order reads pages as needed and releases
// those far from view, so the rows held stay bounded however far one goes.
void PageInList(benchmark::State& state, Qt::Key key)
{
    Fixture& f = fixture();
    auto* list = new ui::BrowseWindow(f.context(), f.desc());
    list->show();
    list->locate(postalCode(kRows / 2));
    int most = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list->table(), &press);
        // The release of far pages is queued behind the page read; it is part of the cost.
        QCoreApplication::sendPostedEvents(list->table());
        most = std::max(most, list->model().rowCount());
    }
    state.counters["rows held"] = list->model().rowCount();
    state.counters["most rows held"] = most;
    state.counters["rows per page"] = list->table()->rowsPerPage();
    delete list;
}
BENCHMARK_CAPTURE(PageInList, PageUp, Qt::Key_PageUp)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(eira::bench::iterations(2000));
BENCHMARK_CAPTURE(PageInList, PageDown, Qt::Key_PageDown)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(eira::bench::iterations(2000));

// The yardsticks of a page read and a locate: plain SQLite over the same file, one prepared statement
// each on the program's own index of the postal code (its key collation loaded, the key's condition on its
// rows written out), a page of the list's size, one column of each row touched.
struct Plain {
    eira::bench::PlainSqlite db;
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* at = nullptr;

    explicit Plain(const QString& database) : db(database)
    {
        const QString filter = db.filterOf("Postadresser__POSTADRESSE_KEY1");
        next = db.prepare(
            QStringLiteral("SELECT * FROM Postadresser WHERE POSTNUMMER COLLATE NO_NOCASE >= ?1 AND "
                           "(POSTNUMMER COLLATE NO_NOCASE > ?1 OR _rid > ?2) AND %1 "
                           "ORDER BY POSTNUMMER COLLATE NO_NOCASE, _rid LIMIT 50")
                .arg(filter),
            {"Postadresser__POSTADRESSE_KEY1"});
        at = db.prepare(
            QStringLiteral("SELECT * FROM Postadresser WHERE POSTNUMMER COLLATE NO_NOCASE >= ?1 AND %1 "
                           "ORDER BY POSTNUMMER COLLATE NO_NOCASE, _rid LIMIT 50")
                .arg(filter),
            {"Postadresser__POSTADRESSE_KEY1"});
    }
    ~Plain()
    {
        sqlite3_finalize(next);
        sqlite3_finalize(at);
    }
    // Steps through a page; the last row's key and row id are where the next one starts.
    int page(sqlite3_stmt* st, QByteArray& lastKey, qint64& lastRow)
    {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            lastRow = sqlite3_column_int64(st, 0);
            lastKey = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            n += sqlite3_column_bytes(st, 3);
        }
        sqlite3_reset(st);
        return n;
    }
};

void PlainNextPage(benchmark::State& state)
{
    Fixture& f = fixture();
    Plain plain(f.dir.filePath(QStringLiteral("eiravolding.db")));
    QByteArray key;
    qint64 row = 0;
    for (auto _ : state) {
        sqlite3_bind_text(plain.next, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(plain.next, 2, row);
        benchmark::DoNotOptimize(plain.page(plain.next, key, row));
    }
}
BENCHMARK(PlainNextPage)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(200));

void PlainLocate(benchmark::State& state)
{
    Fixture& f = fixture();
    Plain plain(f.dir.filePath(QStringLiteral("eiravolding.db")));
    QByteArray key;
    qint64 row = 0;
    int n = 0;
    for (auto _ : state) {
        const QByteArray code = postalCode(n).toUtf8();
        sqlite3_bind_text(plain.at, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(plain.page(plain.at, key, row));
        n = (n + 7919) % kRows;
    }
}
BENCHMARK(PlainLocate)->Unit(benchmark::kMillisecond);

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
