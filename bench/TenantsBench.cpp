// Speed of the tenant register and the lease selection over a large dataset: 100,000 tenants, 300,000
// leases and 600,000 lease objects, and 50,000 index values. The tenant list opened, a filter word typed
// and its first page shown; the leases of a tenant with 2,000 leases with their totals; the lease
// selection with "Aktive" at a date, a type and a word, with its totals, read again; the index values
// read again at the last date in the lookup opened there. Each against the same work as plain SQLite
// statements over the same file, comparing as the keys compare and walking the program's own indexes.
#include "bench/BenchRead.h"
#include "bench/CountedStatements.h"
#include "bench/KeptDataset.h"
#include "bench/PlainSqlite.h"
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
#include "ui/NamedPictures.h"
#include "ui/Picture.h"
#include "ui/Sheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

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

// Written afresh into a temporary directory, or kept in a folder of its own under EIRA_BENCH_DIR.
struct Dataset : bench::KeptDataset {
    Dataset() : KeptDataset(QStringLiteral("tenants"))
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
    auto c = d.context();
    auto* w = open<ui::ProcedureWindow>(c, lease::BrowLeietakere, "BrowLeietakere", ui::NoRequest);
    auto* sheet = w->findChild<ui::Sheet*>();
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == u"Avtaler")
            sheet->setCurrentIndex(i);
    bench::CountedStatements statements(c->data());
    int counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet->master()->locate(tenantNr(1)); // another tenant first
        statements.start();
        state.ResumeTiming();
        sheet->master()->locate(kBig);
        benchmark::DoNotOptimize(sheet->shown(QStringLiteral("Kapitalkostnad:")));
        state.PauseTiming();
        counted = statements.stop();
        state.ResumeTiming();
    }
    state.counters["leases"] = kBigLeases;
    state.counters["statements"] = counted;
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
    // One window on one connection read again, as the yardstick keeps one connection with its statements
    // prepared.
    auto* list =
        open<ui::BrowseWindow>(d.context(), lease::SelectLeieavtaler, "SelectLeieavtaler", ui::Select);
    for (auto _ : state) {
        list->refresh();
        benchmark::DoNotOptimize(list->model().rowCount());
    }
    state.SetLabel(list->findChild<QLabel*>("Sum:")->text().toStdString());
    closeAll();
}
BENCHMARK_CAPTURE(SelectActiveLeasesOfATypeByAWord, word, kWord)->Unit(benchmark::kMillisecond);
// A word every tenant's name holds: every lease may pass, and the page walks the leases in their order.
BENCHMARK_CAPTURE(SelectActiveLeasesOfATypeByAWord, common_word, "leietaker")->Unit(benchmark::kMillisecond);

void IndexValuesAtTheLastDate(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    shell::glo().Indeks_type = QStringLiteral("KPI");
    auto c = d.context();
    c->record(Tables::Indeks).set(IND::DATO, kFirstIndexDay + kIndexValues - 1);
    auto* list = open<ui::BrowseWindow>(c, lease::BrowIndeks, "BrowIndeks", ui::Select);
    // The open lookup read again at the last date, as the yardstick reads it on its one connection.
    const QVariantList last{kFirstIndexDay + kIndexValues - 1};
    for (auto _ : state) {
        list->reloadAt(last);
        benchmark::DoNotOptimize(list->currentRecord());
    }
    if (!list->currentRecord() || list->currentRecord()->number(IND::DATO) != last.front().toInt())
        state.SkipWithError("the list did not stand at the last date");
    closeAll();
}
BENCHMARK(IndexValuesAtTheLastDate)->Unit(benchmark::kMillisecond);

// The yardsticks: the same reads as plain statements over the same file with the program's key
// collations, each walking the index the program's read walks over the rows of that key, every column of
// a page copied. A filter word is found through the rows' stored text index, as the program finds it.
using Plain = eira::bench::PlainSqlite;

int columnOf(sqlite3_stmt* st, const char* name)
{
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (qstrcmp(sqlite3_column_name(st, c), name) == 0)
            return c;
    qFatal("no column %s", name);
}

std::vector<QString> keysOf(ui::BrowseWindow* list, data::FieldRef field)
{
    std::vector<QString> out;
    for (int r = 0; r < list->model().rowCount(); ++r)
        out.push_back(list->model().recordAt(r).text(field).trimmed());
    return out;
}

