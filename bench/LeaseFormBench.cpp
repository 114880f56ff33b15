// Speed of the lease form over a lease with 500 lease objects and 10,000 leased rooms, among 2,000 other
// leases: the form opened with its lease-object tab's list and total; a copy of the lease stored with all
// its objects and rooms in one transaction. Each against the same reads and inserts as plain SQLite
// statements over the same file, and the form's reads alone through the program's own data layer, to
// tell what the reads cost from what building the form's controls costs.
#include "bench/BenchRead.h"
#include "bench/FormReads.h"
#include "bench/KeptDataset.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/sqlite/Connection.h"
#include "lease/LeaseForm.h"
#include "lease/LeaseProcedures.h"
#include "lease/core/LeaseProcedureIds.h"
#include "shell/Globals.h"
#include "tests/support/AllRights.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"
#include "ui/KeyListModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <sqlite3.h>

using namespace eira;

namespace {

const int kObjects = eira::bench::sized(500, 60);
constexpr int kRoomsPerObject = 20;
const int kOtherLeases = eira::bench::sized(2000, 50);
const QString kYear = QStringLiteral("2024");
constexpr qint64 kBigLease = 1;
// The year the copies are looked for under, read from the clock once at start. It must differ from
// kYear: removeCopies deletes every lease of this year, which would otherwise include the source.
const QString kCopyYear = QString::number(QDate::currentDate().year());

QString building(int i)
{
    // Right-aligned in 9 characters: building 0 becomes five spaces and "1000". With equal lengths
    // the text sorts as the numbers do, so building(0) to building(49) are the first 50 in key
    // order.
    return QString::number(1000 + i).rightJustified(9);
}

// Opened by a user who may do everything: a form the user may not change opens read-only and copies nothing.
struct Dataset : bench::KeptDataset {
    test::AllRights rights;

    Dataset() : KeptDataset(QStringLiteral("lease-form"))
    {
        // Comes before the early return below, since the registration is needed also when a kept
        // dataset is used.
        lease::registerLeaseProcedures();
        // The rooms are written in the same run as all other rows, so their count tells whether
        // the whole dataset is there: 500 * 20 = 10,000. The file is checked for first, so a
        // missing one is not opened just to be counted.
        if (QFile::exists(database()) &&
            eira::bench::readValue(
                context()->data().file(Tables::Leieavtale_rom).count(L_R::LEIEAVTALE_ROM_KEY)) ==
                kObjects * kRoomsPerObject)
            return;
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Leieavtale, Tables::Leieavtale_bygning, Tables::Leieavtale_rom, Tables::Bygning,
                    Tables::Leietakere});
        data::FileManager& lt = l.file(Tables::Leietakere);
        lt.record().clear();
        lt.record().set(L_T::LEIETAKER_NR, QStringLiteral("T1"));
        lt.record().set(L_T::NAVN, QStringLiteral("Nordbygg AS"));
        lt.writeInsert(lt.record(), true);
        data::FileManager& la = l.file(Tables::Leieavtale);
        for (int n = 1; n <= kOtherLeases + 1; ++n) {
            la.record().clear();
            la.record().set(L_A::AAR, kYear);
            la.record().set(L_A::AVTALE_NR, n);
            la.record().set(L_A::LEIETAKER_NR, QStringLiteral("T1"));
            la.record().set(L_A::AVTALE_STATUS, QStringLiteral("Tilbud"));
            la.record().set(L_A::AVTALETEKST, QStringLiteral("Avtale %1").arg(n));
            la.writeInsert(la.record(), true);
        }
        data::FileManager& by = l.file(Tables::Bygning);
        data::FileManager& lb = l.file(Tables::Leieavtale_bygning);
        data::FileManager& lr = l.file(Tables::Leieavtale_rom);
        for (int i = 0; i < kObjects; ++i) {
            by.record().clear();
            by.record().set(BYG::BYGNING_NR, building(i));
            by.record().set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            by.writeInsert(by.record(), true);
            // DEL is left as cleared. Each object has its own building, so the building number
            // alone tells the objects of the lease apart.
            lb.record().clear();
            lb.record().set(L_B::AAR, kYear);
            lb.record().set(L_B::AVTALE_NR, kBigLease);
            lb.record().set(L_B::BYGNING_NR, building(i));
            lb.record().set(L_B::DEL_BETEGNELSE, QStringLiteral("Del %1").arg(i));
            lb.record().set(L_B::LEIET_AREAL, 100.5);
            lb.record().set(L_B::KAPITALKOSTNAD, 1000 + i);
            lb.writeInsert(lb.record(), true);
            for (int r = 0; r < kRoomsPerObject; ++r) {
                lr.record().clear();
                lr.record().set(L_R::AAR, kYear);
                lr.record().set(L_R::AVTALE_NR, kBigLease);
                lr.record().set(L_R::BYGNING_NR, building(i));
                lr.record().set(L_R::ROM_NR, QString::number(100 + r));
                lr.record().set(L_R::LEIETAKERS_ANDEL, 50.0);
                // 20 rooms of 5.025 make the object's 100.5, and 500 objects give the lease a
                // total of 50,250.
                lr.record().set(L_R::LEIET_AREAL, 5.025);
                lr.writeInsert(lr.record(), true);
            }
        }
        if (!l.endRun(true))
            qFatal("the dataset was not written");
    }
};

