// Speed of the lease window over a large dataset: 100,000 leases of 100,000 tenants with 300,000 lease
// objects, one lease holding 500 of them. The open window read again with every lease; "Aktive" at a date;
// a lease type; a filter word found only in the tenants' addresses: each time the first page with
// "Antall:", the area and both rent totals. Then the "Leieobjekter" tab on the lease with 500 objects. Each
// against the same work as plain SQLite statements over the same file, comparing as the keys compare and
// walking the program's own indexes.
#include "bench/BenchRead.h"
#include "bench/KeptDataset.h"
#include "bench/PlainSqlite.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/LeaseList.h"
#include "platform/core/DayNumber.h"
#include "platform/core/NamedPictures.h"
#include "platform/core/Picture.h"
#include "shell/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/FilterBar.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLineEdit>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace eira;

namespace {

constexpr int kLeases = 100000;
constexpr int kObjects = 300000;
constexpr int kBigObjects = 500;
const char* const kWord = "fjellveien"; // in the address of one tenant in a hundred, in no lease
const qint32 kAt = platform::dayNumber(QDate(2025, 6, 1));
const char* const kTypes[] = {"Utleie", "Innleie", "Utleie Internt"};
const char* const kStatuses[] = {"Aktive", "Løpende", "Avsluttet", "Tilbud"};

QString tenantNr(int i)
{
    return QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Written afresh into a temporary directory, or kept in a folder of its own under EIRA_BENCH_DIR.
struct Dataset : bench::KeptDataset {
    Dataset() : KeptDataset(QStringLiteral("lease-list"))
    {
        if (QFile::exists(database()) &&
            eira::bench::readValue(
                context()->data().file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY)) ==
                kObjects)
            return;
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Leietakere, Tables::Leieavtale, Tables::Leieavtale_bygning});
        data::FileManager& lt = l.file(Tables::Leietakere);
        data::FileManager& la = l.file(Tables::Leieavtale);
        data::FileManager& lb = l.file(Tables::Leieavtale_bygning);
        for (int i = 1; i <= kLeases; ++i) {
            lt.record().clear();
            lt.record().set(L_T::LEIETAKER_NR, tenantNr(i));
            lt.record().set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(i));
            lt.record().set(L_T::ADRESSE1, i % 100 == 0 ? QStringLiteral("Fjellveien %1").arg(i % 97)
                                                        : QStringLiteral("Storgata %1").arg(i % 997));
            lt.record().set(L_T::EMAIL, QStringLiteral("post%1@leietaker.no").arg(i));
            lt.writeInsert(lt.record(), true);
        }
        int objects = 0;
        for (int n = 1; n <= kLeases; ++n) {
            la.record().clear();
            la.record().set(L_A::AAR, QStringLiteral("2024"));
            la.record().set(L_A::AVTALE_NR, n);
            la.record().set(L_A::LEIETAKER_NR, tenantNr(n));
            la.record().set(L_A::AVTALETYPE, kTypes[n % 3]);
            la.record().set(L_A::AVTALE_STATUS, kStatuses[n % 4]);
            la.record().set(L_A::AVTALETEKST, QStringLiteral("Avtale %1").arg(n));
            la.record().set(L_A::AVTALEDATO, kAt - 400 + n % 700);
            la.record().set(L_A::SLUTTDATO, n % 5 ? kAt - 200 + n % 900 : 0);
            la.record().set(L_A::KAPITALKOSTNAD, 1000 + n % 5000);
            la.record().set(L_A::EIERS_FDV_KOSTNADER, 200 + n % 300);
            la.record().set(L_A::LEIET_AREAL, 50.0 + n % 400);
            la.writeInsert(la.record(), true);
            // The first lease has 500 objects; the rest share what is left, two or three each.
            const int own = n == 1 ? kBigObjects : (n - 2) % 2 == 0 ? 3 : 2;
            for (int k = 0; k < own && objects < kObjects; ++k, ++objects) {
                lb.record().clear();
                lb.record().set(L_B::AAR, QStringLiteral("2024"));
                lb.record().set(L_B::AVTALE_NR, n);
                lb.record().set(L_B::BYGNING_NR, QString::number(1 + (n * 3 + k) % 99991).rightJustified(9));
                lb.record().set(L_B::DEL, QString::number(k % 100).rightJustified(2));
                lb.record().set(L_B::LEIET_AREAL, 25.0 + k % 7);
                lb.record().set(L_B::KAPITALKOSTNAD, 100 + k);
                lb.writeInsert(lb.record(), true);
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

ui::SheetWindow* openList(const std::shared_ptr<ui::Context>& c)
{
    ui::call(c, lease::BrowLeieavtaler, ui::NoRequest);
    test::settle();
    return test::shownWindow<ui::SheetWindow>("BrowLeieavtaler");
}

QString totals(ui::SheetWindow* w)
{
    return (QStringLiteral("Antall %1, areal %2, inn %3, ut %4")
                .arg(w->shown(QStringLiteral("Antall:")), w->shown(QStringLiteral("Sum areal:")),
                     w->shown(QStringLiteral("Sum innleie:")), w->shown(QStringLiteral("Sum utleie:"))));
}

// What the window shows with the filters given, a word typed and accepted: the leases of its first rows
// and its totals, for the yardstick to be held to.
struct Shown {
    std::vector<qint64> leases;
    QString totals;
};
Shown shownWith(const char* status, const char* type, qint32 at, const char* word)
{
    bench::resetLeaseFilters();
    shell::glo().Avtale_status = QString::fromUtf8(status);
    shell::glo().Avtaletype = QString::fromUtf8(type);
    shell::glo().Avtaledato_filter = at;
    ui::SheetWindow* w = openList(dataset().context());
    if (word) {
        auto* entry = w->findChild<QLineEdit*>(QStringLiteral("filter"));
        entry->setText(QString::fromLatin1(word));
        emit entry->returnPressed();
    }
    Shown shown;
    const auto& model = w->master()->model();
    for (int r = 0; r < model.rowCount(); ++r)
        shown.leases.push_back(model.recordAt(r).number(L_A::AVTALE_NR));
    shown.totals = totals(w);
    test::closeWindowsLeftOpen();
    return shown;
}

// The window, open with the filters given, read again to its first page and its totals, as a filter
// accepted reads it: one window on one connection, as the yardstick keeps one connection with its
// statements prepared. With a word, the window's own filter is cleared and the word typed and accepted
// each time, as the user does.
void openWith(benchmark::State& state, const char* status, const char* type, qint32 at, const char* word)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    shell::glo().Avtale_status = QString::fromUtf8(status);
    shell::glo().Avtaletype = QString::fromUtf8(type);
    shell::glo().Avtaledato_filter = at;
    ui::SheetWindow* w = openList(d.context());
    auto* entry = w->findChild<QLineEdit*>(QStringLiteral("filter"));
    for (auto _ : state) {
        if (word) {
            entry->setText(QString());
            emit entry->returnPressed();
            entry->setText(QString::fromLatin1(word));
            emit entry->returnPressed();
        } else {
            w->reload();
        }
        benchmark::DoNotOptimize(w->master()->model().rowCount());
    }
    state.SetLabel(totals(w).toStdString());
    test::closeWindowsLeftOpen();
}

void EveryLease(benchmark::State& state)
{
    openWith(state, "Alle", "Alle", 0, nullptr);
}
BENCHMARK(EveryLease)->Unit(benchmark::kMillisecond);

void ActiveLeasesAtADate(benchmark::State& state)
{
    openWith(state, "Aktive", "Alle", kAt, nullptr);
}
BENCHMARK(ActiveLeasesAtADate)->Unit(benchmark::kMillisecond);

void LeasesOfAType(benchmark::State& state)
{
    openWith(state, "Alle", "Innleie", 0, nullptr);
}
BENCHMARK(LeasesOfAType)->Unit(benchmark::kMillisecond);

void AWordInTheTenantsAddresses(benchmark::State& state)
{
    openWith(state, "Alle", "Alle", 0, kWord);
}
BENCHMARK(AWordInTheTenantsAddresses)->Unit(benchmark::kMillisecond);

void TheObjectsOfALeaseWith500(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    ui::SheetWindow* w = openList(d.context());
    ui::Sheet* sheet = w->sheet();
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == u"Leieobjekter")
            sheet->setCurrentIndex(i);
    for (auto _ : state) {
        state.PauseTiming();
        w->master()->setCurrentRow(1); // another lease first
        state.ResumeTiming();
        w->master()->setCurrentRow(0);
        benchmark::DoNotOptimize(w->shown(QStringLiteral("Sum:")));
    }
    state.SetLabel(("Sum " + w->shown(QStringLiteral("Sum:"))).toStdString());
    test::closeWindowsLeftOpen();
}
BENCHMARK(TheObjectsOfALeaseWith500)->Unit(benchmark::kMillisecond);

