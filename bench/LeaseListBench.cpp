// Speed of the lease window over a large dataset: 100,000 leases of 100,000 tenants with 300,000 lease
// objects, one lease holding 500 of them in 500 buildings, the first of which has leased rooms, conditions
// and measures. The open window read again with every lease; "Aktive" at a date; a lease type; a filter
// word found only in the tenants' addresses: each time the first page with "Antall:", the area and both
// rent totals, and the tabs of the lease the list stands on. The totals alone. Then the lease with 500
// objects highlighted on the "Leieobjekter" tab, and a click on the heading "År".
// Each against the same work as plain SQLite statements over the same file: the reads the program's step
// makes for what it shows, comparing as the keys compare, walking the program's own indexes, and held to
// everything the program shows after the step, every row and every total. The row change on the
// "Leieobjekter" tab also against a plain Qt window doing the same reads and showing them. Each step
// counts its statements, the program's and the yardstick's.
#include "bench/BenchRead.h"
#include "bench/CountedStatements.h"
#include "bench/KeptDataset.h"
#include "bench/Measured.h"
#include "bench/PlainSqlite.h"
#include "bench/PlainWindow.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/StorageAccess.h"
#include "lease/LeaseList.h"
#include "lease/core/LeaseFilter.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"
#include "platform/core/NamedPictures.h"
#include "platform/core/Picture.h"
#include "shell/Globals.h"
#include "tests/support/AllRights.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/FilterBar.h"
#include "ui/KeyListModel.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

using namespace eira;

