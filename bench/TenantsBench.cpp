// Speed of the tenant register and the lease selection over a large dataset: 100,000 tenants, 300,000
// leases and 600,000 lease objects, and 50,000 index values. The tenant list opened, a filter word typed
// and its first page shown; the leases of a tenant with 2,000 leases with their totals; the lease
// selection with "Aktive" at a date, a type and a word, with its totals; the index values opened as a
// lookup at the last date. Each against the same work as plain SQLite statements over the same file.
#include "bench/BenchRead.h"
#include "bench/KeptDataset.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/Indexes.h"
#include "lease/Tenants.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/Sheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace eira;

namespace {

constexpr int kTenants = 100000;
constexpr int kLeases = 300000;
constexpr int kBigLeases = 2000;
constexpr int kIndexValues = 50000;
const QString kBig = QStringLiteral("BIG");
const char* const kWord = "fjellveien"; // in the address of one tenant in a hundred
const qint32 kAt = platform::dayNumber(QDate(2025, 6, 1));
const qint32 kFirstIndexDay = platform::dayNumber(QDate(1900, 1, 1));

QString tenantNr(int i)
{
    return QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0'));
}

const char* const kTypes[] = {"Utleie", "Innleie", "Utleie Internt"};
const char* const kStatuses[] = {"Aktive", "Løpende", "Avsluttet", "Tilbud"};

// Written afresh into a temporary directory, or kept in the directory EIRA_BENCH_DIR names.
struct Dataset : bench::KeptDataset {
    Dataset()
    {
        if (QFile::exists(database()) &&
            eira::bench::readValue(
                context()->data().file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY)) ==
                2 * kLeases)
            return;
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Leietakere, Tables::Leieavtale, Tables::Leieavtale_bygning, Tables::Indeks});
        data::FileManager& lt = l.file(Tables::Leietakere);
        for (int i = 0; i <= kTenants - 1; ++i) {
            lt.record().clear();
            lt.record().set(L_T::LEIETAKER_NR, i == 0 ? kBig : tenantNr(i));
            lt.record().set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(i));
            lt.record().set(L_T::ADRESSE1, i % 100 == 0 ? QStringLiteral("Fjellveien %1").arg(i % 97)
                                                        : QStringLiteral("Storgata %1").arg(i % 997));
            lt.record().set(L_T::KOMMENTAR, QStringLiteral("Merknad %1").arg(i));
            lt.writeInsert(lt.record(), true);
        }
        data::FileManager& la = l.file(Tables::Leieavtale);
        data::FileManager& lb = l.file(Tables::Leieavtale_bygning);
        for (int n = 1; n <= kLeases; ++n) {
            la.record().clear();
            la.record().set(L_A::AAR, QStringLiteral("2024"));
            la.record().set(L_A::AVTALE_NR, n);
            la.record().set(L_A::LEIETAKER_NR, n <= kBigLeases ? kBig : tenantNr(1 + n % (kTenants - 1)));
            la.record().set(L_A::AVTALETYPE, kTypes[n % 3]);
            la.record().set(L_A::AVTALE_STATUS, kStatuses[n % 4]);
            la.record().set(L_A::AVTALEDATO, kAt - 400 + n % 700);
            la.record().set(L_A::SLUTTDATO, n % 5 ? kAt - 200 + n % 900 : 0);
            la.record().set(L_A::KAPITALKOSTNAD, 1000 + n % 5000);
            la.record().set(L_A::EIERS_FDV_KOSTNADER, 200 + n % 300);
            la.record().set(L_A::LEIET_AREAL, 50.0 + n % 400);
            la.writeInsert(la.record(), true);
            for (int k = 0; k < 2; ++k) {
                lb.record().clear();
                lb.record().set(L_B::AAR, QStringLiteral("2024"));
                lb.record().set(L_B::AVTALE_NR, n);
                lb.record().set(L_B::BYGNING_NR, QString::number(1 + (n * 2 + k) % 99991).rightJustified(9));
                lb.record().set(L_B::LEIET_AREAL, 25.0 + k);
                lb.writeInsert(lb.record(), true);
            }
        }
        data::FileManager& ind = l.file(Tables::Indeks);
        for (int i = 0; i < kIndexValues; ++i) {
            ind.record().clear();
            ind.record().set(IND::INDEKS_TYPE, QStringLiteral("KPI"));
            ind.record().set(IND::DATO, kFirstIndexDay + i);
            ind.record().set(IND::INDEKS, 100.0 + i * 0.01);
            ind.writeInsert(ind.record(), true);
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

// Opens a procedure's window on a context and gives it back once it stands.
template <class W>
W* open(const std::shared_ptr<ui::Context>& c, ui::ProcedureFunction procedure, const QString& name,
        quint8 request)
{
    ui::call(c, procedure, request);
    test::settle();
    return test::shownWindow<W>(name);
}

void closeAll()
{
    test::closeWindowsLeftOpen();
}

void OpenTheTenantList(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    for (auto _ : state) {
        auto* w =
            open<ui::ProcedureWindow>(d.context(), lease::BrowLeietakere, "BrowLeietakere", ui::NoRequest);
        benchmark::DoNotOptimize(w->findChild<ui::Sheet*>()->master()->model().rowCount());
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenTheTenantList)->Unit(benchmark::kMillisecond);

void FilterTheTenantsByAWord(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto* w = open<ui::ProcedureWindow>(d.context(), lease::BrowLeietakere, "BrowLeietakere", ui::NoRequest);
    ui::BrowseWindow* tenants = w->findChild<ui::Sheet*>()->master();
    int n = 0;
    for (auto _ : state) {
        tenants->filterEdit()->setText(n++ % 2 ? QString::fromLatin1(kWord)
                                               : QString::fromLatin1(kWord).toUpper());
        emit tenants->filterEdit()->returnPressed();
        benchmark::DoNotOptimize(tenants->model().rowCount());
    }
    state.counters["rows shown"] = tenants->model().rowCount();
    closeAll();
}
BENCHMARK(FilterTheTenantsByAWord)->Unit(benchmark::kMillisecond);

void LeasesOfABigTenant(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto* w = open<ui::ProcedureWindow>(d.context(), lease::BrowLeietakere, "BrowLeietakere", ui::NoRequest);
    auto* sheet = w->findChild<ui::Sheet*>();
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == u"Avtaler")
            sheet->setCurrentIndex(i);
    for (auto _ : state) {
        state.PauseTiming();
        sheet->master()->locate(tenantNr(1)); // another tenant first
        state.ResumeTiming();
        sheet->master()->locate(kBig);
        benchmark::DoNotOptimize(sheet->shown(QStringLiteral("Kapitalkostnad:")));
    }
    state.counters["leases"] = kBigLeases;
    closeAll();
}
BENCHMARK(LeasesOfABigTenant)->Unit(benchmark::kMillisecond);

void SelectActiveLeasesOfATypeByAWord(benchmark::State& state, const char* word)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    shell::glo().Avtale_status = QStringLiteral("Aktive");
    shell::glo().Avtaletype = QStringLiteral("Utleie");
    shell::glo().Avtaledato_filter = kAt;
    shell::glo().Filter = QString::fromLatin1(word);
    QString sum;
    for (auto _ : state) {
        auto* list =
            open<ui::BrowseWindow>(d.context(), lease::SelectLeieavtaler, "SelectLeieavtaler", ui::Select);
        benchmark::DoNotOptimize(list->model().rowCount());
        state.PauseTiming();
        sum = list->findChild<QLabel*>("Sum:")->text();
        closeAll();
        state.ResumeTiming();
    }
    state.SetLabel(sum.toStdString());
}
BENCHMARK_CAPTURE(SelectActiveLeasesOfATypeByAWord, word, kWord)->Unit(benchmark::kMillisecond);
// A word every tenant's name holds: every lease may pass, and the page walks the leases in their order.
BENCHMARK_CAPTURE(SelectActiveLeasesOfATypeByAWord, common_word, "leietaker")->Unit(benchmark::kMillisecond);