Dataset& dataset()
{
    // Built on first use and shared by the benchmarks in this file, so it is filled at most once
    // per process. A benchmark that adds rows must take them out again, or the next one measures a
    // different dataset.
    static Dataset d;
    return d;
}

data::Record bigLease(const std::shared_ptr<ui::Context>& c)
{
    return *c->data().file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {kYear, kBigLease});
}

// Removes the copies a run made, so that each run copies into the same dataset.
void removeCopies(Dataset& d)
{
    auto c = d.context();
    data::DataLayer& l = c->data();
    l.beginRun({Tables::Leieavtale, Tables::Leieavtale_bygning, Tables::Leieavtale_rom});
    const std::pair<data::TableRef, data::KeyRef> tables[] = {
        {Tables::Leieavtale, L_A::LEIEAVTALE_KEY},
        {Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY},
        {Tables::Leieavtale_rom, L_R::LEIEAVTALE_ROM_KEY}};
    for (const auto& [t, key] : tables) {
        data::RowSet copies;
        data::FileManager& f = l.file(t);
        copies.key = key;
        // The range gives only the key's first part, the year, and so covers every lease number,
        // object and room under it.
        copies.range = {kCopyYear};
        // The rows are collected first and deleted after the read has ended, so that the deletion
        // does not disturb the traversal.
        std::vector<data::Record> rows;
        eira::bench::mustRead(f.each(copies, [&rows](const data::Record& r) {
            rows.push_back(r);
            return true;
        }));
        for (const data::Record& r : rows)
            f.writeDelete(r, true);
    }
    l.endRun(true);
}

void OpenALeaseWith500Objects(benchmark::State& state)
{
    Dataset& d = dataset();
    shell::glo() = shell::Globals();
    QString total;
    for (auto _ : state) {
        auto c = d.context();
        c->record(Tables::Leieavtale) = bigLease(c);
        const ui::Callee form(lease::ids::FormLeieavtale);
        ui::call(c, form, ui::Change);
        test::settle();
        auto* w = test::shownWindow<ui::FormWindow>("FormLeieavtale");
        benchmark::DoNotOptimize(w->findChild<ui::BrowseWindow*>()->model().rowCount());
        // The label's text is copied before the windows are closed, since w may not be used after
        // that. Neither step is timed.
        state.PauseTiming();
        total = w->findChild<QLabel*>("sumLeietAreal")->text();
        test::closeWindowsLeftOpen();
        state.ResumeTiming();
    }
    state.SetLabel(total.toStdString());
}
BENCHMARK(OpenALeaseWith500Objects)->Unit(benchmark::kMillisecond);

