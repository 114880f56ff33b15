// Memory of a list scrolled from its first row to its last, a page at a time: the tenant register over
// 100,000 and 1,000,000 tenants. A list holds a stretch of its order, never the table, so what it adds
// while it scrolls must not grow with the rows it has passed. Each case reports the growth of the
// process's resident memory over what it held when its window stood open, at its highest while that case
// scrolled (sampled as it goes), against the same scroll of a plain QTableView over the same rows, read
// a page at a time through the same index by plain SQLite statements. Run each case in a process of its
// own (--benchmark_filter=ScrollTheTenantList/100000/ and so on, the datasets kept under EIRA_BENCH_DIR):
// memory freed by writing a dataset or by an earlier case stays with the process and would hide growth.
// Both sides read through a page cache of the same size, which a million rows fill to its limit.
#include "bench/BenchRead.h"
#include "bench/KeptDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/Tenants.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/Sheet.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

using namespace eira;

namespace {

constexpr int kPage = 50;
const QSize kWindowSize(1000, 700);

QString tenantNr(int i)
{
    return QStringLiteral("T%1").arg(i, 7, 10, QLatin1Char('0'));
}

// The tenants written by one statement in one transaction, or kept under EIRA_BENCH_DIR in a folder for
// their count. The program makes the table (its indexes, its text index and the triggers that keep it);
// the rows go in as the statement makes them, through those triggers, a million in seconds.
struct Dataset : bench::KeptDataset {
    explicit Dataset(int tenants) : KeptDataset(QStringLiteral("list-memory-%1").arg(tenants))
    {
        {
            auto c = context();
            if (bench::readValue(c->data().file(Tables::Leietakere).count(L_T::LEIETAKER_KEY)) == tenants)
                return;
        }
        written = true;
        bench::PlainSqlite db(database());
        db.exec("BEGIN IMMEDIATE");
        db.exec("DELETE FROM Leietakere");
        bench::PlainStatement fill = db.prepare(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
            "INSERT INTO Leietakere (LEIETAKER_NR, NAVN, ADRESSE1, ADRESSE2, TELEFON, EMAIL, MVAPLIKTIG) "
            "SELECT printf('T%07d', i), printf('Leietaker %d AS', i), printf('Storgata %d', i % 997), "
            "printf('%04d Oslo', i % 9000), printf('22 %06d', i), printf('post%d@leietaker.no', i), "
            "(i % 3 = 0) FROM n");
        sqlite3_bind_int(fill, 1, tenants);
        bench::stepped(fill);
        db.exec("COMMIT");
    }

    bool written = false; // by this process
};

Dataset& dataset(int tenants)
{
    static std::map<int, std::unique_ptr<Dataset>> made;
    std::unique_ptr<Dataset>& d = made[tenants];
    if (!d)
        d = std::make_unique<Dataset>(tenants);
    return *d;
}

// The process's resident memory now, in bytes.
qint64 resident()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, residentPages = 0;
    statm >> pages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}

// PageDown in the view until it stands on its last row, the event loop run after each as after a key of
// the user's (the rows painted, the rows far from view released). Gives the highest resident memory seen
// over `before`, and counts the pages.
qint64 scrollToTheEnd(QAbstractItemView* view, const std::function<bool()>& atLastRow, qint64 before,
                      int& pages)
{
    qint64 peak = before;
    pages = 0;
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    while (!atLastRow()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QCoreApplication::processEvents();
        if (++pages % 64 == 0)
            peak = std::max(peak, resident());
    }
    test::settle();
    return std::max(peak, resident()) - before;
}

// A case measures only in a process of its own on a dataset written before: the memory a write or an
// earlier case freed stays with the process, and the scroll would take it again unseen (a million rows
// written here left a growth of a few kilobytes). Refused with the reason, so that no figure stands.
bool measurable(benchmark::State& state, const Dataset& d)
{
    // A smoke run's figures mean nothing: it scrolls to the end all the same.
    if (eira::bench::smokeRun())
        return true;
    static bool ranBefore = false;
    const bool before = std::exchange(ranBefore, true);
    if (d.written)
        state.SkipWithError("the dataset was written by this process: run the case again, alone");
    else if (before)
        state.SkipWithError("another case ran before in this process: run each case alone");
    else
        return true;
    return false;
}

void report(benchmark::State& state, qint64 growth, int pages, int rows)
{
    state.counters["peak growth MB"] = double(growth) / (1024.0 * 1024.0);
    state.counters["bytes/row passed"] = double(growth) / rows;
    state.counters["pages"] = pages;
    state.counters["rows"] = rows;
}