namespace {

const int kLeases = eira::bench::sized(100000, 2000);
const int kObjects = eira::bench::sized(300000, 6000);
constexpr int kBigObjects = 500;
constexpr int kBuildings = 1000;
constexpr int kRooms = 40;              // leased by the big lease's first object
constexpr int kBuildingRows = 25;       // conditions and measures of that object's building
const char* const kWord = "fjellveien"; // in the address of one tenant in a hundred, in no lease
constexpr int kSaved = 3;               // the lease saved before a step (see EveryLeaseAfterASave)
const qint32 kAt = platform::dayNumber(QDate(2025, 6, 1));
const char* const kTypes[] = {"Utleie", "Innleie", "Utleie Internt"};
const char* const kStatuses[] = {"Aktive", "Løpende", "Avsluttet", "Tilbud"};

QString tenantNr(int i)
{
    return QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString buildingNr(int i)
{
    return QString::number(i).rightJustified(9);
}

// The big lease's first object in its key's order, and so the one highlighted on its tab.
const QString kFirstBuilding = buildingNr(4);
const QString kFirstPart = QStringLiteral(" 0");

// Written afresh into a temporary directory, or kept in a folder of its own under EIRA_BENCH_DIR; a kept
// file of other rows is written anew, never added to.
// Opened by a user who may do everything, as the shell's user is.
struct Dataset : bench::KeptDataset {
    test::AllRights rights;

    Dataset() : KeptDataset(QStringLiteral("lease-list"))
    {
        if (QFile::exists(database())) {
            if (eira::bench::readValue(
                    context()->data().file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY)) ==
                kObjects)
                return;
            for (const char* end : {"", "-wal", "-shm"})
                QFile::remove(database() + QLatin1String(end));
        }
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Leietakere, Tables::Leieavtale, Tables::Leieavtale_bygning, Tables::Bygning,
                    Tables::Rom, Tables::Leieavtale_rom, Tables::Tilstand, Tables::Tiltak});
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
            // Half of those without an end date have an agreed end, before or after the date.
            la.record().set(L_A::SLUTTDATO_AVTALE, n % 10 == 0 ? kAt - 300 + n % 600 : 0);
            la.record().set(L_A::KAPITALKOSTNAD, 1000 + n % 5000);
            la.record().set(L_A::EIERS_FDV_KOSTNADER, 200 + n % 300);
            la.record().set(L_A::LEIET_AREAL, 50.0 + n % 400);
            la.writeInsert(la.record(), true);
            // The first lease has 500 objects; the rest three each, as long as there are objects left.
            const int own = n == 1 ? kBigObjects : 3;
            for (int k = 0; k < own && objects < kObjects; ++k, ++objects) {
                lb.record().clear();
                lb.record().set(L_B::AAR, QStringLiteral("2024"));
                lb.record().set(L_B::AVTALE_NR, n);
                lb.record().set(L_B::BYGNING_NR, buildingNr(1 + (n * 3 + k) % 99991));
                lb.record().set(L_B::DEL, QString::number(k % 100).rightJustified(2));
                lb.record().set(L_B::LEIET_AREAL, 25.0 + k % 7);
                lb.record().set(L_B::KAPITALKOSTNAD, 100 + k);
                lb.writeInsert(lb.record(), true);
            }
        }
        if (objects != kObjects)
            qFatal("%d lease objects written, not %d", objects, kObjects);
        // The buildings of the big lease's objects and more, each with both its areas.
        data::FileManager& byg = l.file(Tables::Bygning);
        for (int i = 1; i <= kBuildings; ++i) {
            byg.record().clear();
            byg.record().set(BYG::BYGNING_NR, buildingNr(i));
            byg.record().set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            byg.record().set(BYG::BRUTTOAREAL, 1000.0 + i);
            byg.record().set(BYG::NETTOAREAL, 900.0 + i);
            byg.writeInsert(byg.record(), true);
        }
        data::FileManager& rom = l.file(Tables::Rom);
        data::FileManager& lr = l.file(Tables::Leieavtale_rom);
        for (int i = 1; i <= kRooms; ++i) {
            const QString nr = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
            rom.record().clear();
            rom.record().set(ROM::BYGNING_NR, kFirstBuilding);
            rom.record().set(ROM::ROM_NR, nr);
            rom.record().set(ROM::ROMNAVN, QStringLiteral("Kontor %1").arg(i));
            rom.record().set(ROM::NETTO_AREAL, 10.0 + i);
            rom.writeInsert(rom.record(), true);
            lr.record().clear();
            lr.record().set(L_R::AAR, QStringLiteral("2024"));
            lr.record().set(L_R::AVTALE_NR, 1);
            lr.record().set(L_R::BYGNING_NR, kFirstBuilding);
            lr.record().set(L_R::DEL, kFirstPart);
            lr.record().set(L_R::ROM_NR, nr);
            lr.record().set(L_R::LEIET_AREAL, 10.5 + i);
            lr.writeInsert(lr.record(), true);
        }
        data::FileManager& tis = l.file(Tables::Tilstand);
        data::FileManager& tit = l.file(Tables::Tiltak);
        for (int i = 1; i <= kBuildingRows; ++i) {
            tis.record().clear();
            tis.record().set(TIS::AAR, QStringLiteral("2024"));
            tis.record().set(TIS::NUMMER, i);
            tis.record().set(TIS::BYGNING_NR, kFirstBuilding);
            tis.record().set(TIS::KORT_BESKRIVELSE, QStringLiteral("Tilstand %1").arg(i));
            tis.record().set(TIS::OVERSLAG_KOSTNADER, 1000 * i);
            tis.writeInsert(tis.record(), true);
            tit.record().clear();
            tit.record().set(TIT::AAR, QStringLiteral("2024"));
            tit.record().set(TIT::NUMMER, i);
            tit.record().set(TIT::BYGNING_NR, kFirstBuilding);
            tit.record().set(TIT::KORT_BESKRIVELSE, QStringLiteral("Tiltak %1").arg(i));
            tit.record().set(TIT::OVERSLAG_KOSTNADER, 500 * i);
            tit.writeInsert(tit.record(), true);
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

// A key field of every row a tab's list holds, as the list shows it.
std::vector<QString> keysOf(ui::SheetWindow* w, const char* list, data::FieldRef field)
{
    std::vector<QString> out;
    const auto& model = w->sheet()->list(QString::fromUtf8(list))->model();
    for (int r = 0; r < model.rowCount(); ++r)
        out.push_back(model.recordAt(r).text(field).trimmed());
    return out;
}

// What the window shows after a step, for the yardstick to be held to whole: every lease its list holds and
// their totals, and the highlighted lease as its tabs follow it: the caption naming its tenant, the rows of
// its objects, the building of the object highlighted, that object's leased rooms and their area summed.
struct Shown {
    std::vector<qint64> leases;
    QString totals;
    QString caption;
    std::vector<QString> objects;
    QString building;
    std::vector<QString> rooms;
    QString roomSum;
    bool operator==(const Shown&) const = default;
};

// Turns to the tab a list stands on, in whichever sheet of the window it lies.
void showTabOf(QWidget* list)
{
    for (QWidget* page = list; page && page->parentWidget(); page = page->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
            if (tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
    test::settle();
}

// The leased rooms of the highlighted object and their sum, as the user sees them on turning to their tab
// (they are read only then); the objects' tab is turned to again after, as the steps leave it.
void roomsShown(ui::SheetWindow* w, std::vector<QString>* rooms, QString* sum)
{
    ui::BrowseWindow* list = w->sheet()->list(QStringLiteral("Leieavtaler på rom"));
    showTabOf(list);
    *rooms = keysOf(w, "Leieavtaler på rom", L_R::ROM_NR);
    *sum = QStringLiteral("Sum leid areal: ") + w->shown(QStringLiteral("Sum leid areal:")).trimmed();
    showTabOf(w->sheet()->list(QStringLiteral("Leieobjekter")));
}

Shown shownBy(ui::SheetWindow* w)
{
    Shown shown;
    const auto& model = w->master()->model();
    for (int r = 0; r < model.rowCount(); ++r)
        shown.leases.push_back(model.recordAt(r).number(L_A::AVTALE_NR));
    shown.totals = totals(w);
    shown.caption = bench::labelAfter(w, QStringLiteral("Leieavtale:"));
    shown.objects = keysOf(w, "Leieobjekter", L_B::BYGNING_NR);
    shown.building = bench::labelAfter(w, QStringLiteral("Bygning:"));
    roomsShown(w, &shown.rooms, &shown.roomSum);
    return shown;
}

QString described(const Shown& s)
{
    const auto edges = [](const auto& rows) {
        QStringList out;
        for (const auto& row : rows)
            out << QVariant::fromValue(row).toString();
        return QStringLiteral("%1 (%2 … %3)")
            .arg(out.size())
            .arg(out.isEmpty() ? QString() : out.front(), out.isEmpty() ? QString() : out.back());
    };
    return QStringLiteral("leases %1; %2; caption \"%3\"; objects %4; building \"%5\"; rooms %6; %7")
        .arg(edges(s.leases), s.totals, s.caption, edges(s.objects), s.building, edges(s.rooms), s.roomSum);
}

// A yardstick that finds other rows, or shows other totals or tabs, measures nothing.
bool sameAsProgram(benchmark::State& state, const Shown& plain, const Shown& program)
{
    if (plain == program && !program.leases.empty())
        return true;
    state.SkipWithError(qPrintable(
        QStringLiteral("the yardstick shows %1, the program %2").arg(described(plain), described(program))));
    return false;
}

// The list open with the filters given.
ui::SheetWindow* listWith(const std::shared_ptr<ui::Context>& c, const char* status, const char* type,
                          qint32 at)
{
    bench::resetLeaseFilters();
    shell::glo().Avtale_status = QString::fromUtf8(status);
    shell::glo().Avtaletype = QString::fromUtf8(type);
    shell::glo().Avtaledato_filter = at;
    return openList(c);
}

// The step: the open window read again to its first page and its totals, as a filter accepted reads it;
// with a word, the window's own filter cleared and the word typed and accepted, as the user does.
void listStep(ui::SheetWindow* w, const char* word)
{
    if (!word) {
        w->reload();
        return;
    }
    auto* entry = w->findChild<QLineEdit*>(QStringLiteral("filter"));
    entry->setText(QString());
    emit entry->returnPressed();
    entry->setText(QString::fromLatin1(word));
    emit entry->returnPressed();
}

// What the window shows as the timed steps leave it: after a step that follows another.
Shown shownWith(const char* status, const char* type, qint32 at, const char* word)
{
    ui::SheetWindow* w = listWith(dataset().context(), status, type, at);
    listStep(w, word);
    listStep(w, word);
    const Shown shown = shownBy(w);
    test::closeWindowsLeftOpen();
    return shown;
}

// One window on one connection, as the yardstick keeps one connection with its statements prepared.
// `beforeEach`, where given, works on the window's connection before each step while the clock stands.
void openWith(benchmark::State& state, const char* status, const char* type, qint32 at, const char* word,
              const std::function<void(data::DataLayer&)>& beforeEach = {})
{
    auto c = dataset().context();
    ui::SheetWindow* w = listWith(c, status, type, at);
    // A step first: every step timed starts where the one before it left the list.
    listStep(w, word);
    bench::CountedStatements statements(c->data());
    int counted = 0;
    for (auto _ : state) {
        if (beforeEach) {
            state.PauseTiming();
            beforeEach(c->data());
            state.ResumeTiming();
        }
        statements.start();
        bench::measured([&] { listStep(w, word); });
        benchmark::DoNotOptimize(w->master()->model().rowCount());
        counted = statements.stop();
    }
    state.counters["statements"] = counted;
    state.SetLabel(totals(w).toStdString());
    test::closeWindowsLeftOpen();
}

void EveryLease(benchmark::State& state)
{
    openWith(state, "Alle", "Alle", 0, nullptr);
}
BENCHMARK(EveryLease)->Unit(benchmark::kMillisecond);

// The same step right after a save through the window's own connection, as a form of its context saves a
// lease: one lease's text changed and stored in a transaction of its own, while the clock stands. What the
// connection read before stays good, as it does without the save: the yardstick is EveryLease above.
void EveryLeaseAfterASave(benchmark::State& state)
{
    std::optional<data::Record> saved;
    int round = 0;
    openWith(state, "Alle", "Alle", 0, nullptr, [&](data::DataLayer& l) {
        data::FileManager& leases = l.file(Tables::Leieavtale);
        if (!saved) {
            data::KeyRead one;
            one.key = L_A::LEIEAVTALE_KEY;
            one.from = QVariantList{QStringLiteral("2024"), kSaved};
            one.limit = 1;
            std::vector<data::Record> read = eira::bench::readValue(leases.read(one));
            if (read.empty() || read.front().number(L_A::AVTALE_NR) != kSaved) {
                state.SkipWithError("the lease to save was not read");
                return;
            }
            saved = read.front();
        }
        saved->set(L_A::AVTALETEKST, QStringLiteral("Lagret %1").arg(++round));
        data::Transaction save(data::StorageAccess::of(l));
        if (leases.writeUpdate(*saved, true) != data::Result::Ok)
            state.SkipWithError("the save was refused");
        save.commit();
    });
}
BENCHMARK(EveryLeaseAfterASave)->Unit(benchmark::kMillisecond);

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

// The totals under the list, read as every refresh reads them (a filter accepted, a heading clicked),
// for "Aktive" at a date.
lease::LeaseFilter activeAt()
{
    lease::LeaseFilter f;
    f.type = QStringLiteral("Alle");
    f.status = QStringLiteral("Aktive");
    f.date = kAt;
    return f;
}

QString totalsText(const lease::LeaseListTotals& t)
{
    return QStringLiteral("Antall %1, areal %2, inn %3, ut %4")
        .arg(t.count)
        .arg(t.area, 0, 'f', 2)
        .arg(t.in)
        .arg(t.out);
}

void TotalsOfTheActiveLeases(benchmark::State& state)
{
    auto c = dataset().context();
    std::optional<lease::LeaseListTotals> t = lease::leaseWindowTotals(c->data(), activeAt());
    bench::CountedStatements statements(c->data());
    for (auto _ : state) {
        statements.start();
        bench::measured([&] { t = lease::leaseWindowTotals(c->data(), activeAt()); });
        benchmark::DoNotOptimize(t);
        state.counters["statements"] = statements.stop();
    }
    if (!t)
        state.SkipWithError("the totals were refused");
    else
        state.SetLabel(totalsText(*t).toStdString());
}
BENCHMARK(TotalsOfTheActiveLeases)->Unit(benchmark::kMillisecond);

void showObjects(ui::SheetWindow* w)
{
    ui::Sheet* sheet = w->sheet();
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == u"Leieobjekter")
            sheet->setCurrentIndex(i);
}

// A lease highlighted on the "Leieobjekter" tab: its objects with their buildings and sum, the rooms of its
// first object with theirs. The other tabs (the building's conditions and measures, the lease's rent and
// documents) are read when they are turned to, not at this step.
void TheObjectsOfALeaseWith500(benchmark::State& state)
{
    Dataset& d = dataset();
    bench::resetLeaseFilters();
    auto c = d.context();
    ui::SheetWindow* w = openList(c);
    showObjects(w);
    bench::CountedStatements statements(c->data());
    int counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->master()->setCurrentRow(1); // another lease first
        test::settle();
        statements.start();
        state.ResumeTiming();
        bench::measured([&] { w->master()->setCurrentRow(0); });
        benchmark::DoNotOptimize(w->shown(QStringLiteral("Sum:")));
        state.PauseTiming();
        statements.note("settling");
        test::settle();
        counted = statements.stop();
        state.ResumeTiming();
    }
    state.counters["statements"] = counted;
    state.SetLabel(("Sum " + w->shown(QStringLiteral("Sum:"))).toStdString());
    test::closeWindowsLeftOpen();
}
BENCHMARK(TheObjectsOfALeaseWith500)->Unit(benchmark::kMillisecond);

// The yardsticks: the same reads as plain statements on one connection with the program's key collations,
// each walking the index the program's read walks, every column of a page copied as a plain program that
// loads its records does.
using Db = bench::PlainSqlite;
using Row = std::vector<Db::Value>;

int columnOf(sqlite3_stmt* st, const char* name)
{
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (qstrcmp(sqlite3_column_name(st, c), name) == 0)
            return c;
    qFatal("no column %s", name);
}

// A text column without its blanks, as the lists show a key.
QString textOf(const Db::Value& v)
{
    return QString::fromStdString(std::get<std::string>(v)).trimmed();
}

std::vector<QString> texts(const Db::Rows& rows, int column)
{
    std::vector<QString> out;
    for (const Row& row : rows)
        out.push_back(textOf(row[size_t(column)]));
    return out;
}

std::vector<qint64> numbers(const Db::Rows& rows, int column)
{
    std::vector<qint64> out;
    for (const Row& row : rows)
        out.push_back(std::get<sqlite3_int64>(row[size_t(column)]));
    return out;
}

QString areaTotal(const Db::Rows& sum)
{
    return platform::Picture(platform::pictures::areaTotal)
        .format(sum.empty() ? 0.0 : std::get<double>(sum.front().front()))
        .trimmed();
}

// The totals as the window shows them under the list.
QString shownTotals(const lease::LeaseListTotals& t)
{
    const auto shown = [](const QString& picture, const QVariant& value) {
        return platform::Picture(picture).format(value).trimmed();
    };
    return QStringLiteral("Antall %1, areal %2, inn %3, ut %4")
        .arg(shown(platform::pictures::count, t.count), shown(platform::pictures::areaTotal, t.area),
             shown(platform::pictures::amountTotal, t.in), shown(platform::pictures::amountTotal, t.out));
}

// The reads of the tabs that follow the lease a list stands on: the tenant its caption names; its objects,
// their first page (from the start, or from the object stood on with the page before it) and their leased
// area summed ("Sum:", read while their tab is shown); the highlighted object's building, which the
// captions name, and its leased rooms, their first page and their area summed ("Sum leid areal"). (The
// rows' joined values are read as the rows are painted, after the step, on neither side.)
struct LeaseReads {
    bench::PlainStatement tenant, objects, objectsFrom, objectsBefore, objectSum, building, rooms, roomSum,
        objectByRow;
    int objectYear = 0, objectNr = 0, objectRow = 0, buildingNr = 0, part = 0, roomNr = 0, nameOfTenant = 0,
        nameOfBuilding = 0;

    explicit LeaseReads(Db& db)
    {
        tenant = db.prepare("SELECT * FROM Leietakere WHERE LEIETAKER_NR COLLATE NO_CASE = ?1 LIMIT 1",
                            {"Leietakere__LEIETAKER_KEY"});
        const QString lease =
            QStringLiteral("o.AAR COLLATE NO_NOCASE = ?1 AND o.AVTALE_NR = ?2 AND %1")
                .arg(db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY", QStringLiteral("o")));
        const auto objectPage = [&](const char* from, bool up) {
            return db.prepare(
                QStringLiteral("SELECT o.* FROM Leieavtale_bygning o WHERE %1%2 ORDER BY o.AAR COLLATE "
                               "NO_NOCASE%3, o.AVTALE_NR%3, o.BYGNING_NR COLLATE NO_NOCASE%3, o.DEL COLLATE "
                               "NO_NOCASE%3, o._rid%3 LIMIT 50")
                    .arg(lease, QLatin1String(from), up ? QString() : QStringLiteral(" DESC")),
                {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        };
        objects = objectPage("", true);
        objectsFrom =
            objectPage(" AND (o.BYGNING_NR, o.DEL) >= (?3 COLLATE NO_NOCASE, ?4 COLLATE NO_NOCASE)", true);
        objectsBefore = objectPage(
            " AND (o.BYGNING_NR, o.DEL, o._rid) < (?3 COLLATE NO_NOCASE, ?4 COLLATE NO_NOCASE, ?5)", false);
        objectSum = db.prepare(
            QStringLiteral("SELECT total(o.LEIET_AREAL) FROM Leieavtale_bygning o WHERE %1").arg(lease),
            {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        objectByRow = db.prepare("SELECT o.* FROM Leieavtale_bygning o WHERE o._rid = ?1");
        building = db.prepare(
            QStringLiteral("SELECT * FROM Bygning WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND %1 ORDER BY "
                           "BYGNING_NR COLLATE NO_NOCASE, _rid LIMIT 1")
                .arg(db.filterOf("Bygning__BYGNING_KEY1")),
            {"Bygning__BYGNING_KEY1"});
        const QString object =
            QStringLiteral("AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND BYGNING_NR COLLATE NO_NOCASE = "
                           "?3 AND DEL COLLATE NO_NOCASE = ?4 AND %1")
                .arg(db.filterOf("Leieavtale_rom__LEIEAVTALE_ROM_KEY"));
        rooms = db.prepare(
            QStringLiteral("SELECT * FROM Leieavtale_rom WHERE %1 ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, "
                           "BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE, ROM_NR COLLATE NO_NOCASE, "
                           "_rid LIMIT 50")
                .arg(object),
            {"Leieavtale_rom__LEIEAVTALE_ROM_KEY"});
        roomSum =
            db.prepare(QStringLiteral("SELECT total(LEIET_AREAL) FROM Leieavtale_rom WHERE %1").arg(object),
                       {"Leieavtale_rom__LEIEAVTALE_ROM_KEY"});
        objectYear = columnOf(objects, "AAR");
        objectNr = columnOf(objects, "AVTALE_NR");
        objectRow = columnOf(objects, "_rid");
        buildingNr = columnOf(objects, "BYGNING_NR");
        part = columnOf(objects, "DEL");
        roomNr = columnOf(rooms, "ROM_NR");
        nameOfTenant = columnOf(tenant, "NAVN");
        nameOfBuilding = columnOf(building, "BYGGNAVN");
    }

    // The statements of a lease's objects take its year and number.
    void lease(const Db::Value& year, const Db::Value& nr)
    {
        for (sqlite3_stmt* st : {+objects, +objectsFrom, +objectsBefore, +objectSum}) {
            Db::bindValue(st, 1, year);
            Db::bindValue(st, 2, nr);
        }
    }
    // The lease's objects from the start: their first page, and their sum when `sum` asks for it.
    void readObjects(Db::Rows* rows, Db::Rows* sum = nullptr)
    {
        Db::copyRows(objects, rows);
        if (sum)
            Db::copyRows(objectSum, sum);
    }
    // The lease's objects around the one stood on, in the key's order: the page from it on and the page
    // before it. Gives where the one stood on is among them. The one stood on is read again by its row id
    // first, as the program's list finds the row it stood on, and stands in for it as stored now.
    size_t readObjectsAround(Row& stoodOn, Db::Rows* rows)
    {
        Db::bindValue(objectByRow, 1, stoodOn[size_t(objectRow)]);
        Db::Rows stored;
        Db::copyRows(objectByRow, &stored);
        if (!stored.empty())
            stoodOn = stored.front();
        for (sqlite3_stmt* st : {+objectsFrom, +objectsBefore}) {
            Db::bindValue(st, 3, stoodOn[size_t(buildingNr)]);
            Db::bindValue(st, 4, stoodOn[size_t(part)]);
        }
        Db::bindValue(objectsBefore, 5, stoodOn[size_t(objectRow)]);
        Db::Rows from, before;
        Db::copyRows(objectsFrom, &from);
        Db::copyRows(objectsBefore, &before);
        rows->assign(before.rbegin(), before.rend());
        rows->insert(rows->end(), from.begin(), from.end());
        return before.size();
    }
    // An object's building, which the captions name.
    void readBuilding(const Row& object, Db::Rows* itsBuilding)
    {
        Db::bindValue(building, 1, object[size_t(buildingNr)]);
        Db::copyRows(building, itsBuilding);
    }
    // An object's leased rooms, their first page and their sum: read as their tab is turned to.
    void readRooms(const Row& object, Db::Rows* leased, Db::Rows* leasedSum)
    {
        const Db::Value& nr = object[size_t(buildingNr)];
        for (sqlite3_stmt* st : {+rooms, +roomSum}) {
            Db::bindValue(st, 1, object[size_t(objectYear)]);
            Db::bindValue(st, 2, object[size_t(objectNr)]);
            Db::bindValue(st, 3, nr);
            Db::bindValue(st, 4, object[size_t(part)]);
        }
        Db::copyRows(rooms, leased);
        Db::copyRows(roomSum, leasedSum);
    }
};

// The lease list's steps as plain statements: a page of leases, their totals, then the tabs following the
// lease the list stands on, in the program's order.
class PlainLeaseList {
public:
    explicit PlainLeaseList(Db& db) : db_(db), tabs_(db)
    {
        const bench::PlainStatement lease(db.prepare("SELECT a.* FROM Leieavtale a LIMIT 0"));
        year_ = columnOf(lease, "AAR");
        nr_ = columnOf(lease, "AVTALE_NR");
        tenantNr_ = columnOf(lease, "LEIETAKER_NR");
        row_ = columnOf(lease, "_rid");
        leases_ = db.filterOf("Leieavtale__LEIEAVTALE_KEY", QStringLiteral("a"));
        byRow_ = db.prepare("SELECT a.* FROM Leieavtale a WHERE a._rid = ?1");
    }

    // A page of the leases `where` leaves, up the key's order (or down it): walking the key, or, for the
    // few rows a word found, fetching them by their row ids and sorting them, as the program's plan does.
    sqlite3_stmt* page(const QString& where, bool up = true, bool byKey = true)
    {
        const QString sql =
            QStringLiteral("SELECT a.* FROM Leieavtale a WHERE %1 AND %2 ORDER BY a.AAR COLLATE NO_NOCASE%3, "
                           "a.AVTALE_NR%3, a._rid%3 LIMIT 50")
                .arg(leases_, where, up ? QString() : QStringLiteral(" DESC"));
        return byKey ? db_.prepare(sql, {"Leieavtale__LEIEAVTALE_KEY"}) : db_.prepare(sql);
    }
    // The page of those leases from the lease stood on and the page before it, for readAround().
    std::pair<sqlite3_stmt*, sqlite3_stmt*> around(const QString& where)
    {
        return {
            page(where + QStringLiteral(" AND (a.AAR, a.AVTALE_NR) >= (?1 COLLATE NO_NOCASE, ?2)")),
            page(where + QStringLiteral(" AND (a.AAR, a.AVTALE_NR, a._rid) < (?1 COLLATE NO_NOCASE, ?2, ?3)"),
                 false)};
    }
    // The lease stood on read again by its row id, as the program's list finds the row it stood on, and
    // taken as stored now; with `from` and `before`, bound to those pages of around() (a page that reads in
    // the key's order).
    void standOnStored(sqlite3_stmt* from = nullptr, sqlite3_stmt* before = nullptr)
    {
        Db::bindValue(byRow_, 1, standing_[size_t(row_)]);
        Db::Rows stored;
        Db::copyRows(byRow_, &stored);
        if (!stored.empty())
            standing_ = stored.front();
        if (from)
            standOn(from, before);
    }
    // Binds the lease stood on to the pages around() gave.
    void standOn(sqlite3_stmt* from, sqlite3_stmt* before) const
    {
        for (sqlite3_stmt* st : {from, before}) {
            Db::bindValue(st, 1, standing_[size_t(year_)]);
            Db::bindValue(st, 2, standing_[size_t(nr_)]);
        }
        Db::bindValue(before, 3, standing_[size_t(row_)]);
    }
    // Count, area, the rent of the leases leased in and the rent of all (the rent out is the rest) of the
    // leases `where` leaves, as the program sums them: in one walk of the table that tests the key's
    // condition and compares the type in place by the RTRIM collation, or over the rows a word found,
    // fetched by their row ids.
    sqlite3_stmt* totals(const QString& where, bool walk = true)
    {
        const QString rent =
            QStringLiteral("a.KAPITALKOSTNAD + a.EIERS_FDV_KOSTNADER + a.LEIETAKERS_FDV_KOSTNADER");
        return db_.prepare(QStringLiteral("SELECT count(*), total(a.LEIET_AREAL), coalesce(sum(CASE WHEN "
                                          "a.AVTALETYPE = 'Innleie' COLLATE RTRIM THEN %1 END), 0), "
                                          "coalesce(sum(%1), 0) FROM Leieavtale a%2 WHERE %3 AND %4")
                               .arg(rent, walk ? QStringLiteral(" NOT INDEXED") : QString(), leases_, where));
    }
    static lease::LeaseListTotals totalsOf(const Db::Rows& sums)
    {
        lease::LeaseListTotals t;
        if (sums.empty())
            return t;
        const Row& s = sums.front();
        t.count = std::get<sqlite3_int64>(s[0]);
        t.area = std::get<double>(s[1]);
        t.in = std::get<sqlite3_int64>(s[2]);
        t.out = std::get<sqlite3_int64>(s[3]) - t.in;
        return t;
    }

    enum class Follow { Moved, CameBack, Renumbered };
    // A step's reads after its page of leases (`leases`, the list standing on the row `at`): their totals,
    // then the tabs following the lease stood on. Moved onto it: its tenant for the caption, its objects
    // from the start, the first one's building and its rooms. Come back to it: its objects around the
    // object stood on, that object's rooms, the captions as they were (read for `shown` alone). Come back
    // to it renumbered: its objects around the object stood on, the captions read again.
    void read(const Db::Rows& leases, size_t at, sqlite3_stmt* sums, Follow follow, Shown* shown = nullptr)
    {
        Db::Rows total, tenant, objects, building, rooms, roomSum;
        Db::copyRows(sums, &total);
        if (at < leases.size()) {
            const Row& a = leases[at];
            standing_ = a;
            const bool moved = follow == Follow::Moved;
            const bool captions = moved || follow == Follow::Renumbered;
            tabs_.lease(a[size_t(year_)], a[size_t(nr_)]);
            if (captions || shown) {
                Db::bindValue(tabs_.tenant, 1, a[size_t(tenantNr_)]);
                Db::copyRows(tabs_.tenant, &tenant);
            }
            size_t current = 0;
            if (moved)
                tabs_.readObjects(&objects);
            else
                current = tabs_.readObjectsAround(stoodOn_, &objects);
            if (current < objects.size()) {
                stoodOn_ = objects[current];
                if (captions || shown)
                    tabs_.readBuilding(stoodOn_, &building);
                // The rooms' tab is not the one shown: its rows wait until it is turned to.
                if (shown)
                    tabs_.readRooms(stoodOn_, &rooms, &roomSum);
            }
        }
        if (!shown)
            return;
        *shown = {};
        shown->leases = numbers(leases, nr_);
        shown->totals = shownTotals(totalsOf(total));
        if (at < leases.size()) {
            const Row& a = leases[at];
            shown->caption =
                QString::fromStdString(std::get<std::string>(a[size_t(year_)])) + QStringLiteral("  ") +
                QString::number(std::get<sqlite3_int64>(a[size_t(nr_)])) + QStringLiteral("  ") +
                (tenant.empty() ? QString() : textOf(tenant.front()[size_t(tabs_.nameOfTenant)]));
        }
        shown->objects = texts(objects, tabs_.buildingNr);
        if (!objects.empty())
            shown->building =
                textOf(stoodOn_[size_t(tabs_.buildingNr)]) + QStringLiteral("  ") +
                (building.empty() ? QString() : textOf(building.front()[size_t(tabs_.nameOfBuilding)]));
        shown->rooms = texts(rooms, tabs_.roomNr);
        shown->roomSum = QStringLiteral("Sum leid areal: ") + areaTotal(roomSum);
    }
    // A step's reads around the lease stood on: the page from it on (`from`) and the page before it
    // (`before`), both bound to it, then as read().
    void readAround(sqlite3_stmt* from, sqlite3_stmt* before, sqlite3_stmt* sums, Follow follow,
                    Shown* shown = nullptr)
    {
        Db::Rows after, ahead;
        Db::copyRows(from, &after);
        Db::copyRows(before, &ahead);
        Db::Rows leases(ahead.rbegin(), ahead.rend());
        leases.insert(leases.end(), after.begin(), after.end());
        read(leases, ahead.size(), sums, follow, shown);
    }

private:
    Db& db_;
    LeaseReads tabs_;
    bench::PlainStatement byRow_;
    QString leases_; // the leases' key's condition
    int year_ = 0, nr_ = 0, tenantNr_ = 0, row_ = 0;
    Row standing_; // the lease the list stands on
    Row stoodOn_;  // the object it stands on
};

// One step of the list read by the yardstick, its page read first.
void pageRead(PlainLeaseList& list, sqlite3_stmt* page, sqlite3_stmt* sums, Shown* shown = nullptr)
{
    Db::Rows leases;
    Db::copyRows(page, &leases);
    list.read(leases, 0, sums, PlainLeaseList::Follow::Moved, shown);
}

// The list read again with a filter: its first page, its totals, and the first lease's tabs.
void plainListed(benchmark::State& state, const Shown& program, const QString& where,
                 const std::function<void(sqlite3_stmt*)>& bind, bool up = true)
{
    Db db(dataset().database());
    PlainLeaseList list(db);
    const bench::PlainStatement page(list.page(where, up)), sums(list.totals(where));
    for (sqlite3_stmt* st : {+page, +sums})
        bind(st);
    Shown plain;
    pageRead(list, page, sums, &plain);
    if (!sameAsProgram(state, plain, program))
        return;
    bench::CountedStatements statements(db.handle());
    bench::countedSteps(state, statements, [&] { pageRead(list, page, sums); });
}

void PlainEveryLease(benchmark::State& state)
{
    plainListed(state, shownWith("Alle", "Alle", 0, nullptr), QStringLiteral("1"), [](sqlite3_stmt*) {});
}
BENCHMARK(PlainEveryLease)->Unit(benchmark::kMillisecond);

// "Aktive" at a date: neither an offer nor finished (the status compared in place by the RTRIM collation),
// begun by the date, and not ended before it: the end date, else the agreed end, else running on.
const QString kActiveAt = QStringLiteral(
    "a.AVTALE_STATUS <> 'Tilbud' COLLATE RTRIM AND a.AVTALE_STATUS <> 'Avsluttet' COLLATE RTRIM AND "
    "a.AVTALEDATO <= ?1 AND (a.SLUTTDATO <> 0 OR a.SLUTTDATO_AVTALE >= ?1 OR a.SLUTTDATO_AVTALE = 0) AND "
    "(a.SLUTTDATO = 0 OR a.SLUTTDATO >= ?1)");

void PlainActiveLeasesAtADate(benchmark::State& state)
{
    plainListed(state, shownWith("Aktive", "Alle", kAt, nullptr), kActiveAt,
                [](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, kAt); });
}
BENCHMARK(PlainActiveLeasesAtADate)->Unit(benchmark::kMillisecond);

void PlainLeasesOfAType(benchmark::State& state)
{
    plainListed(state, shownWith("Alle", "Innleie", 0, nullptr),
                QStringLiteral("a.AVTALETYPE = 'Innleie' COLLATE RTRIM"), [](sqlite3_stmt*) {});
}
BENCHMARK(PlainLeasesOfAType)->Unit(benchmark::kMillisecond);

// The filter cleared, the window reads every lease, standing on the lease it stood on, which every lease
// passes: the page from it on and the page before it, the totals and its tabs. Then the leases that hold
// the word, or whose tenant does, found once as the program finds them (through the fields' column of each
// table's stored text index, where a word without blanks stands exactly where a list's test finds it, and
// the leases of the tenants found through the leases' key on the tenant) and kept in a table of the
// connection's own, as the program keeps the rows it found for a word while no station writes and reads them
// again from there: their first page, their totals and the first lease's tabs.
void PlainAWordInTheTenantsAddresses(benchmark::State& state)
{
    const Shown program = shownWith("Alle", "Alle", 0, kWord);
    Db db(dataset().database());
    db.exec("CREATE TEMP TABLE IF NOT EXISTS found (id INTEGER PRIMARY KEY)");
    PlainLeaseList list(db);
    {
        const bench::PlainStatement clear(db.prepare("DELETE FROM temp.found"));
        const bench::PlainStatement own(db.prepare(
            QStringLiteral("INSERT OR IGNORE INTO temp.found (id) SELECT _rid FROM Leieavtale WHERE _rid IN "
                           "(SELECT rowid FROM Leieavtale__fritekst WHERE Leieavtale__fritekst MATCH ?1)")));
        const bench::PlainStatement ofTenants(db.prepare(
            QStringLiteral(
                "INSERT OR IGNORE INTO temp.found (id) SELECT _rid FROM Leieavtale WHERE LEIETAKER_NR "
                "COLLATE NO_NOCASE IN (SELECT LEIETAKER_NR FROM Leietakere WHERE _rid IN (SELECT "
                "rowid FROM Leietakere__fritekst WHERE Leietakere__fritekst MATCH ?1)) AND %1")
                .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY1")),
            {"Leieavtale__LEIEAVTALE_KEY1"}));
        Db::bindFieldsPhrase({own, ofTenants}, kWord);
        for (sqlite3_stmt* st : {+clear, +own, +ofTenants})
            bench::written(st);
    }
    const auto [from, before] = list.around(QStringLiteral("1"));
    const bench::PlainStatement everyFrom(from), everyBefore(before),
        everySums(list.totals(QStringLiteral("1")));
    const QString found = QStringLiteral("a._rid IN (SELECT id FROM temp.found)");
    const bench::PlainStatement foundPage(list.page(found, true, false)),
        foundSums(list.totals(found, false));
    const auto wordRead = [&](Shown* shown) { pageRead(list, foundPage, foundSums, shown); };
    // Where the step before left the list: on the first lease that holds the word.
    wordRead(nullptr);
    list.standOn(everyFrom, everyBefore);
    const auto step = [&](Shown* shown) {
        list.readAround(everyFrom, everyBefore, everySums, PlainLeaseList::Follow::Moved);
        wordRead(shown);
    };
    Shown plain;
    step(&plain);
    if (!sameAsProgram(state, plain, program))
        return;
    bench::CountedStatements statements(db.handle());
    bench::countedSteps(state, statements, [&] { step(nullptr); });
}
BENCHMARK(PlainAWordInTheTenantsAddresses)->Unit(benchmark::kMillisecond);

void PlainTotalsOfTheActiveLeases(benchmark::State& state)
{
    const auto program = lease::leaseWindowTotals(dataset().context()->data(), activeAt());
    Db db(dataset().database());
    PlainLeaseList list(db);
    const bench::PlainStatement sums(list.totals(kActiveAt));
    sqlite3_bind_int(sums, 1, kAt);
    Db::Rows read;
    Db::copyRows(sums, &read);
    const QString plain = totalsText(PlainLeaseList::totalsOf(read));
    if (!program || plain != totalsText(*program)) {
        state.SkipWithError(
            qPrintable(QStringLiteral("the yardstick's totals differ from the program's: ") + plain));
        return;
    }
    bench::CountedStatements statements(db.handle());
    bench::countedSteps(state, statements, [&] { Db::copyRows(sums); });
    state.SetLabel(plain.toStdString());
}
BENCHMARK(PlainTotalsOfTheActiveLeases)->Unit(benchmark::kMillisecond);

// What the window shows for the big lease on its tabs: every object its list holds and their sum, the
// first object's rooms and their sum, and the rows of the other tabs as they are turned to.
struct ObjectsShown {
    std::vector<QString> objects;
    QString sum;
    std::vector<QString> rooms;
    QString roomSum;
    std::vector<qint64> conditions, measures, rent, documents;
    bool operator==(const ObjectsShown&) const = default;
};

void showTab(ui::SheetWindow* w, const char* caption)
{
    ui::Sheet* sheet = w->sheet();
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == QString::fromUtf8(caption))
            sheet->setCurrentIndex(i);
}

ObjectsShown objectsShown()
{
    bench::resetLeaseFilters();
    ui::SheetWindow* w = openList(dataset().context());
    showObjects(w);
    w->master()->setCurrentRow(1);
    w->master()->setCurrentRow(0);
    // The other tabs as the user sees them, turned to after the step.
    const auto rows = [w](const char* list, data::FieldRef field) {
        showTab(w, list);
        std::vector<qint64> out;
        const auto& model = w->sheet()->list(QString::fromUtf8(list))->model();
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.recordAt(r).number(field));
        return out;
    };
    ObjectsShown shown;
    shown.objects = keysOf(w, "Leieobjekter", L_B::BYGNING_NR);
    shown.sum = w->shown(QStringLiteral("Sum:")).trimmed();
    roomsShown(w, &shown.rooms, &shown.roomSum);
    shown.conditions = rows("Tilstander", TIS::NUMMER);
    shown.measures = rows("Tiltak", TIT::NUMMER);
    shown.rent = rows("Husleie", H_L::BETALINGSDATO);
    shown.documents = rows("Dokumenter", DOK::DOKUMENT_NR);
    test::closeWindowsLeftOpen();
    return shown;
}

// What the program must read as the big lease is highlighted on "Leieobjekter": the first page of its
// objects (50 rows of 500) and their leased area summed ("Sum:"); the first object's building, which the
// captions name; that object's leased rooms, their first page and their area summed ("Sum leid areal").
// The rooms and the building are read for the first object the objects' page gave. The tabs not shown are
// read when they are turned to: their first pages are compared with what the program shows then, outside
// the step.
struct ObjectReads {
    Db db;
    LeaseReads reads;
    // The first pages of the other tabs: the building's conditions and measures, the lease's rent
    // instalments and documents.
    bench::PlainStatement conditions, measures, rent, documents;
    int conditionNr = 0, measureNr = 0, rentDate = 0, documentNr = 0;

    ObjectReads() : db(dataset().database()), reads(db)
    {
        reads.lease(std::string("2024"), sqlite3_int64(1));
        const auto ofBuilding = [this](const char* table, const char* index) {
            return db.prepare(
                QStringLiteral("SELECT * FROM %1 WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND %2 ORDER BY "
                               "BYGNING_NR COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, NUMMER, _rid LIMIT 50")
                    .arg(QLatin1String(table), db.filterOf(index)),
                {index});
        };
        conditions = ofBuilding("Tilstand", "Tilstand__TILSTAND_KEY3");
        measures = ofBuilding("Tiltak", "Tiltak__TILTAK_KEY3");
        rent = db.prepare(
            QStringLiteral(
                "SELECT * FROM Husleie WHERE AAR COLLATE NO_NOCASE = '2024' AND AVTALE_NR = 1 AND %1 "
                "ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, BETALINGSAAR COLLATE NO_NOCASE, "
                "BETALINGSDATO, _rid LIMIT 50")
                .arg(db.filterOf("Husleie__HUSLEIE_KEY")),
            {"Husleie__HUSLEIE_KEY"});
        documents = db.prepare(
            QStringLiteral("SELECT * FROM Dokumenter WHERE REL_AAR COLLATE NO_NOCASE = '2024' AND "
                           "AVTALE_NR_LEIEAVTALE = 1 AND %1 ORDER BY REL_AAR COLLATE NO_NOCASE, "
                           "AVTALE_NR_LEIEAVTALE, AAR COLLATE NO_NOCASE, DOKUMENT_NR, _rid LIMIT 50")
                .arg(db.filterOf("Dokumenter__DOKUMENT_KEY4")),
            {"Dokumenter__DOKUMENT_KEY4"});
        conditionNr = columnOf(conditions, "NUMMER");
        measureNr = columnOf(measures, "NUMMER");
        rentDate = columnOf(rent, "BETALINGSDATO");
        documentNr = columnOf(documents, "DOKUMENT_NR");
    }

    // One row change: the statements in the program's order, the first object's values bound as read.
    void read(ObjectsShown* shown)
    {
        Db::Rows rows, sum, leased, leasedSum, building;
        reads.readObjects(&rows, &sum);
        if (rows.empty())
            return;
        reads.readBuilding(rows.front(), &building);
        if (!shown)
            return;
        // The rooms' tab, turned to after the step.
        reads.readRooms(rows.front(), &leased, &leasedSum);
        // The tabs turned to afterwards, of the first object's building.
        for (sqlite3_stmt* st : {+conditions, +measures})
            Db::bindValue(st, 1, rows.front()[size_t(reads.buildingNr)]);
        Db::Rows c, m, r, d;
        Db::copyRows(conditions, &c);
        Db::copyRows(measures, &m);
        Db::copyRows(rent, &r);
        Db::copyRows(documents, &d);
        shown->objects = texts(rows, reads.buildingNr);
        shown->sum = areaTotal(sum);
        shown->rooms = texts(leased, reads.roomNr);
        shown->roomSum = QStringLiteral("Sum leid areal: ") + areaTotal(leasedSum);
        shown->conditions = numbers(c, conditionNr);
        shown->measures = numbers(m, measureNr);
        shown->rent = numbers(r, rentDate);
        shown->documents = numbers(d, documentNr);
    }
};

void PlainTheObjectsOfALeaseWith500(benchmark::State& state)
{
    const ObjectsShown program = objectsShown();
    ObjectReads reads;
    ObjectsShown plain;
    reads.read(&plain);
    if (plain != program) {
        state.SkipWithError(
            qPrintable(QStringLiteral("the yardstick's rows differ from the program's: %1 %2 %3 %4")
                           .arg(plain.sum, program.sum, plain.roomSum, program.roomSum)));
        return;
    }
    for (auto _ : state)
        bench::measured([&] { reads.read(nullptr); });
    state.SetLabel(("Sum " + plain.sum).toStdString());
}
BENCHMARK(PlainTheObjectsOfALeaseWith500)->Unit(benchmark::kMillisecond);

// The step as a plain Qt program over plain statements does it, for a second reference: the same reads
// as the yardstick above, and the work any Qt program must do around them to show the row change. A
// window as large as the program's holds a list of leases (a page of 50 rows with as many columns as the
// program's) above a tab of the lease's objects, its "Sum:" label, the rooms of the highlighted object, its
// sum label and the building's captions. Highlighting another lease reads the objects into their list and
// highlights the first; highlighting an object reads its building and rooms into theirs and sets the
// labels. No record, no stamp, no filter, no format beyond the sums' pictures.
void PlainQtTheObjectsOfALeaseWith500(benchmark::State& state)
{
    QSize size;
    int leaseColumns = 0, objectColumns = 0, roomColumns = 0;
    {
        bench::resetLeaseFilters();
        ui::SheetWindow* w = openList(dataset().context());
        showObjects(w);
        size = w->size();
        leaseColumns = w->master()->model().columnCount();
        objectColumns = w->sheet()->list(QStringLiteral("Leieobjekter"))->model().columnCount();
        roomColumns = w->sheet()->list(QStringLiteral("Leieavtaler på rom"))->model().columnCount();
        test::closeWindowsLeftOpen();
    }
    const ObjectsShown program = objectsShown();
    ObjectReads objectReads;
    LeaseReads& reads = objectReads.reads;
    bench::PlainRowsModel leases(leaseColumns), objects(objectColumns), rooms(roomColumns);
    {
        PlainLeaseList list(objectReads.db);
        const bench::PlainStatement page(list.page(QStringLiteral("1")));
        Db::Rows rows;
        Db::copyRows(page, &rows);
        leases.take(std::move(rows));
    }
    QWidget window;
    window.resize(size);
    auto* layout = new QVBoxLayout(&window);
    QTableView* leaseView = bench::plainView(&leases, &window);
    layout->addWidget(leaseView);
    auto* tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    // The objects and their rooms on two tabs of their own, the rooms' not shown, as the program has them.
    auto* inner = new QTabWidget(tabs);
    tabs->addTab(inner, QStringLiteral("Leieobjekter"));
    auto* tab = new QWidget(inner);
    auto* roomTab = new QWidget(inner);
    inner->addTab(tab, QStringLiteral("Leieobjekter"));
    inner->addTab(roomTab, QStringLiteral("Leieavtaler på rom"));
    auto* inTab = new QVBoxLayout(tab);
    auto* inRoomTab = new QVBoxLayout(roomTab);
    QTableView* objectView = bench::plainView(&objects, tab);
    auto* sum = new QLabel(tab);
    std::vector<QLabel*> captions;
    for (int i = 0; i < 3; ++i)
        captions.push_back(new QLabel(i == 0 ? roomTab : tab));
    QTableView* roomView = bench::plainView(&rooms, roomTab);
    auto* roomSum = new QLabel(roomTab);
    inTab->addWidget(objectView);
    inTab->addWidget(sum);
    for (QLabel* caption : captions)
        (caption->parentWidget() == roomTab ? inRoomTab : inTab)->addWidget(caption);
    inRoomTab->addWidget(roomView);
    inRoomTab->addWidget(roomSum);
    ObjectsShown plain;
    QObject::connect(leaseView->selectionModel(), &QItemSelectionModel::currentRowChanged, &window, [&] {
        Db::Rows rows, total;
        reads.readObjects(&rows, &total);
        plain.sum = areaTotal(total);
        sum->setText(plain.sum);
        plain.objects = texts(rows, reads.buildingNr);
        objects.take(std::move(rows));
        objectView->setCurrentIndex(objects.index(0, 0));
    });
    QObject::connect(
        objectView->selectionModel(), &QItemSelectionModel::currentRowChanged, &window,
        [&](const QModelIndex& current) {
            Db::Rows itsBuilding;
            const Row& object = objects.row(current.row());
            reads.readBuilding(object, &itsBuilding);
            // The building's number and name, as the captions name it.
            const QString caption =
                textOf(object[size_t(reads.buildingNr)]) + QStringLiteral("  ") +
                (itsBuilding.empty() ? QString() : textOf(itsBuilding.front()[size_t(reads.nameOfBuilding)]));
            for (QLabel* c : captions)
                c->setText(caption);
        });
    window.show();
    leaseView->setCurrentIndex(leases.index(1, 0));
    test::settle();
    {
        // The rooms as their tab shows them when turned to.
        Db::Rows leased, total;
        reads.readRooms(objects.row(0), &leased, &total);
        plain.roomSum = QStringLiteral("Sum leid areal: ") + areaTotal(total);
        roomSum->setText(plain.roomSum);
        plain.rooms = texts(leased, reads.roomNr);
        rooms.take(std::move(leased));
    }
    if (plain.sum != program.sum || plain.rooms != program.rooms || plain.objects != program.objects ||
        plain.roomSum != program.roomSum) {
        state.SkipWithError("the plain Qt program's rows differ from the program's");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        leaseView->setCurrentIndex(leases.index(1, 0));
        test::settle();
        state.ResumeTiming();
        bench::measured([&] { leaseView->setCurrentIndex(leases.index(0, 0)); });
        state.PauseTiming();
        test::settle();
        state.ResumeTiming();
    }
    state.SetLabel(("Sum " + plain.sum).toStdString());
}
BENCHMARK(PlainQtTheObjectsOfALeaseWith500)->Unit(benchmark::kMillisecond);

} // namespace

// The list sorted by a heading, page by page, and coming back to it after another station changed one
// lease: each step against plain statements that do its work, the rows of both compared one for one. A
// sorted page sorts the set's row numbers by the heading's value (a tenant's name or address looked up
// for each lease, once), then reads its rows by their numbers; a page goes on from the values the list
// holds for its edge row.
namespace {

constexpr int kNavnColumn = 5;
constexpr int kEmailColumn = 13;
// Where a sorted page is read on from and back from: the middle of the order.
const char* const kMiddleNavn = "Leietaker 5";
const char* const kMiddleEmail = "post5";
// The lease the list stands on as the user comes back to it, and the one another station changed.
// (A lease leased out: one leased in shows its landlord's name, blank here, and sorts elsewhere by it.)
const int kStoodOn = eira::bench::sized(50000, 1001);
const int kChanged = kLeases - 1;

ui::SheetWindow* listSortedBy(int column)
{
    bench::resetLeaseFilters();
    ui::SheetWindow* w = openList(dataset().context());
    if (column >= 0)
        emit w->master()->table()->horizontalHeader()->sectionClicked(column);
    return w;
}

std::vector<qint64> leasesHeld(const ui::KeyListModel& model, int first, int count)
{
    std::vector<qint64> out;
    for (int r = first; r < std::min(model.rowCount(), first + count); ++r)
        out.push_back(model.recordAt(r).number(L_A::AVTALE_NR));
    return out;
}

// A step of the program and what it holds after it: the rows it read.
enum class Step { First, Next, Previous };

std::vector<qint64> sortedStep(benchmark::State* state, int column, const char* middle, Step step)
{
    ui::SheetWindow* w = listSortedBy(column);
    ui::KeyListModel& model = w->master()->model();
    const auto before = [&] {
        if (step != Step::First)
            model.reload({QString::fromLatin1(middle)});
    };
    const auto run = [&] {
        if (step == Step::First)
            model.reload();
        else if (step == Step::Next)
            model.fetchMore({});
        else
            benchmark::DoNotOptimize(model.fetchPrevious());
    };
    if (state) {
        bench::CountedStatements statements(w->context().data());
        int counted = 0;
        for (auto _ : *state) {
            state->PauseTiming();
            before();
            statements.start();
            state->ResumeTiming();
            run();
            counted = statements.stop();
        }
        state->counters["statements"] = counted;
    } else {
        before();
        run();
    }
    const std::vector<qint64> read =
        leasesHeld(model, step == Step::Next ? ui::KeyListModel::kPage : 0, ui::KeyListModel::kPage);
    test::closeWindowsLeftOpen();
    return read;
}

// The yardsticks' sorted reads. The file keeps each lease's heading value (a tenant's name or address
// looked up for the lease) in a table of its own with an index over it, brought up to date as leases and
// tenants are written; a page walks that index from its place and reads its leases by their row numbers.
// The yardstick first checks that the kept value of every lease is the one it works out itself.
struct PlainSorted {
    bench::PlainSqlite db;
    QString value; // the heading's value over the lease `a`, its tenant `t` and its landlord `p`
    QString kept;  // the table that keeps the value, found at the first page

    PlainSorted(const QString& file, QString sortValue) : db(file), value(std::move(sortValue)) {}

    // Every lease with the value worked out, by its row number.
    QString worked()
    {
        return QStringLiteral("SELECT a._rid AS r, %1 AS k FROM Leieavtale a LEFT JOIN Leietakere t ON "
                              "t.LEIETAKER_NR COLLATE NO_CASE = a.LEIETAKER_NR LEFT JOIN Avtalepart p ON "
                              "p.AVTALEPARTNUMMER COLLATE NO_NOCASE = a.UTLEIER_NR AND %2")
            .arg(value, db.filterOf("Avtalepart__AVTALEPART_KEY1", QStringLiteral("p")));
    }
    // The table of the file's kept orders whose value is this one for every lease (and holds every
    // lease): none when the program has not sorted by it yet.
    QString keptTable()
    {
        if (!kept.isEmpty())
            return kept;
        sqlite3_stmt* names = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name LIKE "
                                         "'Leieavtale\\_\\_orden\\_%' ESCAPE '\\'");
        QStringList candidates;
        while (sqlite3_step(names) == SQLITE_ROW)
            candidates << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
        for (const QString& name : candidates) {
            sqlite3_stmt* differ = db.prepare(
                QStringLiteral("SELECT (SELECT count(*) FROM Leieavtale) - (SELECT count(*) FROM \"%1\"), "
                               "(SELECT count(*) FROM (%2) w LEFT JOIN \"%1\" s ON s._r = w.r WHERE s._k0 IS "
                               "NOT w.k)")
                    .arg(name, worked()));
            if (sqlite3_step(differ) == SQLITE_ROW && sqlite3_column_int64(differ, 0) == 0 &&
                sqlite3_column_int64(differ, 1) == 0)
                kept = name;
            sqlite3_finalize(differ);
            if (!kept.isEmpty())
                break;
        }
        if (kept.isEmpty())
            qFatal("no kept order of the leases holds %s", qPrintable(value));
        return kept;
    }

    // The page from a place (`op`: "", ">", "<=", ...) up (or down) the order, its rows in the order read.
    sqlite3_stmt* page(const QString& op, bool up)
    {
        const QString dir = up ? QString() : QStringLiteral(" DESC");
        const QString table = keptTable();
        return db.prepare(
            QStringLiteral("SELECT a.*, s._k0 FROM \"%1\" s CROSS JOIN Leieavtale a ON a._rid = s._r WHERE "
                           "%2%3 ORDER BY s._k0%4, s._r%4 LIMIT 50")
                .arg(table, db.filterOf("Leieavtale__LEIEAVTALE_KEY", QStringLiteral("a")),
                     op.isEmpty() ? QString() : QStringLiteral(" AND (s._k0, s._r) %1 (?1, ?2)").arg(op),
                     dir),
            {qPrintable(table + QStringLiteral("_orden"))});
    }
    // The heading's value of a lease, as the list holds it for the lease's row.
    QByteArray valueOf(qint64 lease)
    {
        sqlite3_stmt* st = db.prepare(
            QStringLiteral("SELECT %1 FROM Leieavtale a LEFT JOIN Leietakere t ON t.LEIETAKER_NR COLLATE "
                           "NO_CASE = a.LEIETAKER_NR LEFT JOIN Avtalepart p ON p.AVTALEPARTNUMMER COLLATE "
                           "NO_NOCASE = a.UTLEIER_NR WHERE a.AVTALE_NR = ?1")
                .arg(value));
        sqlite3_bind_int64(st, 1, lease);
        QByteArray v;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return v;
    }
    qint64 rowOf(qint64 lease)
    {
        sqlite3_stmt* st = db.prepare("SELECT _rid FROM Leieavtale WHERE AVTALE_NR = ?1");
        sqlite3_bind_int64(st, 1, lease);
        const qint64 r = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return r;
    }
    static std::vector<qint64> leases(sqlite3_stmt* st, bool reversed)
    {
        int nr = 0;
        while (nr < sqlite3_column_count(st) && qstrcmp(sqlite3_column_name(st, nr), "AVTALE_NR") != 0)
            ++nr;
        std::vector<qint64> out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(st, nr));
        sqlite3_reset(st);
        if (reversed)
            std::reverse(out.begin(), out.end());
        return out;
    }
};

const QString kNavnValue = QStringLiteral(
    "CASE WHEN rtrim(a.AVTALETYPE, ' ') = 'Innleie' THEN ifnull(p.NAVN, '') ELSE ifnull(t.NAVN, '') END");
const QString kEmailValue = QStringLiteral("ifnull(t.EMAIL, '')");

// The program's rows of the step, then the yardstick's same step from the same place, its rows compared
// with them.
void plainSorted(benchmark::State& state, int column, const QString& value, const char* middle, Step step)
{
    const std::vector<qint64> program = sortedStep(nullptr, column, middle, step);
    // Where the program's page was read from: the first row of the page at the middle (its last before
    // it for the next page).
    ui::SheetWindow* w = listSortedBy(column);
    ui::KeyListModel& model = w->master()->model();
    qint64 edge = 0;
    if (step != Step::First) {
        model.reload({QString::fromLatin1(middle)});
        edge = model.recordAt(step == Step::Next ? model.rowCount() - 1 : 0).number(L_A::AVTALE_NR);
    }
    test::closeWindowsLeftOpen();
    PlainSorted p(dataset().database(), value);
    const bool up = step != Step::Previous;
    sqlite3_stmt* st = p.page(step == Step::First  ? QString()
                              : step == Step::Next ? QStringLiteral(">")
                                                   : QStringLiteral("<"),
                              up);
    const QByteArray at = step == Step::First ? QByteArray() : p.valueOf(edge);
    if (step != Step::First) {
        sqlite3_bind_text(st, 1, at.constData(), int(at.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, p.rowOf(edge));
    }
    if (PlainSorted::leases(st, !up) != program) {
        state.SkipWithError("the yardstick's rows differ from the program's");
        sqlite3_finalize(st);
        return;
    }
    // Every column of the page's rows taken, as the list holds them.
    for (auto _ : state)
        bench::PlainSqlite::copyRows(st);
    sqlite3_finalize(st);
}

void SortedNavnFirst(benchmark::State& state)
{
    sortedStep(&state, kNavnColumn, kMiddleNavn, Step::First);
}
BENCHMARK(SortedNavnFirst)->Unit(benchmark::kMillisecond);
void PlainSortedNavnFirst(benchmark::State& state)
{
    plainSorted(state, kNavnColumn, kNavnValue, kMiddleNavn, Step::First);
}
BENCHMARK(PlainSortedNavnFirst)->Unit(benchmark::kMillisecond);

void SortedNavnNext(benchmark::State& state)
{
    sortedStep(&state, kNavnColumn, kMiddleNavn, Step::Next);
}
BENCHMARK(SortedNavnNext)->Unit(benchmark::kMillisecond);
void PlainSortedNavnNext(benchmark::State& state)
{
    plainSorted(state, kNavnColumn, kNavnValue, kMiddleNavn, Step::Next);
}
BENCHMARK(PlainSortedNavnNext)->Unit(benchmark::kMillisecond);

void SortedNavnPrevious(benchmark::State& state)
{
    sortedStep(&state, kNavnColumn, kMiddleNavn, Step::Previous);
}
BENCHMARK(SortedNavnPrevious)->Unit(benchmark::kMillisecond);
void PlainSortedNavnPrevious(benchmark::State& state)
{
    plainSorted(state, kNavnColumn, kNavnValue, kMiddleNavn, Step::Previous);
}
BENCHMARK(PlainSortedNavnPrevious)->Unit(benchmark::kMillisecond);

void SortedEmailFirst(benchmark::State& state)
{
    sortedStep(&state, kEmailColumn, kMiddleEmail, Step::First);
}
BENCHMARK(SortedEmailFirst)->Unit(benchmark::kMillisecond);
void PlainSortedEmailFirst(benchmark::State& state)
{
    plainSorted(state, kEmailColumn, kEmailValue, kMiddleEmail, Step::First);
}
BENCHMARK(PlainSortedEmailFirst)->Unit(benchmark::kMillisecond);

void SortedEmailNext(benchmark::State& state)
{
    sortedStep(&state, kEmailColumn, kMiddleEmail, Step::Next);
}
BENCHMARK(SortedEmailNext)->Unit(benchmark::kMillisecond);
void PlainSortedEmailNext(benchmark::State& state)
{
    plainSorted(state, kEmailColumn, kEmailValue, kMiddleEmail, Step::Next);
}
BENCHMARK(PlainSortedEmailNext)->Unit(benchmark::kMillisecond);

void SortedEmailPrevious(benchmark::State& state)
{
    sortedStep(&state, kEmailColumn, kMiddleEmail, Step::Previous);
}
BENCHMARK(SortedEmailPrevious)->Unit(benchmark::kMillisecond);
void PlainSortedEmailPrevious(benchmark::State& state)
{
    plainSorted(state, kEmailColumn, kEmailValue, kMiddleEmail, Step::Previous);
}
BENCHMARK(PlainSortedEmailPrevious)->Unit(benchmark::kMillisecond);

// Coming back to the list standing on a lease in the middle, after another station changed another
// lease: the list reads again the page from the lease on and the page before it, its totals, and the
// lease's tabs. The other station writes on a connection of its own while the clock stands.
struct OtherStation {
    bench::PlainSqlite db;
    sqlite3_stmt* change;
    int round = 0;
    explicit OtherStation(const QString& file)
        : db(file), change(db.prepare("UPDATE Leieavtale SET AVTALETEKST = ?1, _ver = _ver + 1 WHERE "
                                      "AVTALE_NR = ?2"))
    {}
    ~OtherStation() { sqlite3_finalize(change); }
    void changeOne()
    {
        const QByteArray text = QByteArray("Endret ") + QByteArray::number(++round);
        sqlite3_bind_text(change, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(change, 2, kChanged);
        bench::written(change);
    }
};

// The window come back to after each change of another station, made while the clock stands, with the
// statements it reads counted; `look` looks at the window after each, with the clock standing too.
void timedComingBack(benchmark::State& state, ui::SheetWindow* w, const std::function<void()>& change,
                     const std::function<void()>& look = {})
{
    bench::CountedStatements statements(w->context().data());
    int counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (look)
            look();
        change();
        statements.start();
        state.ResumeTiming();
        bench::measured([&] { w->sheet()->comeBack(); });
        counted = statements.stop();
    }
    if (look)
        look();
    state.counters["statements"] = counted;
}

Shown comingBack(benchmark::State* state, int column)
{
    ui::SheetWindow* w = listSortedBy(column);
    if (column < 0)
        w->master()->reloadAt({QStringLiteral("2024"), kStoodOn});
    else
        w->master()->reloadAt({QStringLiteral("Leietaker %1 AS").arg(kStoodOn)});
    test::settle();
    OtherStation other(dataset().database());
    if (state) {
        timedComingBack(*state, w, [&] { other.changeOne(); });
    } else {
        other.changeOne();
        w->sheet()->comeBack();
    }
    Shown out = shownBy(w);
    if (w->master()->currentRecord() == nullptr ||
        w->master()->currentRecord()->number(L_A::AVTALE_NR) != kStoodOn)
        out.leases.clear();
    test::closeWindowsLeftOpen();
    return out;
}

void ComingBackKeyOrder(benchmark::State& state)
{
    state.SetLabel(comingBack(&state, -1).totals.toStdString());
}
BENCHMARK(ComingBackKeyOrder)->Unit(benchmark::kMillisecond);

void ComingBackNavn(benchmark::State& state)
{
    state.SetLabel(comingBack(&state, kNavnColumn).totals.toStdString());
}
BENCHMARK(ComingBackNavn)->Unit(benchmark::kMillisecond);

// The yardstick's coming back, standing on the lease and its first object as the program's list stands,
// each found by its row id: the page from the lease on and the page before it; the totals of every lease;
// the lease's objects around the one stood on, and that object's rooms with their sum. Held to what the
// program shows (`program`) after coming back as `follow` says: the captions stay, or are read again.
void plainComingBack(benchmark::State& state, int column, const Shown& program, PlainLeaseList::Follow follow)
{
    PlainSorted p(dataset().database(), kNavnValue);
    PlainLeaseList list(p.db);
    std::vector<bench::PlainStatement> around;
    if (column < 0) {
        const auto [from, before] = list.around(QStringLiteral("1"));
        around.emplace_back(from);
        around.emplace_back(before);
        for (sqlite3_stmt* st : around) {
            bench::bindText(st, 1, std::string_view("2024"));
            sqlite3_bind_int64(st, 2, kStoodOn);
        }
        sqlite3_bind_int64(around[1], 3, p.rowOf(kStoodOn));
    } else {
        around.emplace_back(p.page(QStringLiteral(">="), true));
        around.emplace_back(p.page(QStringLiteral("<"), false));
        const QByteArray at = p.valueOf(kStoodOn);
        for (sqlite3_stmt* st : around) {
            sqlite3_bind_text(st, 1, at.constData(), int(at.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, p.rowOf(kStoodOn));
        }
    }
    const bench::PlainStatement sums(list.totals(QStringLiteral("1")));
    const auto step = [&](PlainLeaseList::Follow how, Shown* shown) {
        if (how != PlainLeaseList::Follow::Moved) {
            if (column < 0)
                list.standOnStored(around[0], around[1]);
            else
                list.standOnStored();
        }
        list.readAround(around[0], around[1], sums, how, shown);
    };
    step(PlainLeaseList::Follow::Moved, nullptr);
    Shown plain;
    step(follow, &plain);
    if (!sameAsProgram(state, plain, program))
        return;
    bench::CountedStatements statements(p.db.handle());
    bench::countedSteps(state, statements, [&] { step(follow, nullptr); });
}

void PlainComingBackKeyOrder(benchmark::State& state)
{
    plainComingBack(state, -1, comingBack(nullptr, -1), PlainLeaseList::Follow::CameBack);
}
BENCHMARK(PlainComingBackKeyOrder)->Unit(benchmark::kMillisecond);

void PlainComingBackNavn(benchmark::State& state)
{
    plainComingBack(state, kNavnColumn, comingBack(nullptr, kNavnColumn), PlainLeaseList::Follow::CameBack);
}
BENCHMARK(PlainComingBackNavn)->Unit(benchmark::kMillisecond);

// Coming back to the list standing on a lease in the middle, after another station renumbered that lease,
// its objects with it as a cascade carries them, to a number at the other end of the order (and back again
// at the next round): the list finds the lease by its row id and stands on it at its new number, with the
// page before it; its totals; the lease's objects around the object stood on, found the same way; and the
// captions naming them again. The other station writes in one transaction of its own while the clock stands.
const int kRenumbered = kLeases + 1;

struct Renumbering {
    bench::PlainSqlite db;
    bench::PlainStatement lease, objects;
    int at = kStoodOn;
    explicit Renumbering(const QString& file)
        : db(file),
          lease(db.prepare("UPDATE Leieavtale SET AVTALE_NR = ?1, _ver = _ver + 1 WHERE AVTALE_NR = ?2")),
          objects(db.prepare(
              "UPDATE Leieavtale_bygning SET AVTALE_NR = ?1, _ver = _ver + 1 WHERE AVTALE_NR = ?2"))
    {}
    // To the other end of the order, or back.
    void renumber()
    {
        const int to = at == kStoodOn ? kRenumbered : kStoodOn;
        db.exec("BEGIN IMMEDIATE");
        for (sqlite3_stmt* st : {+lease, +objects}) {
            sqlite3_bind_int64(st, 1, to);
            sqlite3_bind_int64(st, 2, at);
            bench::written(st);
        }
        db.exec("COMMIT");
        at = to;
    }
};

// The window's coming back as the clock measures it; left standing where the lease has its own number, as
// the yardstick reads it.
Shown comingBackRenumbered(benchmark::State* state)
{
    ui::SheetWindow* w = listSortedBy(-1);
    w->master()->reloadAt({QStringLiteral("2024"), kStoodOn});
    test::settle();
    const qint64 stoodOn = w->master()->currentRecord()->position;
    Renumbering other(dataset().database());
    bool followed = true;
    const auto look = [&] {
        const data::Record* at = w->master()->currentRecord();
        followed = followed && at && at->position == stoodOn && at->number(L_A::AVTALE_NR) == other.at;
    };
    const auto round = [&] {
        other.renumber();
        w->sheet()->comeBack();
        look();
    };
    if (state)
        timedComingBack(
            *state, w, [&] { other.renumber(); }, look);
    else
        round();
    if (other.at != kStoodOn)
        round();
    Shown out = shownBy(w);
    if (!followed)
        out.leases.clear();
    test::closeWindowsLeftOpen();
    return out;
}

void ComingBackAfterARenumber(benchmark::State& state)
{
    const Shown shown = comingBackRenumbered(&state);
    if (shown.leases.empty())
        state.SkipWithError("the list did not stand on the lease renumbered");
    state.SetLabel(shown.totals.toStdString());
}
BENCHMARK(ComingBackAfterARenumber)->Unit(benchmark::kMillisecond);

// The yardstick's coming back after the renumber: as above, the captions read again.
void PlainComingBackAfterARenumber(benchmark::State& state)
{
    plainComingBack(state, -1, comingBackRenumbered(nullptr), PlainLeaseList::Follow::Renumbered);
}
BENCHMARK(PlainComingBackAfterARenumber)->Unit(benchmark::kMillisecond);

// A click on the heading "År", which the leases' key orders: the list reads its first page in the new
// direction, its totals and the highlighted lease's tabs. Each click reverses the order; the clock takes
// the click that turns it downwards, so that the highlighted lease is the last one, which has no objects.
constexpr int kYearColumn = 0;

Shown headingClicked(benchmark::State* state)
{
    ui::SheetWindow* w = listSortedBy(kYearColumn);
    QHeaderView* header = w->master()->table()->horizontalHeader();
    const auto upwards = [header] {
        emit header->sectionClicked(kYearColumn + 1);
        emit header->sectionClicked(kYearColumn);
    };
    if (state) {
        bench::CountedStatements statements(w->context().data());
        int counted = 0;
        for (auto _ : *state) {
            state->PauseTiming();
            upwards();
            test::settle();
            statements.start();
            state->ResumeTiming();
            bench::measured([&] { emit header->sectionClicked(kYearColumn); });
            counted = statements.stop();
        }
        state->counters["statements"] = counted;
    } else {
        upwards();
        emit header->sectionClicked(kYearColumn);
    }
    Shown out = shownBy(w);
    if (w->master()->currentRecord() == nullptr || out.leases.empty() ||
        w->master()->currentRecord()->number(L_A::AVTALE_NR) != out.leases.front())
        out.leases.clear();
    test::closeWindowsLeftOpen();
    return out;
}

void HeadingClickKeyOrder(benchmark::State& state)
{
    state.SetLabel(headingClicked(&state).totals.toStdString());
}
BENCHMARK(HeadingClickKeyOrder)->Unit(benchmark::kMillisecond);

// The yardstick's click: the first page down the key, the totals, and the first lease's tabs.
void PlainHeadingClickKeyOrder(benchmark::State& state)
{
    plainListed(
        state, headingClicked(nullptr), QStringLiteral("1"), [](sqlite3_stmt*) {}, false);
}
BENCHMARK(PlainHeadingClickKeyOrder)->Unit(benchmark::kMillisecond);

} // namespace