// What the form reads on opening, without its window: the lease by its key; the first page of its lease
// objects as the list's model reads it, with each row's building name for the object column; the total
// leased area over the list's rows; the first page of its documents. A fresh context each time (argument
// 0) as the form has, or one kept with its prepared statements (argument 1) as the plain reads keep theirs.
void LeaseFormReads(benchmark::State& state)
{
    Dataset& d = dataset();
    const bool kept = state.range(0) != 0;
    std::shared_ptr<ui::Context> keptContext = kept ? d.context() : nullptr;
    double total = 0;
    for (auto _ : state) {
        // c is declared before everything that refers to its data layer, so the model and its
        // lambda are gone before a fresh context is released at the end of the round.
        const std::shared_ptr<ui::Context> c = kept ? keptContext : d.context();
        data::DataLayer& l = c->data();
        const data::Record lease = bigLease(c);
        const QVariantList ofLease{lease.value(L_A::AAR), lease.value(L_A::AVTALE_NR)};

        ui::KeyListModel objects(
            l.file(Tables::Leieavtale_bygning),
            {ui::shown(L_B::BYGNING_NR, QStringLiteral("Bygning nr"), QStringLiteral("@s9")),
             ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Objekt"), QStringLiteral("@s40"))
                 .computed([&l](const data::Record& o) {
                     const auto b =
                         l.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o.value(L_B::BYGNING_NR)});
                     return b ? b->value(BYG::BYGGNAVN) : QVariant();
                 })});
        objects.setKey(L_B::LEIEAVTALE_BYGNING_KEY);
        objects.setRange(ofLease);
        objects.reload();
        for (int row = 0; row < objects.rowCount(); ++row)
            benchmark::DoNotOptimize(objects.data(objects.index(row, 1), Qt::DisplayRole));
        // The total takes over the list's key and range but not its page limit, so it covers all
        // 500 objects: 500 * 100.5 = 50,250.
        data::RowSet read;
        read.key = objects.key();
        read.range = objects.range();
        const auto sums = l.file(Tables::Leieavtale_bygning).sums(read, {{L_B::LEIET_AREAL}});

        const int documents = bench::documentsFirstPage(l, DOK::DOKUMENT_KEY4, ofLease);
        benchmark::DoNotOptimize(documents);

        // The check expects a full first page, so kObjects may not fall below kPage, in a smoke
        // run either. An empty sums is ruled out here before front() is used.
        if (objects.rowCount() != ui::KeyListModel::kPage || !sums || sums->empty()) {
            state.SkipWithError("the lease objects were not read");
            break;
        }
        total = sums->front().value;
    }
    state.SetLabel(QString::number(total, 'f', 2).toStdString());
}
BENCHMARK(LeaseFormReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CopyALeaseWith500ObjectsAnd10000Rooms(benchmark::State& state)
{
    Dataset& d = dataset();
    shell::glo() = shell::Globals();
    // Copies may remain from a run broken off in a kept directory. They would be counted with the
    // new rooms and fail the check below.
    removeCopies(d);
    for (auto _ : state) {
        state.PauseTiming();
        auto c = d.context();
        const data::Record source = bigLease(c);
        // The inner lambda is a coroutine without captures: context and record go in as
        // parameters, which are kept in the coroutine's frame. Captures would belong to the lambda
        // object, a temporary that is gone once the call returns, while the coroutine may still be
        // suspended at its co_await.
        const ui::Context::Procedure copy = [source](std::shared_ptr<ui::Context> context) {
            return [](std::shared_ptr<ui::Context> cc, data::Record s) -> QCoro::Task<> {
                co_await lease::Kopier_leieavtale(std::move(cc), std::move(s));
            }(std::move(context), source);
        };
        ui::call(c, copy, ui::NoRequest);
        test::settle();
        auto* w = test::shownWindow<ui::FormWindow>("FormLeieavtale");
        // The answer is put in before the click, because the question is asked while the click is
        // being handled.
        d.script.answer(1); // "Ja": copy the lease objects
        state.ResumeTiming();
        // The only step timed. click() runs the directly connected slots before it returns, and
        // the rooms are counted right after without waiting for events, so the copying has to be
        // finished by then.
        w->okButton()->click();
        state.PauseTiming();
        const bool copied =
            eira::bench::readValue(
                c->data().file(Tables::Leieavtale_rom).count(L_R::LEIEAVTALE_ROM_KEY, {kCopyYear})) ==
            kObjects * kRoomsPerObject;
        test::closeWindowsLeftOpen();
        // Runs before the result is judged, so the copies go after a failed round too.
        removeCopies(d);
        // A case stopped by an error is never timed again.
        if (!copied) {
            state.SkipWithError("the rooms were not copied");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(CopyALeaseWith500ObjectsAnd10000Rooms)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(5));

// A bare connection with only the key collations that the files' indexes need.
struct Plain {
    // Must stay ahead of db, which is initialised from it: members are initialised in the order
    // declared. db is borrowed and is not closed here.
    data::sqlite::Connection connection;
    sqlite3* db;
    explicit Plain(const QString& file) : connection(file, false, false), db(connection.handle()) {}
    // The caller owns the statement and has to finalize it before the connection closes. A
    // statement that cannot be prepared ends the program.
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db));
        return st;
    }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    static void drain(sqlite3_stmt* st)
    {
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_reset(st);
    }
    // The stored columns of a table other than its row number.
    QStringList columns(const QString& table)
    {
        QStringList out;
        sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            // table_info gives the name in column 1, the declared type in 2 and the place in the
            // primary key in 5. An INTEGER primary key is SQLite's row number; leaving it out of
            // the copy lets each inserted row get a new one, where copying it would clash with the
            // source row.
            const bool rowid = sqlite3_column_int(st, 5) != 0 &&
                               QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))
                                       .compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
            if (!rowid)
                out << name;
        }
        sqlite3_finalize(st);
        return out;
    }
    // A prepared read of a table's rows and an insert of each under the new key.
    struct Copy {
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        int columns = 0;
        // Positions of the two key columns to be replaced; -1 when the table lacks the column, and
        // then copyRows changes nothing for it.
        qsizetype aar = -1, nr = -1;
    };
    Copy prepareCopy(const QString& table, const QString& where)
    {
        const QStringList cols = columns(table);
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        // Both statements name the columns in the same order, so value i read belongs to mark i +
        // 1 written. The condition must use ?1 for the year, ?2 for the lease number and ?3
        // onwards for further texts, as copyRows binds them.
        return {prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(','), table, where)),
                prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, cols.join(','), marks.join(','))),
                int(cols.size()), cols.indexOf(QStringLiteral("AAR")),
                cols.indexOf(QStringLiteral("AVTALE_NR"))};
    }
    // Reads the rows the bound values name, row by row, and inserts each under the new key.
    int copyRows(const Copy& c, const QList<QByteArray>& texts, qint64 nr)
    {
        // For {year, b, del} the year goes to ?1, nr to ?2, b to ?3 and del to ?4: text i goes to
        // i + 2 from i = 1 on. texts must hold at least the year.
        sqlite3_bind_text(c.read, 1, texts[0].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(c.read, 2, nr);
        for (int i = 1; i < texts.size(); ++i)
            sqlite3_bind_text(c.read, i + 2, texts[i].constData(), -1, SQLITE_TRANSIENT);
        const QByteArray year = kCopyYear.toUtf8();
        int n = 0;
        // Inserts go into the table being read. The new rows carry number 999999 and so fall
        // outside the condition on nr, and the loop never meets its own copies.
        while (sqlite3_step(c.read) == SQLITE_ROW) {
            for (int i = 0; i < c.columns; ++i) {
                // Columns count from 0, parameters from 1. Apart from the two key columns the
                // value is passed on as it is, with its type and nulls.
                if (i == c.aar)
                    sqlite3_bind_text(c.write, i + 1, year.constData(), -1, SQLITE_TRANSIENT);
                else if (i == c.nr)
                    sqlite3_bind_int64(c.write, i + 1, 999999);
                else
                    sqlite3_bind_value(c.write, i + 1, sqlite3_column_value(c.read, i));
            }
            if (sqlite3_step(c.write) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(db));
            sqlite3_reset(c.write);
            ++n;
        }
        sqlite3_reset(c.read);
        return n;
    }
};