// The first rows of two reads alike, and some rows at all: a yardstick that finds other rows measures
// nothing.
bool sameRows(benchmark::State& state, const char* what, const std::vector<QString>& plain,
              const std::vector<QString>& program)
{
    const size_t n = std::min(plain.size(), program.size());
    if (n > 0 && std::equal(plain.begin(), plain.begin() + qsizetype(n), program.begin()))
        return true;
    state.SkipWithError(
        qPrintable(QStringLiteral("the yardstick's %1 differ from the program's").arg(QLatin1String(what))));
    return false;
}

void bindValue(sqlite3_stmt* st, int parameter, const Plain::Value& v)
{
    if (const auto* text = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, parameter, text->data(), int(text->size()), SQLITE_TRANSIENT);
    else if (const auto* whole = std::get_if<sqlite3_int64>(&v))
        sqlite3_bind_int64(st, parameter, *whole);
    else
        sqlite3_bind_null(st, parameter);
}

// The tenant window's reads as plain statements: the first page of the tenants in their key order (with a
// word, those whose fields hold it, found in the fields' column of the stored text index, which for a word
// without blanks is the list's whole test, the comment left out), and, as the "Avtaler" tab follows the
// first tenant whether shown or not, that tenant's first page of leases, the lease objects of its first
// lease and their leased area summed (the lease totals are summed only while the tab is shown).
class PlainTenantWindow {
public:
    PlainTenantWindow(Plain& db, const char* word)
    {
        const QString tenantWhere =
            word ? QStringLiteral("WHERE +_rid IN (SELECT rowid FROM Leietakere__fritekst WHERE "
                                  "Leietakere__fritekst MATCH ?1)")
                 : QString();
        tenants_ = db.prepare(
            QStringLiteral("SELECT * FROM Leietakere %1 ORDER BY LEIETAKER_NR COLLATE NO_CASE, _rid LIMIT 50")
                .arg(tenantWhere),
            {"Leietakere__LEIETAKER_KEY"});
        if (word)
            Plain::bindFieldsPhrase({tenants_}, word);
        leases_ = db.prepare(QStringLiteral("SELECT * FROM Leieavtale WHERE LEIETAKER_NR COLLATE NO_NOCASE = "
                                            "?1 AND %1 ORDER BY LEIETAKER_NR COLLATE NO_NOCASE, AAR COLLATE "
                                            "NO_NOCASE, AVTALE_NR, _rid LIMIT 50")
                                 .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY1")),
                             {"Leieavtale__LEIEAVTALE_KEY1"});
        const QString objects =
            QStringLiteral(
                "o.AAR COLLATE NO_NOCASE = ?1 AND o.AVTALE_NR = ?2 AND %1 AND rtrim(o.GAB_NR) = ''")
                .arg(db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY", QStringLiteral("o")));
        // (The dataset holds no buildings: the program's lookups of the objects' buildings find none.)
        objects_ =
            db.prepare(QStringLiteral("SELECT * FROM Leieavtale_bygning o WHERE %1 ORDER BY o.AAR COLLATE "
                                      "NO_NOCASE, o.AVTALE_NR, o.BYGNING_NR COLLATE NO_NOCASE, o.DEL "
                                      "COLLATE NO_NOCASE, o._rid LIMIT 50")
                           .arg(objects),
                       {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        objectSum_ = db.prepare(
            QStringLiteral("SELECT total(o.LEIET_AREAL) FROM Leieavtale_bygning o WHERE %1").arg(objects),
            {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        tenantNr_ = column(tenants_, "LEIETAKER_NR");
        leaseYear_ = column(leases_, "AAR");
        leaseNr_ = column(leases_, "AVTALE_NR");
    }

    // The reads of one filter accepted: the number of tenants shown.
    int read()
    {
        Plain::Rows rows;
        const int shown = Plain::copyRows(tenants_, &rows);
        if (rows.empty())
            return shown;
        bind(leases_, 1, rows.front()[tenantNr_]);
        Plain::copyRows(leases_, &rows);
        if (rows.empty())
            return shown;
        for (sqlite3_stmt* st :
             {static_cast<sqlite3_stmt*>(objects_), static_cast<sqlite3_stmt*>(objectSum_)}) {
            bind(st, 1, rows.front()[leaseYear_]);
            bind(st, 2, rows.front()[leaseNr_]);
        }
        Plain::copyRows(objects_);
        Plain::copyRows(objectSum_);
        return shown;
    }

    // The tenants of the first page, as a list shows their numbers.
    std::vector<QString> tenants()
    {
        Plain::Rows rows;
        Plain::copyRows(tenants_, &rows);
        std::vector<QString> out;
        for (const auto& row : rows)
            out.push_back(QString::fromStdString(std::get<std::string>(row[tenantNr_])).trimmed());
        return out;
    }

private:
    static size_t column(sqlite3_stmt* st, const char* name) { return size_t(columnOf(st, name)); }
    static void bind(sqlite3_stmt* st, int parameter, const Plain::Value& v) { bindValue(st, parameter, v); }

    bench::PlainStatement tenants_, leases_, objects_, objectSum_;
    size_t tenantNr_ = 0, leaseYear_ = 0, leaseNr_ = 0;
};

// The tenants the tenant window shows, opened or filtered by a word.
std::vector<QString> tenantsShown(const char* word)
{
    bench::resetLeaseFilters();
    auto* w = open<ui::ProcedureWindow>(dataset().context(), lease::BrowLeietakere, "BrowLeietakere",
                                        ui::NoRequest);
    ui::BrowseWindow* tenants = w->findChild<ui::Sheet*>()->master();
    if (word) {
        tenants->filterEdit()->setText(QString::fromLatin1(word));
        emit tenants->filterEdit()->returnPressed();
    }
    std::vector<QString> shown = keysOf(tenants, L_T::LEIETAKER_NR);
    closeAll();
    return shown;
}

void PlainTenantList(benchmark::State& state, const char* word)
{
    const std::vector<QString> program = tenantsShown(word);
    Plain db(dataset().database());
    PlainTenantWindow window(db, word);
    if (!sameRows(state, "tenants", window.tenants(), program))
        return;
    int shown = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(shown = window.read());
    state.counters["rows shown"] = shown;
}
BENCHMARK_CAPTURE(PlainTenantList, open, nullptr)
    ->Name("PlainOpenTheTenantList")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainTenantList, word, kWord)
    ->Name("PlainFilterTheTenantsByAWord")
    ->Unit(benchmark::kMillisecond);

// What the tenant window shows as it stands on the tenant with many leases: the first page of tenants
// from there, that tenant's leases and their totals, and the objects of its first lease with their sum.
struct TenantShown {
    std::vector<QString> tenants, leases, objects;
    QString totals;
};

QString leaseTotalsText(double area, double capital, double owners, double tenants)
{
    const ui::Picture money(ui::pictures::amountTotal);
    const auto amount = [&](double v) { return money.format(std::llround(v)).trimmed(); };
    return ui::Picture(ui::pictures::areaTotal).format(area).trimmed() + QLatin1Char('/') + amount(capital) +
           QLatin1Char('/') + amount(owners) + QLatin1Char('/') + amount(tenants);
}

TenantShown bigTenantShown()
{
    bench::resetLeaseFilters();
    auto* w = open<ui::ProcedureWindow>(dataset().context(), lease::BrowLeietakere, "BrowLeietakere",
                                        ui::NoRequest);
    auto* sheet = w->findChild<ui::Sheet*>();
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == u"Avtaler")
            sheet->setCurrentIndex(i);
    sheet->master()->locate(kBig);
    TenantShown shown;
    shown.tenants = keysOf(sheet->master(), L_T::LEIETAKER_NR);
    shown.leases = keysOf(sheet->list(QStringLiteral("Avtaler")), L_A::AVTALE_NR);
    shown.objects = keysOf(sheet->list(QStringLiteral("Leieobjekter")), L_B::BYGNING_NR);
    shown.totals =
        QStringList{sheet->shown(QStringLiteral("Sum:")), sheet->shown(QStringLiteral("Kapitalkostnad:")),
                    sheet->shown(QStringLiteral("Eiers FDV:")),
                    sheet->shown(QStringLiteral("Leietaker FDV:"))}
            .join(QLatin1Char('/')) +
        QLatin1Char(' ') + w->findChild<QLabel*>(QStringLiteral("Sum leieareal:"))->text();
    closeAll();
    return shown;
}

// As the tenant list is located at the tenant: the first page of tenants from it in their key's order,
// the tenant's first page of leases and their totals through the leases' key on the tenant, and the first
// page of its first lease's objects and all of them, whose leased area the list adds up (the objects the
// tenant's list leaves out, those of a property, are left out here too).
void PlainLeasesOfABigTenant(benchmark::State& state)
{
    const TenantShown program = bigTenantShown();
    Plain db(dataset().database());
    const QString leases = db.filterOf("Leieavtale__LEIEAVTALE_KEY1");
    const QString objects =
        QStringLiteral("AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND %1 AND rtrim(GAB_NR) = ''")
            .arg(db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"));
    const QString byObjectKey = QStringLiteral(
        "AAR COLLATE NO_NOCASE, AVTALE_NR, BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE, _rid");
    bench::PlainStatement tenants = db.prepare(
        QStringLiteral(
            "SELECT * FROM Leietakere WHERE LEIETAKER_NR >= (?1 COLLATE NO_CASE) ORDER BY LEIETAKER_NR "
            "COLLATE NO_CASE, _rid LIMIT 50"),
        {"Leietakere__LEIETAKER_KEY"});
    bench::PlainStatement rows =
        db.prepare(QStringLiteral("SELECT * FROM Leieavtale WHERE LEIETAKER_NR COLLATE NO_NOCASE = "
                                  "?1 AND %1 ORDER BY LEIETAKER_NR COLLATE NO_NOCASE, AAR COLLATE "
                                  "NO_NOCASE, AVTALE_NR, _rid LIMIT 50")
                       .arg(leases),
                   {"Leieavtale__LEIEAVTALE_KEY1"});
    bench::PlainStatement sums =
        db.prepare(QStringLiteral("SELECT total(LEIET_AREAL), total(KAPITALKOSTNAD), "
                                  "total(EIERS_FDV_KOSTNADER), total(LEIETAKERS_FDV_KOSTNADER) FROM "
                                  "Leieavtale WHERE LEIETAKER_NR COLLATE NO_NOCASE = ?1 AND %1")
                       .arg(leases),
                   {"Leieavtale__LEIEAVTALE_KEY1"});
    bench::PlainStatement objectPage =
        db.prepare(QStringLiteral("SELECT * FROM Leieavtale_bygning WHERE %1 ORDER BY %2 LIMIT 50")
                       .arg(objects, byObjectKey),
                   {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
    bench::PlainStatement objectRows = db.prepare(
        QStringLiteral("SELECT * FROM Leieavtale_bygning WHERE %1 ORDER BY %2").arg(objects, byObjectKey),
        {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
    const QByteArray big = kBig.toUtf8();
    for (sqlite3_stmt* st : {static_cast<sqlite3_stmt*>(tenants), static_cast<sqlite3_stmt*>(rows),
                             static_cast<sqlite3_stmt*>(sums)})
        bench::bindText(st, 1, big);
    const int tenantNr = columnOf(tenants, "LEIETAKER_NR"), year = columnOf(rows, "AAR"),
              leaseNr = columnOf(rows, "AVTALE_NR"), building = columnOf(objectPage, "BYGNING_NR"),
              leased = columnOf(objectRows, "LEIET_AREAL");
    const auto read = [&](TenantShown* shown) {
        Plain::Rows t, l, total, page, all;
        Plain::copyRows(tenants, &t);
        Plain::copyRows(rows, &l);
        Plain::copyRows(sums, &total);
        if (l.empty())
            return;
        for (sqlite3_stmt* st :
             {static_cast<sqlite3_stmt*>(objectPage), static_cast<sqlite3_stmt*>(objectRows)}) {
            bindValue(st, 1, l.front()[size_t(year)]);
            bindValue(st, 2, l.front()[size_t(leaseNr)]);
        }
        Plain::copyRows(objectPage, &page);
        Plain::copyRows(objectRows, &all);
        double area = 0;
        for (const auto& o : all)
            area += std::get<double>(o[size_t(leased)]);
        benchmark::DoNotOptimize(area);
        if (!shown)
            return;
        const auto texts = [](const Plain::Rows& from, int column) {
            std::vector<QString> out;
            for (const auto& row : from)
                out.push_back(
                    std::holds_alternative<std::string>(row[size_t(column)])
                        ? QString::fromStdString(std::get<std::string>(row[size_t(column)])).trimmed()
                        : QString::number(std::get<sqlite3_int64>(row[size_t(column)])));
            return out;
        };
        shown->tenants = texts(t, tenantNr);
        shown->leases = texts(l, leaseNr);
        shown->objects = texts(page, building);
        const auto sum = [&](int c) { return std::get<double>(total.front()[size_t(c)]); };
        shown->totals = leaseTotalsText(sum(0), sum(1), sum(2), sum(3)) + QStringLiteral(" Sum leieareal: ") +
                        ui::Picture(ui::pictures::areaTotal).format(area).trimmed();
    };
    TenantShown plain;
    read(&plain);
    if (!sameRows(state, "tenants", plain.tenants, program.tenants) ||
        !sameRows(state, "leases", plain.leases, program.leases) ||
        !sameRows(state, "objects", plain.objects, program.objects))
        return;
    if (plain.totals != program.totals) {
        state.SkipWithError(qPrintable(QStringLiteral("the yardstick's totals differ from the program's: ") +
                                       plain.totals + QStringLiteral(" against ") + program.totals));
        return;
    }
    for (auto _ : state)
        read(nullptr);
    state.SetLabel(plain.totals.toStdString());
}
BENCHMARK(PlainLeasesOfABigTenant)->Unit(benchmark::kMillisecond);

// The active leases of the type at the date whose own texts or whose tenant's texts hold the word: the
// first page in the leases' key order with the tenants' names, and the count, area and rent totals. The
// leases holding the word are found as the program finds them: their own through the fields' column of their
// stored text index, their tenants' through the tenants' and then the leases' key on the tenant, a word
// without blanks found there exactly as the list tests the rows; kept in a table of the connection's own,
// found once, as the program keeps the rows it found for a word while no station writes and reads them
// again from there.
// What the lease selection shows: its leases and its totals.
struct SelectionShown {
    std::vector<QString> leases;
    QString totals;
};

SelectionShown activeLeasesShown(const char* word)
{
    bench::resetLeaseFilters();
    shell::glo().Avtale_status = QStringLiteral("Aktive");
    shell::glo().Avtaletype = QStringLiteral("Utleie");
    shell::glo().Avtaledato_filter = kAt;
    shell::glo().Filter = QString::fromLatin1(word);
    auto* list = open<ui::BrowseWindow>(dataset().context(), lease::SelectLeieavtaler, "SelectLeieavtaler",
                                        ui::Select);
    SelectionShown shown{keysOf(list, L_A::AVTALE_NR), list->findChild<QLabel*>("Sum:")->text()};
    closeAll();
    return shown;
}

void PlainSelectActiveLeasesOfATypeByAWord(benchmark::State& state, const char* word)
{
    const SelectionShown program = activeLeasesShown(word);
    Plain db(dataset().database());
    db.exec("CREATE TEMP TABLE IF NOT EXISTS found (id INTEGER PRIMARY KEY)");
    bench::PlainStatement clear = db.prepare("DELETE FROM temp.found");
    bench::PlainStatement own = db.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO temp.found (id) SELECT _rid FROM Leieavtale WHERE _rid IN (SELECT "
        "rowid FROM Leieavtale__fritekst WHERE Leieavtale__fritekst MATCH ?1)"));
    bench::PlainStatement ofTenants = db.prepare(
        QStringLiteral(
            "INSERT OR IGNORE INTO temp.found (id) SELECT l._rid FROM Leietakere w JOIN Leieavtale l "
            "ON l.LEIETAKER_NR COLLATE NO_NOCASE = w.LEIETAKER_NR AND %1 WHERE w._rid IN (SELECT "
            "rowid FROM Leietakere__fritekst WHERE Leietakere__fritekst MATCH ?1)")
            .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY1", QStringLiteral("l"))),
        {"Leieavtale__LEIEAVTALE_KEY1"});
    Plain::bindFieldsPhrase({own, ofTenants}, word);
    for (sqlite3_stmt* st : {static_cast<sqlite3_stmt*>(clear), static_cast<sqlite3_stmt*>(own),
                             static_cast<sqlite3_stmt*>(ofTenants)})
        bench::written(st);
    // Many rows found, the page walks the leases' key and tests each, as the program's does; a few are
    // fetched by their row ids and sorted. The totals fetch every row found.
    Plain::Rows found;
    Plain::copyRows(bench::PlainStatement(db.prepare(
                        "SELECT (SELECT count(*) FROM temp.found), (SELECT max(_rid) FROM Leieavtale)")),
                    &found);
    const sqlite3_int64 rowsFound = std::get<sqlite3_int64>(found.front()[0]);
    const bool walk = rowsFound * rowsFound > 200 * std::get<sqlite3_int64>(found.front()[1]);
    // The page names each lease's tenant; the totals need none.
    const QString where =
        QStringLiteral(
            "WHERE %1 AND a.AVTALETYPE = 'Utleie' AND a.AVTALE_STATUS <> 'Tilbud' AND a.AVTALE_STATUS <> "
            "'Avsluttet' AND a.AVTALEDATO <= ?1 AND (a.SLUTTDATO <> 0 OR a.SLUTTDATO_AVTALE >= ?1 OR "
            "a.SLUTTDATO_AVTALE = 0) AND (a.SLUTTDATO = 0 OR a.SLUTTDATO >= ?1) AND %2a._rid IN (SELECT id "
            "FROM temp.found)")
            .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY", QStringLiteral("a")));
    bench::PlainStatement rows = db.prepare(
        QStringLiteral(
            "SELECT a.*, t.NAVN FROM Leieavtale a LEFT JOIN Leietakere t ON t.LEIETAKER_NR COLLATE "
            "NO_CASE = a.LEIETAKER_NR %1 ORDER BY a.AAR COLLATE NO_NOCASE, a.AVTALE_NR, a._rid LIMIT 50")
            .arg(where.arg(walk ? QStringLiteral("+") : QString())),
        {"Leietakere__LEIETAKER_KEY"});
    // Count, area, and the rent in and out: the yearly totals of the leases let out and of those leased in.
    bench::PlainStatement sums = db.prepare(
        QStringLiteral(
            "SELECT count(*), total(a.LEIET_AREAL), total(CASE WHEN a.AVTALETYPE = 'Utleie' THEN "
            "a.KAPITALKOSTNAD + a.EIERS_FDV_KOSTNADER + a.LEIETAKERS_FDV_KOSTNADER END), total(CASE "
            "WHEN a.AVTALETYPE = 'Innleie' THEN a.KAPITALKOSTNAD + a.EIERS_FDV_KOSTNADER + "
            "a.LEIETAKERS_FDV_KOSTNADER END) FROM Leieavtale a %1")
            .arg(where.arg(QString())));
    for (sqlite3_stmt* st : {static_cast<sqlite3_stmt*>(rows), static_cast<sqlite3_stmt*>(sums)})
        sqlite3_bind_int(st, 1, kAt);
    const auto shown = [&](std::vector<QString>* leases) {
        Plain::Rows page, counted;
        Plain::copyRows(rows, &page);
        Plain::copyRows(sums, &counted);
        if (!leases)
            return QString();
        const int nr = columnOf(rows, "AVTALE_NR");
        for (const auto& row : page)
            leases->push_back(QString::number(std::get<sqlite3_int64>(row[size_t(nr)])));
        const ui::Picture money(ui::pictures::amountTotal);
        const auto amount = [&](int c) {
            return money.format(std::llround(std::get<double>(counted.front()[size_t(c)]))).trimmed();
        };
        return QStringLiteral("Sum:  ") + amount(2) + QStringLiteral("   ") + amount(3);
    };
    std::vector<QString> leases;
    const QString totals = shown(&leases);
    if (!sameRows(state, "leases", leases, program.leases))
        return;
    if (totals != program.totals) {
        state.SkipWithError(qPrintable(QStringLiteral("the yardstick's totals differ from the program's: ") +
                                       totals + QStringLiteral(" against ") + program.totals));
        return;
    }
    for (auto _ : state)
        shown(nullptr);
    state.SetLabel(totals.toStdString());
}
BENCHMARK_CAPTURE(PlainSelectActiveLeasesOfATypeByAWord, word, kWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainSelectActiveLeasesOfATypeByAWord, common_word, "leietaker")
    ->Unit(benchmark::kMillisecond);

// The index values of the type from the last date on, through the values' key (the type's name is read
// when a type is chosen, not with the rows).
void PlainIndexValuesAtTheLastDate(benchmark::State& state)
{
    Plain db(dataset().database());
    sqlite3_stmt* st =
        db.prepare(QStringLiteral("SELECT * FROM Indeks WHERE INDEKS_TYPE COLLATE NO_NOCASE = 'KPI' "
                                  "AND DATO >= ?1 AND %1 ORDER BY INDEKS_TYPE COLLATE NO_NOCASE, "
                                  "DATO, _rid LIMIT 50")
                       .arg(db.filterOf("Indeks__INDEKS_KEY")),
                   {"Indeks__INDEKS_KEY"});
    sqlite3_bind_int(st, 1, kFirstIndexDay + kIndexValues - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Plain::copyRows(st));
    sqlite3_finalize(st);
}
BENCHMARK(PlainIndexValuesAtTheLastDate)->Unit(benchmark::kMillisecond);

} // namespace