// The yardsticks: the same reads as plain statements, with the program's key collations, each walking
// the index the program's read walks: the leases in their key's order, each joined to its tenant by the
// tenant's key, the lease objects of a lease by their key on the lease.
struct Plain {
    eira::bench::PlainSqlite db;
    explicit Plain(const QString& file) : db(file) {}
    sqlite3_stmt* prepare(const QString& sql, std::initializer_list<const char*> indexes = {})
    {
        return db.prepare(sql, indexes);
    }
    static void drain(sqlite3_stmt* st)
    {
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_reset(st);
    }
    // The statements of the first page with its tenants and landlords and of the four totals, over the
    // rows `where` leaves. `byKey`: the page walks the leases' key; else it fetches the few rows the step
    // found by their row ids and sorts them, as the program's does.
    std::pair<sqlite3_stmt*, sqlite3_stmt*> listing(const QString& where, bool byKey = true)
    {
        const QString from =
            QStringLiteral("FROM Leieavtale a LEFT JOIN Leietakere t ON t.LEIETAKER_NR COLLATE "
                           "NO_CASE = a.LEIETAKER_NR WHERE %1 AND ")
                .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY", QStringLiteral("a"))) +
            where;
        const QString page =
            QStringLiteral("SELECT a.*, t.NAVN, t.EMAIL %1 ORDER BY a.AAR COLLATE NO_NOCASE, "
                           "a.AVTALE_NR, a._rid LIMIT 50")
                .arg(from);
        sqlite3_stmt* rows = byKey
                                 ? prepare(page, {"Leieavtale__LEIEAVTALE_KEY", "Leietakere__LEIETAKER_KEY"})
                                 : prepare(page, {"Leietakere__LEIETAKER_KEY"});
        sqlite3_stmt* sums = prepare(
            QStringLiteral(
                "SELECT count(*), total(a.LEIET_AREAL), total(CASE WHEN a.AVTALETYPE = 'Innleie' THEN "
                "a.KAPITALKOSTNAD + a.EIERS_FDV_KOSTNADER + a.LEIETAKERS_FDV_KOSTNADER END), "
                "total(CASE WHEN a.AVTALETYPE <> 'Innleie' THEN a.KAPITALKOSTNAD + "
                "a.EIERS_FDV_KOSTNADER + a.LEIETAKERS_FDV_KOSTNADER END) %1")
                .arg(from));
        return {rows, sums};
    }
    // The yardstick's first page and totals against what the program shows: a yardstick that finds other
    // rows measures nothing.
    static bool same(benchmark::State& state, sqlite3_stmt* rows, sqlite3_stmt* sums, const Shown& program)
    {
        int nr = 0;
        while (nr < sqlite3_column_count(rows) && qstrcmp(sqlite3_column_name(rows, nr), "AVTALE_NR") != 0)
            ++nr;
        std::vector<qint64> leases;
        while (sqlite3_step(rows) == SQLITE_ROW)
            leases.push_back(sqlite3_column_int64(rows, nr));
        sqlite3_reset(rows);
        QString totals;
        if (sqlite3_step(sums) == SQLITE_ROW) {
            const auto shown = [sums](int column, const QString& picture, bool whole) {
                const double v = sqlite3_column_double(sums, column);
                return platform::Picture(picture)
                    .format(whole ? QVariant(qint64(std::llround(v))) : QVariant(v))
                    .trimmed();
            };
            totals = QStringLiteral("Antall %1, areal %2, inn %3, ut %4")
                         .arg(shown(0, platform::pictures::count, true),
                              shown(1, platform::pictures::areaTotal, false),
                              shown(2, platform::pictures::amountTotal, true),
                              shown(3, platform::pictures::amountTotal, true));
        }
        sqlite3_reset(sums);
        const size_t n = std::min(leases.size(), program.leases.size());
        if (totals != program.totals || n == 0 ||
            !std::equal(leases.begin(), leases.begin() + qsizetype(n), program.leases.begin())) {
            state.SkipWithError(
                qPrintable(QStringLiteral("the yardstick's rows differ from the program's: ") + totals +
                           QStringLiteral(" against ") + program.totals));
            return false;
        }
        return true;
    }
    void listed(benchmark::State& state, const QString& where, const std::function<void(sqlite3_stmt*)>& bind,
                const Shown& program)
    {
        const auto [rows, sums] = listing(where);
        for (sqlite3_stmt* st : {rows, sums})
            bind(st);
        if (!same(state, rows, sums, program)) {
            sqlite3_finalize(rows);
            sqlite3_finalize(sums);
            return;
        }
        for (auto _ : state)
            for (sqlite3_stmt* st : {rows, sums}) {
                bind(st);
                drain(st);
            }
        sqlite3_finalize(rows);
        sqlite3_finalize(sums);
    }
};