void IndexValuesAtTheLastDate(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    shell::glo().Indeks_type = QStringLiteral("KPI");
    for (auto _ : state) {
        auto c = d.context();
        c->record(Tables::Indeks).set(IND::DATO, kFirstIndexDay + kIndexValues - 1);
        auto* list = open<ui::BrowseWindow>(c, lease::BrowIndeks, "BrowIndeks", ui::Select);
        benchmark::DoNotOptimize(list->currentRecord());
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(IndexValuesAtTheLastDate)->Unit(benchmark::kMillisecond);

// The yardsticks: the same reads as plain statements.
struct Plain {
    sqlite3* db = nullptr;
    explicit Plain(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Plain() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db));
        return st;
    }
    static QString image(data::TableRef table, const QString& alias = {})
    {
        QStringList texts;
        for (const data::FieldDef& f : data::Catalogue::instance().table(table.id).fields)
            if (f.isText() && !f.isGroup() && f.dim == 1 && f.type != data::FieldType::Memo)
                texts << alias + f.name;
        return QStringLiteral("upper(%1)").arg(texts.join(QStringLiteral(" || ")));
    }
    static void drain(sqlite3_stmt* st)
    {
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_reset(st);
    }
};

void PlainTenantFilter(benchmark::State& state)
{
    Dataset& d = dataset();
    Plain p(d.database());
    sqlite3_stmt* st = p.prepare(QStringLiteral("SELECT * FROM Leietakere WHERE instr(%1, ?1) > 0 ORDER BY "
                                                "LEIETAKER_NR LIMIT 50")
                                     .arg(Plain::image(Tables::Leietakere)));
    const QByteArray word = QByteArray(kWord).toUpper();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, word.constData(), -1, SQLITE_STATIC);
        Plain::drain(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(PlainTenantFilter)->Unit(benchmark::kMillisecond);

void PlainLeasesOfATenant(benchmark::State& state)
{
    Dataset& d = dataset();
    Plain p(d.database());
    sqlite3_stmt* rows = p.prepare(
        QStringLiteral("SELECT * FROM Leieavtale WHERE LEIETAKER_NR = ?1 ORDER BY AAR, AVTALE_NR LIMIT 50"));
    sqlite3_stmt* sums =
        p.prepare(QStringLiteral("SELECT total(LEIET_AREAL), sum(KAPITALKOSTNAD), sum(EIERS_FDV_KOSTNADER), "
                                 "sum(LEIETAKERS_FDV_KOSTNADER) FROM Leieavtale WHERE LEIETAKER_NR = ?1"));
    for (auto _ : state) {
        for (sqlite3_stmt* st : {rows, sums}) {
            sqlite3_bind_text(st, 1, "BIG", -1, SQLITE_STATIC);
            Plain::drain(st);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(sums);
}
BENCHMARK(PlainLeasesOfATenant)->Unit(benchmark::kMillisecond);

void PlainActiveLeasesOfATypeByAWord(benchmark::State& state)
{
    Dataset& d = dataset();
    Plain p(d.database());
    const QString where =
        QStringLiteral("FROM Leieavtale a JOIN Leietakere t ON t.LEIETAKER_NR = a.LEIETAKER_NR WHERE "
                       "a.AVTALETYPE = 'Utleie' AND a.AVTALE_STATUS NOT IN ('Tilbud', 'Avsluttet') AND "
                       "a.AVTALEDATO <= ?2 AND (a.SLUTTDATO = 0 OR a.SLUTTDATO >= ?2) AND "
                       "(instr(%1, ?1) > 0 OR instr(%2, ?1) > 0)")
            .arg(Plain::image(Tables::Leieavtale, "a."), Plain::image(Tables::Leietakere, "t."));
    sqlite3_stmt* rows =
        p.prepare(QStringLiteral("SELECT a.*, t.NAVN %1 ORDER BY a.AAR, a.AVTALE_NR LIMIT 50").arg(where));
    sqlite3_stmt* sums = p.prepare(
        QStringLiteral("SELECT sum(a.KAPITALKOSTNAD + a.EIERS_FDV_KOSTNADER + a.LEIETAKERS_FDV_KOSTNADER) %1")
            .arg(where));
    const QByteArray word = QByteArray(kWord).toUpper();
    for (auto _ : state) {
        for (sqlite3_stmt* st : {rows, sums}) {
            sqlite3_bind_text(st, 1, word.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 2, kAt);
            Plain::drain(st);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(sums);
}
BENCHMARK(PlainActiveLeasesOfATypeByAWord)->Unit(benchmark::kMillisecond);

void PlainIndexValuesAtTheLastDate(benchmark::State& state)
{
    Dataset& d = dataset();
    Plain p(d.database());
    sqlite3_stmt* st = p.prepare(QStringLiteral(
        "SELECT * FROM Indeks WHERE INDEKS_TYPE = 'KPI' AND DATO >= ?1 ORDER BY DATO LIMIT 50"));
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, kFirstIndexDay + kIndexValues - 1);
        Plain::drain(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(PlainIndexValuesAtTheLastDate)->Unit(benchmark::kMillisecond);

} // namespace