void ScrollTheTenantList(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Dataset& d = dataset(rows);
    if (!measurable(state, d))
        return;
    bench::resetLeaseFilters();
    for (auto _ : state) {
        ui::call(d.context(), lease::BrowLeietakere, ui::NoRequest);
        test::settle();
        auto* w = test::shownWindow<ui::ProcedureWindow>("BrowLeietakere");
        w->resize(kWindowSize);
        test::settle();
        ui::BrowseWindow* list = w->findChild<ui::Sheet*>()->master();
        ui::KeyListModel& model = list->model();
        const qint64 before = resident();
        int pages = 0;
        const qint64 growth = scrollToTheEnd(
            list->table(), [&] { return model.atEnd() && list->currentRow() == model.rowCount() - 1; },
            before, pages);
        if (list->currentRecord()->text(L_T::LEIETAKER_NR) != tenantNr(rows - 1))
            state.SkipWithError("the list did not reach its last row");
        report(state, growth, pages, rows);
        test::closeWindowsLeftOpen();
        test::settle();
    }
}
BENCHMARK(ScrollTheTenantList)
    ->Apply(eira::bench::sizesOrSmoke<2000, 100000, 1000000>)
    ->Iterations(eira::bench::iterations(1))
    ->Unit(benchmark::kSecond);

// The yardstick's model: the same columns' texts, read by plain statements a page at a time in the key's
// order through the key's index, the next page from the last key read; six pages held, as the list holds.
class PlainPages : public QAbstractTableModel {
public:
    PlainPages(const QString& file, int rows) : db_(file), rows_(rows)
    {
        const QString filter = db_.filterOf("Leietakere__LEIETAKER_KEY");
        // A page from the first row on, or after the key bound to the first parameter.
        const auto page = [&](const char* after) {
            return db_.prepare(
                QStringLiteral("SELECT LEIETAKER_NR, NAVN, MVAPLIKTIG, ADRESSE1, ADRESSE2, TELEFON, "
                               "MOBILTELEFON, TELEFAX, EMAIL FROM Leietakere WHERE %1 %2 ORDER BY "
                               "LEIETAKER_NR COLLATE NO_CASE LIMIT %3")
                    .arg(QLatin1String(after), filter)
                    .arg(kPage),
                {"Leietakere__LEIETAKER_KEY"});
        };
        first_ = page("");
        next_ = page("LEIETAKER_NR COLLATE NO_CASE > ?1 AND");
    }
    ~PlainPages() override
    {
        sqlite3_finalize(first_);
        sqlite3_finalize(next_);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const std::vector<QString>* row = rowAt(index.row());
        return row ? QVariant((*row)[size_t(index.column())]) : QVariant();
    }

private:
    using Row = std::vector<QString>;
    // The row from the page that holds it; the pages up to it are read in turn, as a page down asks for
    // them, the oldest let go.
    const Row* rowAt(int row) const
    {
        const int page = row / kPage;
        while ((pages_.empty() || pages_.back().first < page) && readNextPage()) {
        }
        for (const auto& [number, rows] : pages_)
            if (number == page)
                return size_t(row % kPage) < rows.size() ? &rows[size_t(row % kPage)] : nullptr;
        return nullptr;
    }
    bool readNextPage() const
    {
        sqlite3_stmt* st = pages_.empty() ? first_ : next_;
        if (!pages_.empty())
            bench::bindText(st, 1, lastKey_);
        std::vector<Row> rows;
        while (bench::stepped(st)) {
            Row& r = rows.emplace_back();
            for (int c = 0; c < 9; ++c)
                r.push_back(bench::PlainSqlite::text(st, c));
        }
        sqlite3_reset(st);
        if (rows.empty())
            return false;
        lastKey_ = rows.back().front().toUtf8();
        pages_.emplace_back(pages_.empty() ? 0 : pages_.back().first + 1, std::move(rows));
        while (pages_.size() > 6)
            pages_.pop_front();
        return true;
    }

    mutable bench::PlainSqlite db_;
    int rows_;
    sqlite3_stmt* first_ = nullptr;
    sqlite3_stmt* next_ = nullptr;
    mutable std::deque<std::pair<int, std::vector<Row>>> pages_;
    mutable QByteArray lastKey_;
};

void PlainScroll(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Dataset& d = dataset(rows);
    if (!measurable(state, d))
        return;
    for (auto _ : state) {
        auto model = std::make_unique<PlainPages>(d.database(), rows);
        QTableView view;
        view.setModel(model.get());
        view.resize(kWindowSize);
        view.show();
        test::settle();
        const qint64 before = resident();
        int pages = 0;
        const qint64 growth = scrollToTheEnd(
            &view, [&] { return view.currentIndex().row() == rows - 1; }, before, pages);
        if (view.currentIndex().data().toString() != tenantNr(rows - 1))
            state.SkipWithError("the view did not reach its last row");
        report(state, growth, pages, rows);
    }
}
BENCHMARK(PlainScroll)
    ->Apply(eira::bench::sizesOrSmoke<2000, 100000, 1000000>)
    ->Iterations(eira::bench::iterations(1))
    ->Unit(benchmark::kSecond);

} // namespace