void PlainOpenALease(benchmark::State& state)
{
    Dataset& d = dataset();
    Plain p(d.database());
    // Compared as the keys' indexes compare, and within their conditions, so that the indexes serve.
    const QString ofLease = QStringLiteral("AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = 1 AND (AAR <> '' OR "
                                           "AVTALE_NR <> 0");
    // ofLease ends inside an open parenthesis: each statement adds the further key columns of its
    // own table, if it has them, and closes it.
    sqlite3_stmt* lease = p.prepare(QStringLiteral("SELECT * FROM Leieavtale WHERE %1)").arg(ofLease));
    sqlite3_stmt* rows =
        p.prepare(QStringLiteral("SELECT * FROM Leieavtale_bygning WHERE %1 OR BYGNING_NR <> '' "
                                 "OR DEL <> '') ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, "
                                 "BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE LIMIT 50")
                      .arg(ofLease));
    sqlite3_stmt* sum = p.prepare(
        QStringLiteral(
            "SELECT total(LEIET_AREAL) FROM Leieavtale_bygning WHERE %1 OR BYGNING_NR <> '' OR DEL <> '')")
            .arg(ofLease));
    sqlite3_stmt* names = p.prepare(QStringLiteral("SELECT BYGGNAVN FROM Bygning WHERE BYGNING_NR = ?1"));
    const QByteArray year = kYear.toUtf8();
    for (auto _ : state) {
        for (sqlite3_stmt* st : {lease, rows, sum}) {
            // STATIC lets SQLite keep the pointer, as year outlives the loop; the building number
            // below is a temporary of its own round and is copied.
            sqlite3_bind_text(st, 1, year.constData(), -1, SQLITE_STATIC);
            Plain::drain(st);
        }
        for (int i = 0; i < 50; ++i) {
            const QByteArray b = building(i).toUtf8();
            sqlite3_bind_text(names, 1, b.constData(), -1, SQLITE_TRANSIENT);
            Plain::drain(names);
        }
    }
    for (sqlite3_stmt* st : {lease, rows, sum, names})
        sqlite3_finalize(st);
}
BENCHMARK(PlainOpenALease)->Unit(benchmark::kMillisecond);

