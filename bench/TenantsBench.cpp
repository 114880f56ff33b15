// Speed of the tenant register and the lease selection over a large dataset: 100,000 tenants, 300,000
// leases and 600,000 lease objects, and 50,000 index values. The tenant list opened, a filter word typed
// and its first page shown; the leases of a tenant with 2,000 leases with their totals; the lease
// selection with "Aktive" at a date, a type and a word, with its totals, read again; the index values
// read again at the last date in the lookup opened there. Each against the same work as plain SQLite
// statements over the same file, comparing as the keys compare, walking the program's own indexes, and
// held to everything the program shows after the step; the tenant list's opening also against a plain Qt
// window that makes itself, reads the same rows and shows them.
#include "bench/BenchRead.h"
#include "bench/CountedStatements.h"
#include "bench/KeptDataset.h"
#include "bench/Measured.h"
#include "bench/PlainSqlite.h"
#include "bench/PlainWindow.h"
#include "bench/Smoke.h"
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
#include <QBoxLayout>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace eira;

namespace {

const int kTenants = eira::bench::sized(100000, 1000);
const int kLeases = eira::bench::sized(300000, 3000);
const int kBigLeases = eira::bench::sized(2000, 100);
const int kIndexValues = eira::bench::sized(50000, 500);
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
    // The first opening in the program, its caches cold, is not the step measured.
    open<ui::ProcedureWindow>(d.context(), lease::BrowLeietakere, "BrowLeietakere", ui::NoRequest);
    closeAll();
    // Each window on a context of its own, as the program opens it: its connection opened and its tables
    // looked over, counted with its reads.
    bench::CountedStatements statements;
    int counted = 0;
    for (auto _ : state) {
        statements.start();
        ui::ProcedureWindow* w = nullptr;
        bench::measured([&] {
            w = open<ui::ProcedureWindow>(d.context(), lease::BrowLeietakere, "BrowLeietakere",
                                          ui::NoRequest);
        });
        benchmark::DoNotOptimize(w->findChild<ui::Sheet*>()->master()->model().rowCount());
        state.PauseTiming();
        counted = statements.stop();
        closeAll();
        state.ResumeTiming();
    }
    state.counters["statements"] = counted;
}
BENCHMARK(OpenTheTenantList)->Unit(benchmark::kMillisecond);