void PlainEveryLease(benchmark::State& state)
{
    const Shown program = shownWith("Alle", "Alle", 0, nullptr);
    Plain(dataset().database())
        .listed(
            state, QStringLiteral("1"), [](sqlite3_stmt*) {}, program);
}
BENCHMARK(PlainEveryLease)->Unit(benchmark::kMillisecond);

void PlainActiveAtADate(benchmark::State& state)
{
    const Shown program = shownWith("Aktive", "Alle", kAt, nullptr);
    Plain(dataset().database())
        .listed(
            state,
            QStringLiteral("a.AVTALE_STATUS NOT IN ('Tilbud', 'Avsluttet') AND a.AVTALEDATO <= ?1 AND "
                           "(a.SLUTTDATO = 0 OR a.SLUTTDATO >= ?1)"),
            [](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, kAt); }, program);
}
BENCHMARK(PlainActiveAtADate)->Unit(benchmark::kMillisecond);

void PlainOfAType(benchmark::State& state)
{
    const Shown program = shownWith("Alle", "Innleie", 0, nullptr);
    Plain(dataset().database())
        .listed(
            state, QStringLiteral("a.AVTALETYPE = 'Innleie'"), [](sqlite3_stmt*) {}, program);
}
BENCHMARK(PlainOfAType)->Unit(benchmark::kMillisecond);