void PlainCopyALease(benchmark::State& state)
{
    Dataset& d = dataset();
    Plain p(d.database());
    const QString ofPart =
        QStringLiteral("AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND BYGNING_NR COLLATE "
                       "NO_NOCASE = ?3 AND DEL COLLATE NO_NOCASE = ?4 AND (AAR <> '' OR "
                       "AVTALE_NR <> 0 OR BYGNING_NR <> '' OR DEL <> ''");
    const Plain::Copy lease = p.prepareCopy(
        QStringLiteral("Leieavtale"),
        QStringLiteral("AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND (AAR <> '' OR AVTALE_NR <> 0)"));
    const Plain::Copy objects =
        p.prepareCopy(QStringLiteral("Leieavtale_bygning"), ofPart + QStringLiteral(")"));
    const Plain::Copy rooms =
        p.prepareCopy(QStringLiteral("Leieavtale_rom"), ofPart + QStringLiteral(" OR ROM_NR <> '')"));
    sqlite3_stmt* parts = p.prepare(QStringLiteral(
        "SELECT BYGNING_NR, DEL FROM Leieavtale_bygning WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 "
        "AND "
        "(AAR <> '' OR AVTALE_NR <> 0 OR BYGNING_NR <> '' OR DEL <> '') ORDER BY AAR COLLATE NO_NOCASE, "
        "AVTALE_NR, BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE"));
    const QByteArray year = kYear.toUtf8();
    for (auto _ : state) {
        // One transaction for the whole copy: 1 + 500 + 10,000 rows with a single commit.
        // IMMEDIATE takes the write lock at once instead of at the first insert.
        p.exec("BEGIN IMMEDIATE");
        p.copyRows(lease, {year}, kBigLease);
        sqlite3_bind_text(parts, 1, year.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(parts, 2, kBigLease);
        // The keys are copied out and the statement reset before the loop inserts into the same
        // table. Copies are needed too because SQLite's text pointers hold only until the next
        // step.
        std::vector<std::pair<QByteArray, QByteArray>> keys;
        while (sqlite3_step(parts) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(parts, 0)),
                              reinterpret_cast<const char*>(sqlite3_column_text(parts, 1)));
        sqlite3_reset(parts);
        for (const auto& [b, del] : keys) {
            p.copyRows(objects, {year, b, del}, kBigLease);
            p.copyRows(rooms, {year, b, del}, kBigLease);
        }
        p.exec("COMMIT");
        // The copies are taken out untimed, found by number 999999, which no lease of the dataset
        // has: the numbers stop at kOtherLeases + 1.
        state.PauseTiming();
        p.exec("DELETE FROM Leieavtale_rom WHERE AVTALE_NR = 999999");
        p.exec("DELETE FROM Leieavtale_bygning WHERE AVTALE_NR = 999999");
        p.exec("DELETE FROM Leieavtale WHERE AVTALE_NR = 999999");
        state.ResumeTiming();
    }
    for (const Plain::Copy& c : {lease, objects, rooms}) {
        sqlite3_finalize(c.read);
        sqlite3_finalize(c.write);
    }
    sqlite3_finalize(parts);
}
BENCHMARK(PlainCopyALease)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(5));

} // namespace