void FilterTheTenantsByAWord(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto c = d.context();
    auto* w = open<ui::ProcedureWindow>(c, lease::BrowLeietakere, "BrowLeietakere", ui::NoRequest);
    ui::BrowseWindow* tenants = w->findChild<ui::Sheet*>()->master();
    // A word accepted first: every step timed starts where the one before it left the list.
    tenants->filterEdit()->setText(QString::fromLatin1(kWord));
    emit tenants->filterEdit()->returnPressed();
    bench::CountedStatements statements(c->data());
    int n = 0, counted = 0;
    for (auto _ : state) {
        statements.start();
        bench::measured([&] {
            tenants->filterEdit()->setText(n++ % 2 ? QString::fromLatin1(kWord)
                                                   : QString::fromLatin1(kWord).toUpper());
            emit tenants->filterEdit()->returnPressed();
        });
        benchmark::DoNotOptimize(tenants->model().rowCount());
        counted = statements.stop();
    }
    state.counters["rows shown"] = tenants->model().rowCount();
    state.counters["statements"] = counted;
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
        bench::measured([&] { sheet->master()->locate(kBig); });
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
    auto c = d.context();
    auto* list = open<ui::BrowseWindow>(c, lease::SelectLeieavtaler, "SelectLeieavtaler", ui::Select);
    bench::CountedStatements statements(c->data());
    int counted = 0;
    for (auto _ : state) {
        statements.start();
        bench::measured([&] { list->refresh(); });
        benchmark::DoNotOptimize(list->model().rowCount());
        counted = statements.stop();
    }
    state.counters["statements"] = counted;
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

// A column of every row, as a list shows it: a text without its blanks, a whole number as its digits.
std::vector<QString> shownColumn(const Plain::Rows& rows, int column)
{
    std::vector<QString> out;
    for (const auto& row : rows) {
        const Plain::Value& v = row[size_t(column)];
        out.push_back(std::holds_alternative<std::string>(v)
                          ? QString::fromStdString(std::get<std::string>(v)).trimmed()
                          : QString::number(std::get<sqlite3_int64>(v)));
    }
    return out;
}

// The lease totals as the tenant window shows them ("Sum:", "Kapitalkostnad:", "Eiers FDV:", "Leietaker
// FDV:"), then the leased area of the lease's objects.
QString tenantTotals(const QStringList& leases, const QString& objects)
{
    return leases.join(QLatin1Char('/')) + QLatin1Char(' ') + objects;
}

QString objectsArea(double area)
{
    return QStringLiteral("Sum leieareal: ") + ui::Picture(ui::pictures::areaTotal).format(area).trimmed();
}

// What the tenant window shows: every tenant its list holds, the caption naming the one it stands on, that
// tenant's leases and their totals (summed while their tab is shown), every object of the tenant's first
// lease that its list holds and their leased area.
struct TenantShown {
    std::vector<QString> tenants, leases, objects;
    QString caption, totals;
    bool operator==(const TenantShown&) const = default;
};

TenantShown tenantWindowShows(ui::ProcedureWindow* w)
{
    auto* sheet = w->findChild<ui::Sheet*>();
    TenantShown shown;
    shown.tenants = keysOf(sheet->master(), L_T::LEIETAKER_NR);
    shown.leases = keysOf(sheet->list(QStringLiteral("Avtaler")), L_A::AVTALE_NR);
    shown.objects = keysOf(sheet->list(QStringLiteral("Leieobjekter")), L_B::BYGNING_NR);
    shown.caption = bench::labelAfter(w, QStringLiteral("Leietaker:"));
    shown.totals = tenantTotals(
        {sheet->shown(QStringLiteral("Sum:")), sheet->shown(QStringLiteral("Kapitalkostnad:")),
         sheet->shown(QStringLiteral("Eiers FDV:")), sheet->shown(QStringLiteral("Leietaker FDV:"))},
        w->findChild<QLabel*>(QStringLiteral("Sum leieareal:"))->text());
    return shown;
}

QString described(const TenantShown& s)
{
    const auto edges = [](const std::vector<QString>& rows) {
        return QStringLiteral("%1 (%2 … %3)")
            .arg(rows.size())
            .arg(rows.empty() ? QString() : rows.front(), rows.empty() ? QString() : rows.back());
    };
    return QStringLiteral("tenants %1; caption \"%2\"; leases %3; objects %4; %5")
        .arg(edges(s.tenants), s.caption, edges(s.leases), edges(s.objects), s.totals);
}

// A yardstick that finds other rows, or shows other totals, measures nothing: it is held to the program's
// whole result.
bool sameAsProgram(benchmark::State& state, const TenantShown& plain, const TenantShown& program)
{
    if (plain == program && !program.tenants.empty())
        return true;
    state.SkipWithError(qPrintable(
        QStringLiteral("the yardstick shows %1, the program %2").arg(described(plain), described(program))));
    return false;
}

// The tenant window's reads as plain statements: the first page of the tenants in their key order (with a
// word, those whose fields hold it, found in the fields' column of the stored text index, which for a word
// without blanks is the list's whole test, the comment left out), and, as the "Avtaler" tab follows the first
// tenant whether shown or not, that tenant's first page of leases, the first page of its first lease's
// objects and all of them, whose leased area the list adds up (the lease totals are summed only while the tab
// is shown).
class PlainTenantWindow {
public:
    struct Rows {
        Plain::Rows tenants, leases, objects;
        double leased = 0;
    };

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
        // The objects of a property are left out of the tenant's lists. (The dataset holds no buildings:
        // the program's lookups of the objects' buildings, made as their rows are painted, find none.)
        const QString objects =
            QStringLiteral(
                "o.AAR COLLATE NO_NOCASE = ?1 AND o.AVTALE_NR = ?2 AND %1 AND rtrim(o.GAB_NR) = '' ORDER BY "
                "o.AAR COLLATE NO_NOCASE, o.AVTALE_NR, o.BYGNING_NR COLLATE NO_NOCASE, o.DEL COLLATE "
                "NO_NOCASE, o._rid")
                .arg(db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY", QStringLiteral("o")));
        objects_ =
            db.prepare(QStringLiteral("SELECT * FROM Leieavtale_bygning o WHERE %1 LIMIT 50").arg(objects),
                       {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        everyObject_ = db.prepare(QStringLiteral("SELECT * FROM Leieavtale_bygning o WHERE %1").arg(objects),
                                  {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        tenantNr_ = columnOf(tenants_, "LEIETAKER_NR");
        name_ = columnOf(tenants_, "NAVN");
        leaseYear_ = columnOf(leases_, "AAR");
        leaseNr_ = columnOf(leases_, "AVTALE_NR");
        buildingNr_ = columnOf(objects_, "BYGNING_NR");
        leased_ = columnOf(everyObject_, "LEIET_AREAL");
    }

    // The reads of the window opened or a filter accepted.
    void read(Rows* rows)
    {
        *rows = {};
        Plain::copyRows(tenants_, &rows->tenants);
        if (rows->tenants.empty())
            return;
        Plain::bindValue(leases_, 1, rows->tenants.front()[tenantNr_]);
        Plain::copyRows(leases_, &rows->leases);
        if (rows->leases.empty())
            return;
        for (sqlite3_stmt* st : {+objects_, +everyObject_}) {
            Plain::bindValue(st, 1, rows->leases.front()[leaseYear_]);
            Plain::bindValue(st, 2, rows->leases.front()[leaseNr_]);
        }
        Plain::copyRows(objects_, &rows->objects);
        Plain::Rows all;
        Plain::copyRows(everyObject_, &all);
        for (const auto& o : all)
            rows->leased += std::get<double>(o[leased_]);
    }

    // What the window shows of them, its lease totals not summed.
    TenantShown shown(const Rows& rows) const
    {
        TenantShown s;
        s.tenants = shownColumn(rows.tenants, int(tenantNr_));
        s.leases = shownColumn(rows.leases, int(leaseNr_));
        s.objects = shownColumn(rows.objects, int(buildingNr_));
        s.caption = caption(rows);
        s.totals = tenantTotals({QString(), QString(), QString(), QString()}, objectsArea(rows.leased));
        return s;
    }
    // The tenant stood on, as the caption names it: its number and name as stored.
    QString caption(const Rows& rows) const
    {
        if (rows.tenants.empty())
            return {};
        const auto& t = rows.tenants.front();
        return QString::fromStdString(std::get<std::string>(t[tenantNr_])) + QStringLiteral("  ") +
               QString::fromStdString(std::get<std::string>(t[name_]));
    }

private:
    bench::PlainStatement tenants_, leases_, objects_, everyObject_;
    size_t tenantNr_ = 0, name_ = 0, leaseYear_ = 0, leaseNr_ = 0, buildingNr_ = 0, leased_ = 0;
};

// What the tenant window shows, opened or filtered by a word.
TenantShown tenantsShown(const char* word)
{
    bench::resetLeaseFilters();
    auto* w = open<ui::ProcedureWindow>(dataset().context(), lease::BrowLeietakere, "BrowLeietakere",
                                        ui::NoRequest);
    if (word) {
        ui::BrowseWindow* tenants = w->findChild<ui::Sheet*>()->master();
        tenants->filterEdit()->setText(QString::fromLatin1(word));
        emit tenants->filterEdit()->returnPressed();
    }
    const TenantShown shown = tenantWindowShows(w);
    closeAll();
    return shown;
}

// The statements alone; the opening's yardstick is the plain Qt window below.
void PlainTenantList(benchmark::State& state, const char* word)
{
    const TenantShown program = tenantsShown(word);
    Plain db(dataset().database());
    PlainTenantWindow window(db, word);
    PlainTenantWindow::Rows rows;
    window.read(&rows);
    if (!sameAsProgram(state, window.shown(rows), program))
        return;
    bench::CountedStatements statements(db.handle());
    int counted = 0;
    for (auto _ : state) {
        statements.start();
        bench::measured([&] { window.read(&rows); });
        counted = statements.stop();
    }
    state.counters["rows shown"] = double(rows.tenants.size());
    state.counters["statements"] = counted;
}
BENCHMARK_CAPTURE(PlainTenantList, open, nullptr)
    ->Name("PlainOpenTheTenantList")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainTenantList, word, kWord)
    ->Name("PlainFilterTheTenantsByAWord")
    ->Unit(benchmark::kMillisecond);

QPushButton* buttonsOf(QWidget* parent, QBoxLayout* row, std::initializer_list<const char*> texts)
{
    QPushButton* first = nullptr;
    for (const char* text : texts) {
        auto* b = new QPushButton(QString::fromUtf8(text), parent);
        row->addWidget(b);
        first = first ? first : b;
    }
    row->addStretch();
    return first;
}

// The opening as a plain Qt program does it over plain statements, the yardstick of a window opened: a
// window as large as the program's, of two tabs. "Leietakere" holds the list of tenants (a page of 50 rows
// with as many columns as the program's), its filter entry and the list's buttons; "Avtaler", not shown at
// the opening, the caption naming the tenant, the lease filters' two choices, the tenant's leases, the
// labels of their totals, the first lease's objects, their leased area, and the lists' buttons. Each
// opening makes the window, reads the rows the program reads (the tenants' page, the first tenant's
// leases, the first lease's objects and all of them for their area) on the yardstick's one connection,
// fills the lists and labels, and shows the window. No record, no stamp, no format beyond the area's
// picture.
void PlainQtOpenTheTenantList(benchmark::State& state)
{
    QSize size;
    int tenantColumns = 0, leaseColumns = 0, objectColumns = 0;
    {
        bench::resetLeaseFilters();
        auto* w = open<ui::ProcedureWindow>(dataset().context(), lease::BrowLeietakere, "BrowLeietakere",
                                            ui::NoRequest);
        auto* sheet = w->findChild<ui::Sheet*>();
        size = w->size();
        tenantColumns = sheet->master()->model().columnCount();
        leaseColumns = sheet->list(QStringLiteral("Avtaler"))->model().columnCount();
        objectColumns = sheet->list(QStringLiteral("Leieobjekter"))->model().columnCount();
        closeAll();
    }
    const TenantShown program = tenantsShown(nullptr);
    Plain db(dataset().database());
    PlainTenantWindow reads(db, nullptr);
    QStringList types{QStringLiteral("Alle")}, statuses{QStringLiteral("Alle")};
    for (const char* t : kTypes)
        types << QString::fromUtf8(t);
    for (const char* s : kStatuses)
        statuses << QString::fromUtf8(s);
    const auto openWindow = [&](TenantShown* shown) {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Leietakere"));
        window->resize(size);
        auto* tabs = new QTabWidget(window.get());
        (new QVBoxLayout(window.get()))->addWidget(tabs);

        auto* tenantTab = new QWidget(tabs);
        auto* tenantLayout = new QVBoxLayout(tenantTab);
        auto* tenants = new bench::PlainRowsModel(tenantColumns, tenantTab);
        tenantLayout->addWidget(bench::plainView(tenants, tenantTab));
        auto* filterRow = new QHBoxLayout;
        filterRow->addWidget(new QLabel(QStringLiteral("Filter:"), tenantTab));
        filterRow->addWidget(new QLineEdit(tenantTab));
        tenantLayout->addLayout(filterRow);
        auto* tenantButtons = new QHBoxLayout;
        buttonsOf(tenantTab, tenantButtons, {"&Ny", "&Endre", "&Slett", "&Velg", "", "Lukk"});
        tenantLayout->addLayout(tenantButtons);
        tabs->addTab(tenantTab, QStringLiteral("Leietakere"));

        auto* leaseTab = new QWidget(tabs);
        auto* leaseLayout = new QVBoxLayout(leaseTab);
        auto* captionRow = new QHBoxLayout;
        captionRow->addWidget(new QLabel(QStringLiteral("Leietaker:"), leaseTab));
        auto* caption = new QLabel(leaseTab);
        captionRow->addWidget(caption, 1);
        leaseLayout->addLayout(captionRow);
        auto* choices = new QHBoxLayout;
        for (const auto& [label, items] :
             {std::pair{"Avtaletype:", &types}, std::pair{"Avtalestatus:", &statuses}}) {
            choices->addWidget(new QLabel(QString::fromUtf8(label), leaseTab));
            auto* box = new QComboBox(leaseTab);
            box->addItems(*items);
            choices->addWidget(box);
        }
        choices->addStretch();
        leaseLayout->addLayout(choices);
        leaseLayout->addWidget(new QLabel(QStringLiteral("Leieavtaler:"), leaseTab));
        auto* leases = new bench::PlainRowsModel(leaseColumns, leaseTab);
        leaseLayout->addWidget(bench::plainView(leases, leaseTab));
        auto* totalsRow = new QHBoxLayout;
        std::vector<QLabel*> totals;
        for (const char* label : {"Sum:", "Kapitalkostnad:", "Eiers FDV:", "Leietaker FDV:"}) {
            totalsRow->addWidget(new QLabel(QString::fromUtf8(label), leaseTab));
            totals.push_back(new QLabel(leaseTab));
            totalsRow->addWidget(totals.back());
        }
        leaseLayout->addLayout(totalsRow);
        auto* leaseButtons = new QHBoxLayout;
        buttonsOf(leaseTab, leaseButtons, {"&Ny", "&Endre", "&Slette", "Åpne", "", "Lukk"});
        leaseLayout->addLayout(leaseButtons);
        leaseLayout->addWidget(new QLabel(QStringLiteral("Leieobjekter:"), leaseTab));
        auto* objects = new bench::PlainRowsModel(objectColumns, leaseTab);
        leaseLayout->addWidget(bench::plainView(objects, leaseTab));
        auto* area = new QLabel(leaseTab);
        leaseLayout->addWidget(area);
        auto* objectButtons = new QHBoxLayout;
        buttonsOf(leaseTab, objectButtons, {"&Ny", "&Endre", "&Slett", "", "Bygning", "Lukk"});
        leaseLayout->addLayout(objectButtons);
        leaseLayout->addWidget(
            new QLabel(QStringLiteral("Dra og slipp bygninger fra Tabell bygninger"), leaseTab));
        tabs->addTab(leaseTab, QStringLiteral("Avtaler"));

        PlainTenantWindow::Rows rows;
        reads.read(&rows);
        if (shown)
            *shown = reads.shown(rows);
        caption->setText(reads.caption(rows));
        area->setText(objectsArea(rows.leased));
        tenants->take(std::move(rows.tenants));
        leases->take(std::move(rows.leases));
        objects->take(std::move(rows.objects));
        window->show();
        test::settle();
        return window;
    };
    TenantShown plain;
    openWindow(&plain).reset();
    if (!sameAsProgram(state, plain, program))
        return;
    bench::CountedStatements statements(db.handle());
    int counted = 0;
    for (auto _ : state) {
        statements.start();
        std::unique_ptr<QWidget> window;
        bench::measured([&] { window = openWindow(nullptr); });
        state.PauseTiming();
        counted = statements.stop();
        window.reset();
        test::settle();
        state.ResumeTiming();
    }
    state.counters["statements"] = counted;
}
BENCHMARK(PlainQtOpenTheTenantList)->Unit(benchmark::kMillisecond);

// What the tenant window shows as it stands on the tenant with many leases: the first page of tenants
// from there, that tenant's leases and their totals, and the objects of its first lease with their sum.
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
    const TenantShown shown = tenantWindowShows(w);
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
    for (sqlite3_stmt* st : {+tenants, +rows, +sums})
        bench::bindText(st, 1, big);
    const int tenantNr = columnOf(tenants, "LEIETAKER_NR"), name = columnOf(tenants, "NAVN"),
              year = columnOf(rows, "AAR"), leaseNr = columnOf(rows, "AVTALE_NR"),
              building = columnOf(objectPage, "BYGNING_NR"), leased = columnOf(objectRows, "LEIET_AREAL");
    const auto read = [&](TenantShown* shown) {
        Plain::Rows t, l, total, page, all;
        Plain::copyRows(tenants, &t);
        Plain::copyRows(rows, &l);
        Plain::copyRows(sums, &total);
        if (l.empty())
            return;
        for (sqlite3_stmt* st : {+objectPage, +objectRows}) {
            Plain::bindValue(st, 1, l.front()[size_t(year)]);
            Plain::bindValue(st, 2, l.front()[size_t(leaseNr)]);
        }
        Plain::copyRows(objectPage, &page);
        Plain::copyRows(objectRows, &all);
        double area = 0;
        for (const auto& o : all)
            area += std::get<double>(o[size_t(leased)]);
        // As a value only: the same call on a double that is read on below can lose it.
        benchmark::DoNotOptimize(std::as_const(area));
        if (!shown || t.empty())
            return;
        shown->tenants = shownColumn(t, tenantNr);
        shown->caption = QString::fromStdString(std::get<std::string>(t.front()[size_t(tenantNr)])) +
                         QStringLiteral("  ") +
                         QString::fromStdString(std::get<std::string>(t.front()[size_t(name)]));
        shown->leases = shownColumn(l, leaseNr);
        shown->objects = shownColumn(page, building);
        const ui::Picture money(ui::pictures::amountTotal);
        const auto sum = [&](int c) { return std::get<double>(total.front()[size_t(c)]); };
        const auto amount = [&](int c) { return money.format(std::llround(sum(c))).trimmed(); };
        shown->totals = tenantTotals(
            {ui::Picture(ui::pictures::areaTotal).format(sum(0)).trimmed(), amount(1), amount(2), amount(3)},
            objectsArea(area));
    };
    TenantShown plain;
    read(&plain);
    if (!sameAsProgram(state, plain, program))
        return;
    bench::CountedStatements statements(db.handle());
    bench::countedSteps(state, statements, [&] { read(nullptr); });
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
    for (sqlite3_stmt* st : {+clear, +own, +ofTenants})
        bench::written(st);
    // Many rows found, the page walks the leases' key and tests each, as the program's does; a few are
    // fetched by their row ids and sorted. The totals fetch every row found.
    Plain::Rows found;
    Plain::copyRows(bench::PlainStatement(db.prepare(
                        "SELECT (SELECT count(*) FROM temp.found), (SELECT max(_rid) FROM Leieavtale)")),
                    &found);
    const sqlite3_int64 rowsFound = std::get<sqlite3_int64>(found.front()[0]);
    const bool walk = rowsFound * rowsFound > 200 * std::get<sqlite3_int64>(found.front()[1]);
    // The type and the statuses compared in place by the RTRIM collation, as the program compares them.
    // (The tenants' names are read as the rows are painted, after the step, on neither side.)
    const QString where =
        QStringLiteral(
            "WHERE %1 AND a.AVTALETYPE = 'Utleie' COLLATE RTRIM AND a.AVTALE_STATUS <> 'Tilbud' "
            "COLLATE RTRIM AND a.AVTALE_STATUS <> 'Avsluttet' COLLATE RTRIM AND a.AVTALEDATO <= ?1 "
            "AND (a.SLUTTDATO <> 0 OR a.SLUTTDATO_AVTALE >= ?1 OR a.SLUTTDATO_AVTALE = 0) AND "
            "(a.SLUTTDATO = 0 OR a.SLUTTDATO >= ?1) AND %2a._rid IN (SELECT id FROM temp.found)")
            .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY", QStringLiteral("a")));
    const QString page =
        QStringLiteral("SELECT a.* FROM Leieavtale a %1 ORDER BY a.AAR COLLATE NO_NOCASE, a.AVTALE_NR, "
                       "a._rid LIMIT 50")
            .arg(where.arg(walk ? QStringLiteral("+") : QString()));
    bench::PlainStatement rows = walk ? db.prepare(page, {"Leieavtale__LEIEAVTALE_KEY"}) : db.prepare(page);
    // Count, area, and the rent in and out: the yearly totals of the leases let out and of those leased in.
    bench::PlainStatement sums = db.prepare(
        QStringLiteral(
            "SELECT count(*), total(a.LEIET_AREAL), total(CASE WHEN a.AVTALETYPE = 'Utleie' COLLATE RTRIM "
            "THEN a.KAPITALKOSTNAD + a.EIERS_FDV_KOSTNADER + a.LEIETAKERS_FDV_KOSTNADER END), total(CASE "
            "WHEN a.AVTALETYPE = 'Innleie' COLLATE RTRIM THEN a.KAPITALKOSTNAD + a.EIERS_FDV_KOSTNADER + "
            "a.LEIETAKERS_FDV_KOSTNADER END) FROM Leieavtale a %1")
            .arg(where.arg(QString())));
    for (sqlite3_stmt* st : {+rows, +sums})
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
    if (leases != program.leases || totals != program.totals || leases.empty()) {
        state.SkipWithError(qPrintable(QStringLiteral("the yardstick shows %1 leases and %2, the program %3 "
                                                      "and %4")
                                           .arg(leases.size())
                                           .arg(totals)
                                           .arg(program.leases.size())
                                           .arg(program.totals)));
        return;
    }
    bench::CountedStatements statements(db.handle());
    bench::countedSteps(state, statements, [&] { shown(nullptr); });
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