// The window opened on every lease, as the program's is before the word is typed, then the leases that
// hold the word, or whose tenant does, found as the program finds them: through each table's stored text
// index, each row found tested against its texts as a list tests them, and the leases of the tenants
// found through the leases' key on the tenant; kept in a table of the connection's own for the page and
// the totals to read.
void PlainAWordInTheTenantsAddresses(benchmark::State& state)
{
    const Shown program = shownWith("Alle", "Alle", 0, kWord);
    Plain p(dataset().database());
    p.db.exec("CREATE TEMP TABLE IF NOT EXISTS found (id INTEGER PRIMARY KEY)");
    sqlite3_stmt* clear = p.prepare(QStringLiteral("DELETE FROM temp.found"));
    sqlite3_stmt* own = p.prepare(
        QStringLiteral("INSERT OR IGNORE INTO temp.found (id) SELECT _rid FROM Leieavtale WHERE _rid IN "
                       "(SELECT rowid FROM Leieavtale__fritekst WHERE Leieavtale__fritekst MATCH ?1) "
                       "AND instr(%1, ?2) > 0")
            .arg(bench::PlainSqlite::listImage(Tables::Leieavtale)));
    sqlite3_stmt* ofTenants =
        p.prepare(QStringLiteral(
                      "INSERT OR IGNORE INTO temp.found (id) SELECT _rid FROM Leieavtale WHERE LEIETAKER_NR "
                      "COLLATE NO_NOCASE IN (SELECT LEIETAKER_NR FROM Leietakere WHERE _rid IN (SELECT rowid "
                      "FROM Leietakere__fritekst WHERE Leietakere__fritekst MATCH ?1) AND instr(%1, ?2) > 0) "
                      "AND %2")
                      .arg(bench::PlainSqlite::listImage(Tables::Leietakere),
                           p.db.filterOf("Leieavtale__LEIEAVTALE_KEY1")),
                  {"Leieavtale__LEIEAVTALE_KEY1"});
    const QByteArray word = QByteArray(kWord).toUpper();
    bench::PlainSqlite::bindPhrase({own, ofTenants}, kWord);
    for (sqlite3_stmt* st : {own, ofTenants})
        sqlite3_bind_text(st, 2, word.constData(), -1, SQLITE_STATIC);
    const auto [allRows, allSums] = p.listing(QStringLiteral("1"));
    const auto [rows, sums] = p.listing(QStringLiteral("a._rid IN (SELECT id FROM temp.found)"), false);
    for (sqlite3_stmt* st : {clear, own, ofTenants}) {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    const bool same = Plain::same(state, rows, sums, program);
    int found = 0;
    for (auto _ : state) {
        if (!same)
            break;
        for (sqlite3_stmt* st : {allRows, allSums})
            Plain::drain(st);
        for (sqlite3_stmt* st : {clear, own, ofTenants}) {
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        if (sqlite3_step(sums) == SQLITE_ROW)
            found = sqlite3_column_int(sums, 0);
        sqlite3_reset(sums);
        Plain::drain(rows);
    }
    state.counters["found"] = found;
    for (sqlite3_stmt* st : {clear, own, ofTenants, allRows, allSums, rows, sums})
        sqlite3_finalize(st);
}
BENCHMARK(PlainAWordInTheTenantsAddresses)->Unit(benchmark::kMillisecond);

void PlainObjectsOfALeaseWith500(benchmark::State& state)
{
    Plain p(dataset().database());
    const QString objects = p.db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY", QStringLiteral("o"));
    sqlite3_stmt* rows = p.prepare(
        QStringLiteral(
            "SELECT o.*, b.BYGGNAVN FROM Leieavtale_bygning o LEFT JOIN Bygning b ON b.BYGNING_NR "
            "COLLATE NO_NOCASE = o.BYGNING_NR AND %1 WHERE o.AAR COLLATE NO_NOCASE = '2024' AND "
            "o.AVTALE_NR = 1 AND %2 ORDER BY o.BYGNING_NR COLLATE NO_NOCASE, o.DEL COLLATE NO_NOCASE, "
            "o._rid LIMIT 50")
            .arg(p.db.filterOf("Bygning__BYGNING_KEY1", QStringLiteral("b")), objects),
        {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY", "Bygning__BYGNING_KEY1"});
    sqlite3_stmt* sums =
        p.prepare(QStringLiteral("SELECT total(o.LEIET_AREAL) FROM Leieavtale_bygning o WHERE "
                                 "o.AAR COLLATE NO_NOCASE = '2024' AND o.AVTALE_NR = 1 AND %1")
                      .arg(objects),
                  {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
    for (auto _ : state)
        for (sqlite3_stmt* st : {rows, sums})
            Plain::drain(st);
    sqlite3_finalize(rows);
    sqlite3_finalize(sums);
}
BENCHMARK(PlainObjectsOfALeaseWith500)->Unit(benchmark::kMillisecond);

} // namespace
