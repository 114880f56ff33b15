// Speed of the FDV objects installed in buildings: 100,000 objects over 10,000 buildings with 300,000
// documents and 300,000 log entries. The list window opening, a filter, the switch to the object-ID tab and
// a row's documents and log, each against plain SQLite reading the same page of 50 from the same file; and
// the generation and removal of 18,251 measures (a daily interval over 50 years) against plain inserts and
// deletes of the same rows in one transaction. The plain statements compare as the keys compare and walk
// the program's own indexes.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/Fields.h"
#include "fdv/BuildingFdvObjects.h"
#include "fdv/core/GeneratedMeasures.h"
#include "platform/core/DayNumber.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/ProcedureWindow.h"
#include "ui/Sheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QTabBar>

#include <sqlite3.h>

using namespace eira;

namespace {

const int kObjects = qEnvironmentVariableIntValue("EIRA_BENCH_ROWS") > 0
                         ? qEnvironmentVariableIntValue("EIRA_BENCH_ROWS")
                         : eira::bench::sized(100000, 2000);
// Ten objects to a building, 10,000 buildings at full size. Building indexes are taken modulo this
// count, so kObjects must be at least 10.
const int kBuildings = kObjects / 10;

// Right-aligns the number in nine characters and adds two blanks: b = 17 gives 117 with six blanks
// before it and two after. The padding lets text order follow number order. The rows, the window's
// filter and the plain queries all take their numbers from here, since the blanks are part of the
// value.
QString buildingNumber(int b)
{
    return QStringLiteral("%1").arg(100 + b, 9) + QStringLiteral("  ");
}

struct Dataset : bench::BenchDataset {
    Dataset()
    {
        // The window names its files after the current dataset's directories.
        data::Record& dat = data::DataLayer::currentDataset();
        for (data::FieldRef f : {DAT::DATAKATALOG, DAT::FELLESFILER, DAT::FAKTURAKATALOG, DAT::OPPDRAGFILER})
            dat.set(f, dir.path());
        data::DataLayer& l = *layer;
        if (!l.beginRun({Tables::Bygning, Tables::Bygning_FDV_objekt, Tables::Dokumenter, Tables::Log}))
            qFatal("the run did not begin");
        data::FileManager& buildings = l.file(Tables::Bygning);
        for (int b = 0; b < kBuildings; ++b) {
            // This is the file's own record, used again for each row; clear() keeps the last row's
            // values out of the next.
            data::Record& r = buildings.record();
            r.clear();
            r.set(BYG::BYGNING_NR, buildingNumber(b));
            r.set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(b));
            buildings.writeInsert(r, true);
        }
        data::FileManager& objects = l.file(Tables::Bygning_FDV_objekt);
        data::FileManager& documents = l.file(Tables::Dokumenter);
        data::FileManager& log = l.file(Tables::Log);
        static const char* const kinds[] = {"PUMPE", "VIFTE", "KJELE", "VENTIL", "HEIS", "TAVLE", "LAMPE"};
        // Object i stands in building i % kBuildings and room i / kBuildings, so the pair is never
        // repeated. At i = 17 that is building 17, room 0, and 17 % 7 = 3 with 17 % 997 = 17 gives
        // VENTIL-17, the object PlainPage looks up. As 7 and 997 share no factor, a serial comes
        // back only after 6,979 objects, so HEIS-4 is found 15 times among 100,000.
        for (int i = 0; i < kObjects; ++i) {
            const QString building = buildingNumber(i % kBuildings);
            const QString room = QString::number(i / kBuildings);
            const QString serial = QStringLiteral("%1-%2").arg(QLatin1String(kinds[i % 7])).arg(i % 997);
            data::Record& o = objects.record();
            o.clear();
            o.set(B_F::BYGNING_NR, building);
            o.set(B_F::ROM_NR, room);
            o.set(B_F::SERIENUMMER, serial);
            o.set(B_F::BETEGNELSE, QStringLiteral("%1 i rom %2").arg(QLatin1String(kinds[i % 7]), room));
            o.set(B_F::NS3453, QString::number(20 + i % 60));
            o.set(B_F::INSTALLERT_DATO, 80000 + i % 3000);
            o.set(B_F::LEVETID, 10 + i % 30);
            objects.writeInsert(o, true);
            // Three documents and three log entries for each object, tied to it by building, room
            // and serial number together. The running number n differs from one to the next:
            // object 17 gets 51, 52 and 53, in the years 2000, 2001 and 2002.
            for (int k = 0; k < 3; ++k) {
                const int n = i * 3 + k;
                data::Record& d = documents.record();
                d.clear();
                d.set(DOK::AAR, QString::number(2000 + k));
                d.set(DOK::DOKUMENT_NR, n);
                d.set(DOK::BYGNING_NR, building);
                d.set(DOK::ROM_NR, room);
                d.set(DOK::SERIENUMMER_BYGNING, serial);
                d.set(DOK::BESKRIVELSE, QStringLiteral("Dokument %1").arg(n));
                d.set(DOK::FILNAVN, QStringLiteral("/srv/dok/%1.pdf").arg(n));
                documents.writeInsert(d, true);
                data::Record& g = log.record();
                g.clear();
                g.set(LOG::AAR, QString::number(2000 + k));
                g.set(LOG::LOG_NR, n);
                g.set(LOG::BYGNING_NR, building);
                g.set(LOG::ROM_NR, room);
                g.set(LOG::SERIENUMMER_BYGNING, serial);
                g.set(LOG::DATO, 80000 + n % 3000);
                g.set(LOG::HENDELSE, QStringLiteral("Service %1").arg(n));
                log.writeInsert(g, true);
            }
        }
        if (!l.endRun(true))
            qFatal("the dataset was not written");
    }

    std::shared_ptr<ui::Context> context()
    {
        auto c = ui::Context::create();
        c->data().Sett_filnavn({dir.path(), dir.path(), dir.path(), dir.path(), dir.path()});
        return c;
    }
};

// Filled at the first call and shared by the benchmarks here; each reaches it before its timed
// loop, so the filling is not in a result.
Dataset& dataset()
{
    static Dataset d;
    return d;
}

// The filters are globals and outlive a window, so they are cleared before one is opened; a value
// left by an earlier benchmark would narrow the list and change what is timed.
void resetFilters()
{
    shell::glo().Bygning_nr = QString();
    shell::glo().Serienummer = QString();
    shell::glo().Konto = QString();
    shell::glo().Filter = QString();
}

// The window is the one to delete. The other two are borrowed pointers that are not to be used
// afterwards, which is why the row counts are read before the delete.
struct Window {
    ui::ProcedureWindow* window;
    ui::Sheet* sheet;
    ui::BrowseWindow* master;
};

Window openWindow()
{
    ui::ProcedureWindow* w = fdv::newBuildingObjectsWindow(dataset().context());
    w->show();
    auto* sheet = w->findChild<ui::Sheet*>();
    return {w, sheet, sheet->master()};
}

void OpenTheWindow(benchmark::State& state)
{
    dataset();
    resetFilters();
    for (auto _ : state) {
        Window w = openWindow();
        benchmark::DoNotOptimize(w.master->model().rowCount());
        state.PauseTiming();
        state.counters["rows"] = w.master->model().rowCount();
        delete w.window;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenTheWindow)->Unit(benchmark::kMillisecond);

// The filters of the bar: a building (its objects by building), and a free-text word.
void Filter(benchmark::State& state)
{
    resetFilters();
    Window w = openWindow();
    int b = 17;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            shell::glo().Bygning_nr = buildingNumber(b);
            // Steps on by 7919, which shares no factor with 10,000, so at full size each building
            // is used once before one returns: 17, 7936, 5855 and so on.
            b = (b + 7919) % kBuildings;
        } else {
            // Two words taken in turn, beginning with ventil as b starts at the odd 17, so a pass
            // never asks for the word of the pass before. The field in the window gets the same
            // text as the global, to keep the two in step.
            shell::glo().Filter =
                (b++ % 2) ? QStringLiteral("ventil i rom 7") : QStringLiteral("heis i rom 3");
            w.master->filterEdit()->setText(shell::glo().Filter.text());
        }
        w.sheet->reload();
        benchmark::DoNotOptimize(w.master->model().rowCount());
    }
    state.counters["rows"] = w.master->model().rowCount();
    delete w.window;
    resetFilters();
}
BENCHMARK(Filter)->Arg(0)->Arg(1)->ArgName("word")->Unit(benchmark::kMillisecond);

// From the building tab to the object-ID tab, at the object highlighted there.
void ToTheIdTab(benchmark::State& state)
{
    resetFilters();
    Window w = openWindow();
    int row = 0;
    for (auto _ : state) {
        // Going back to the building tab and moving the highlight are preparation and not timed.
        // The highlight moves through the first 20 rows, so that the switch is not made from the
        // same row each time.
        state.PauseTiming();
        w.master->tabs()->setCurrentIndex(0);
        w.master->setCurrentRow(row++ % 20);
        state.ResumeTiming();
        w.master->tabs()->setCurrentIndex(1);
        benchmark::DoNotOptimize(w.master->model().rowCount());
    }
    state.counters["rows"] = w.master->model().rowCount();
    delete w.window;
    resetFilters();
}
BENCHMARK(ToTheIdTab)->Unit(benchmark::kMillisecond);

// Another row highlighted: its documents and its log read.
void RowsDocumentsAndLog(benchmark::State& state)
{
    resetFilters();
    Window w = openWindow();
    ui::BrowseWindow* documents = w.sheet->list(QStringLiteral("Dokumenter"));
    ui::BrowseWindow* log = w.sheet->list(QStringLiteral("Log"));
    int row = 0;
    for (auto _ : state) {
        // Goes 1, 0, 1, 0, so that each pass asks for another row than the last one did; setting
        // the same row again would be no change to time.
        w.master->setCurrentRow(++row % 2);
        benchmark::DoNotOptimize(documents->model().rowCount() + log->model().rowCount());
    }
    state.counters["documents"] = documents->model().rowCount();
    state.counters["log"] = log->model().rowCount();
    delete w.window;
}
BENCHMARK(RowsDocumentsAndLog)->Unit(benchmark::kMillisecond);

// The yardsticks: the same pages read by plain SQLite from the same file with the program's key
// collations, each walking the index the program's read walks over the rows of that key, every column
// copied: the first page by building, one building's objects, one object ID in every building, a row's
// documents and its log entries (both read each time, as a row highlighted reads them), and a filter word
// in every text of the objects.
void PlainPage(benchmark::State& state)
{
    // Statements are prepared and bound ahead of the loop, so the time is that of stepping through
    // the rows and copying them, without SQLite's planning.
    dataset();
    eira::bench::PlainSqlite db(dataset().database());
    const QString objects = db.filterOf("Bygning_FDV_objekt__FDV_OBJEKT_KEY1");
    // SQLite can use an index for a comparison or an order only when the collation is the index's
    // own, hence COLLATE on each text field. With the key's order, and _rid to settle equal keys,
    // LIMIT 50 can stop after a page with nothing to sort.
    const QString byBuilding = QStringLiteral("ORDER BY BYGNING_NR COLLATE NO_NOCASE, ROM_NR COLLATE "
                                              "NO_NOCASE, SERIENUMMER COLLATE NO_NOCASE, _rid "
                                              "LIMIT 50");
    const QString building = buildingNumber(17);
    std::vector<sqlite3_stmt*> selects;
    switch (state.range(0)) {
    case 0:
        selects = {db.prepare(
            QStringLiteral("SELECT * FROM Bygning_FDV_objekt WHERE %1 %2").arg(objects, byBuilding),
            {"Bygning_FDV_objekt__FDV_OBJEKT_KEY1"})};
        break;
    case 1:
        selects = {
            db.prepare(QStringLiteral("SELECT * FROM Bygning_FDV_objekt WHERE BYGNING_NR COLLATE NO_NOCASE = "
                                      "?1 AND %1 %2")
                           .arg(objects, byBuilding),
                       {"Bygning_FDV_objekt__FDV_OBJEKT_KEY1"})};
        break;
    case 2:
        selects = {db.prepare(
            QStringLiteral(
                "SELECT * FROM Bygning_FDV_objekt WHERE SERIENUMMER COLLATE NO_NOCASE = 'HEIS-4' AND %1 "
                "ORDER BY SERIENUMMER COLLATE NO_NOCASE, BYGNING_NR COLLATE NO_NOCASE, ROM_NR COLLATE "
                "NO_NOCASE, _rid LIMIT 50")
                .arg(db.filterOf("Bygning_FDV_objekt__FDV_OBJEKT_KEY2")),
            {"Bygning_FDV_objekt__FDV_OBJEKT_KEY2"})};
        break;
    case 3:
        // Two statements, since a highlighted row reads two lists. Both look for object 17 of the
        // dataset (building 17, room 0, VENTIL-17), though each names the fields in the order of
        // its own key.
        selects = {
            db.prepare(
                QStringLiteral("SELECT * FROM Dokumenter WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND ROM_NR "
                               "COLLATE NO_NOCASE = '0' AND SERIENUMMER_BYGNING COLLATE NO_NOCASE = "
                               "'VENTIL-17' AND %1 ORDER BY BYGNING_NR COLLATE NO_NOCASE, ROM_NR COLLATE "
                               "NO_NOCASE, SERIENUMMER_BYGNING COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, "
                               "DOKUMENT_NR, _rid LIMIT 50")
                    .arg(db.filterOf("Dokumenter__DOKUMENT_KEY10")),
                {"Dokumenter__DOKUMENT_KEY10"}),
            db.prepare(
                QStringLiteral("SELECT * FROM Log WHERE SERIENUMMER_BYGNING COLLATE NO_NOCASE = 'VENTIL-17' "
                               "AND BYGNING_NR COLLATE NO_NOCASE = ?1 AND ROM_NR COLLATE NO_NOCASE = '0' "
                               "AND %1 ORDER BY SERIENUMMER_BYGNING COLLATE NO_NOCASE, BYGNING_NR COLLATE "
                               "NO_NOCASE, ROM_NR COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, LOG_NR, _rid "
                               "LIMIT 50")
                    .arg(db.filterOf("Log__LOG_KEY10")),
                {"Log__LOG_KEY10"})};
        break;
    default:
        // No key can find a word inside the texts, so the rows are walked in building order and
        // tested one by one until 50 match. At full size 1,429 objects are a VENTIL in room 7, one
        // in each seventh building, so LIMIT 50 cuts the walk short. The word is in capitals
        // because instr compares letter case exactly.
        selects = {db.prepare(
            QStringLiteral("SELECT * FROM Bygning_FDV_objekt WHERE %1 AND instr(%2, 'VENTIL I ROM "
                           "7') > 0 %3")
                .arg(objects, eira::bench::PlainSqlite::textImage(Tables::Bygning_FDV_objekt), byBuilding),
            {"Bygning_FDV_objekt__FDV_OBJEKT_KEY1"})};
        break;
    }
    const QByteArray number = building.toUtf8();
    // Only the one-building statement and the two for documents and log have a ?1. SQLITE_STATIC
    // keeps the pointer without copying, so number must live past the loop; the binding outlasts a
    // reset and serves each pass.
    for (sqlite3_stmt* select : selects)
        if (sqlite3_bind_parameter_count(select) > 0)
            sqlite3_bind_text(select, 1, number.constData(), int(number.size()), SQLITE_STATIC);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (sqlite3_stmt* select : selects)
            rows += eira::bench::PlainSqlite::copyRows(select);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    for (sqlite3_stmt* select : selects)
        sqlite3_finalize(select);
}
// 0 the first page, 1 one building, 2 one object ID, 3 a row's documents and log, 4 a filter word.
BENCHMARK(PlainPage)->DenseRange(0, 4)->ArgName("query")->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------------------- generated measures

// The daily object's lifetime in years: a measure for each day of it.
const int kLifetime = eira::bench::sized(50, 2);

// This object is kept in memory and never written to its own table; only its measures are stored.
// The serial DAGLIG belongs to no object in the dataset, so its measures can be told from others.
// An interval of 1 Dag from tomorrow on gives a measure a day.
data::Record dailyObject()
{
    data::Record o(dataset().layer->file(Tables::Bygning_FDV_objekt).table());
    o.set(B_F::BYGNING_NR, buildingNumber(5));
    o.set(B_F::ROM_NR, QStringLiteral("1"));
    o.set(B_F::SERIENUMMER, QStringLiteral("DAGLIG"));
    o.set(B_F::BETEGNELSE, QStringLiteral("Daglig ettersyn"));
    o.set(B_F::VEDLIKEHOLDSINSTRUKS, QStringLiteral("Se over anlegget."));
    o.set(B_F::INSTALLERT_DATO, platform::todayDayNumber() + 1);
    o.set(B_F::LEVETID, kLifetime);
    o.set(B_F::VEDLIKEHOLDSINTERVALL, 1);
    o.set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, QStringLiteral("Dag"));
    o.set(B_F::VEDLIKEHOLDSKOSTNAD, 36500);
    o.set(B_F::UTSKIFTINGSKOSTNAD, 100000);
    return o;
}

fdv::GenerationSetup setup()
{
    fdv::GenerationSetup s;
    s.today = platform::todayDayNumber();
    s.ident = QStringLiteral("BENK");
    s.prices = {2.5, true, 0, 0, 0, platform::todayDayNumber() + 1};
    return s;
}

// Each pass removes its measures with the clock stopped, so the next one does not start with them
// in the table. Left in place, they would make the table larger from pass to pass and the passes
// could not be compared.
void GenerateMeasures(benchmark::State& state)
{
    auto context = dataset().context();
    const data::Record object = dailyObject();
    qint64 count = 0;
    for (auto _ : state) {
        count = fdv::generateMeasures(context->data(), object, setup()).count;
        state.PauseTiming();
        fdv::deleteGeneratedMeasures(context->data(), object);
        state.ResumeTiming();
    }
    state.counters["measures"] = double(count);
}
BENCHMARK(GenerateMeasures)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(5));

void DeleteGeneratedMeasures(benchmark::State& state)
{
    auto context = dataset().context();
    const data::Record object = dailyObject();
    qint64 count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fdv::generateMeasures(context->data(), object, setup());
        state.ResumeTiming();
        count = fdv::deleteGeneratedMeasures(context->data(), object).count;
    }
    state.counters["measures"] = double(count);
}
BENCHMARK(DeleteGeneratedMeasures)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(5));

// The yardstick: the same 18,251 rows with the fields the generation fills, inserted by plain SQLite in
// one transaction, each year's numbers counting on from the highest the year's key holds, read once per
// year; and removed by two statements in one transaction, the measures' documents and then the
// generated measures of the object that are not done, both found through the program's own indexes with
// its key collations. The same file, with the same indexes.
void PlainInsertsAndDelete(benchmark::State& state)
{
    dataset().layer->file(Tables::Tiltak).available(); // its table made, as the generation makes it
    const bool deleting = state.range(0) != 0;
    const data::Record object = dailyObject();
    eira::bench::PlainSqlite db(dataset().database());
    const qint32 today = platform::todayDayNumber();
    // The deletes know a generated measure by this text in KORT_BESKRIVELSE, so the INSERT and the
    // two DELETEs must use the same one.
    const QString marker = QStringLiteral("** Generert FDV-tiltak! **");
    sqlite3_stmt* highest = db.prepare(
        QStringLiteral(
            "SELECT NUMMER FROM Tiltak WHERE AAR COLLATE NO_NOCASE = ?1 AND %1 ORDER BY AAR COLLATE "
            "NO_NOCASE DESC, NUMMER DESC, _rid DESC LIMIT 1")
            .arg(db.filterOf("Tiltak__TILTAK_KEY1")),
        {"Tiltak__TILTAK_KEY1"});
    // UTFORT_DATO is not among the columns and is left to its default; the deletes ask for 0
    // there, so a row with another value would stay behind. ?9, today, is used twice, for
    // TILSTAND_INNMELDT_DATO and REG_DATO.
    sqlite3_stmt* insert = db.prepare(
        "INSERT INTO Tiltak (AAR, NUMMER, BYGNING_NR, ROM_NR, SERIENUMMER, KONTO, KONTO_NS3453, "
        "KONTO_NS3454, "
        "KORT_BESKRIVELSE, FORSLAG_TILTAK, TILSTAND_INNMELDT_NAVN, TILSTAND_INNMELDT_DATO, "
        "TILTAK_BESTILT_IDENT, "
        "TILTAK_BESTILT_DATO, FORSLAG_ANSVAR, OVERSLAG_KOSTNADER, REG_IDENT, REG_DATO, VURDERING_TILTAK) "
        "VALUES "
        "(?1, ?2, ?3, ?4, ?5, '', '', ?6, ?7, ?8, '', ?9, 'BENK', ?10, 'Eiers FDV', ?11, 'BENK', ?9, ?12)");
    // Shared by both deletes, so the documents removed belong to the very measures removed. The
    // fields are written with Tiltak in front because the first delete joins Dokumenter, which has
    // fields of the same names.
    const QString generated =
        QStringLiteral(
            "Tiltak.BYGNING_NR COLLATE NO_NOCASE = ?1 AND Tiltak.ROM_NR COLLATE NO_NOCASE = ?2 AND "
            "Tiltak.SERIENUMMER COLLATE NO_NOCASE = ?3 AND %1 AND Tiltak.KORT_BESKRIVELSE COLLATE "
            "NO_CASE = ?4 AND Tiltak.UTFORT_DATO = 0 AND Tiltak.AAR COLLATE NO_NOCASE >= ?5")
            .arg(db.filterOf("Tiltak__TILTAK_KEY5", QStringLiteral("Tiltak")));
    // Has to run before removeMeasures: it finds the documents through the measures, and once
    // those are gone the join gives nothing and the documents would stay.
    sqlite3_stmt* removeDocuments = db.prepare(
        QStringLiteral(
            "DELETE FROM Dokumenter WHERE rowid IN (SELECT d.rowid FROM Tiltak JOIN Dokumenter d ON "
            "d.REL_AAR COLLATE NO_NOCASE = Tiltak.AAR AND d.NUMMER_TILTAK = Tiltak.NUMMER AND %1 "
            "WHERE %2)")
            .arg(db.filterOf("Dokumenter__DOKUMENT_KEY9", QStringLiteral("d")), generated),
        {"Tiltak__TILTAK_KEY5", "Dokumenter__DOKUMENT_KEY9"});
    sqlite3_stmt* removeMeasures =
        db.prepare(QStringLiteral("DELETE FROM Tiltak WHERE %1").arg(generated), {"Tiltak__TILTAK_KEY5"});
    // These byte arrays are bound with SQLITE_STATIC, which keeps only the pointer, so they must
    // stay unchanged until the last pass is done.
    const QByteArray building = object.text(B_F::BYGNING_NR).toUtf8();
    const QByteArray room = object.text(B_F::ROM_NR).toUtf8();
    const QByteArray serial = object.text(B_F::SERIENUMMER).toUtf8();
    const QByteArray instruction = object.text(B_F::VEDLIKEHOLDSINSTRUKS).toUtf8();
    const QByteArray replaced = (QStringLiteral("Utskifting av ") + object.text(B_F::BETEGNELSE)).toUtf8();
    const QByteArray mark = marker.toUtf8();
    const qint32 installed = qint32(object.number(B_F::INSTALLERT_DATO));
    const QByteArray firstYear = QByteArray::number(platform::dateOfDayNumber(installed).year());
    // The two statements number their parameters alike, as they share the condition, so one loop
    // binds both. The values stay bound through the resets in clear.
    for (sqlite3_stmt* remove : {removeDocuments, removeMeasures}) {
        sqlite3_bind_text(remove, 1, building.constData(), int(building.size()), SQLITE_STATIC);
        sqlite3_bind_text(remove, 2, room.constData(), int(room.size()), SQLITE_STATIC);
        sqlite3_bind_text(remove, 3, serial.constData(), int(serial.size()), SQLITE_STATIC);
        sqlite3_bind_text(remove, 4, mark.constData(), int(mark.size()), SQLITE_STATIC);
        sqlite3_bind_text(remove, 5, firstYear.constData(), int(firstYear.size()), SQLITE_STATIC);
    }
    // Years of 365 days, without leap days: 50 gives 18,250, and counting from 0 to days inclusive
    // makes 18,251 rows.
    const int days = kLifetime * 365;
    int written = 0;
    const auto fill = [&] {
        db.exec("BEGIN IMMEDIATE");
        // The next free number of each year, started afresh in every pass because clear has
        // removed the rows that took the last pass's numbers.
        QHash<int, qint64> next;
        written = 0;
        for (int i = 0; i <= days; ++i) {
            const bool last = i == days;
            const qint32 date = last ? installed + days : installed + i;
            const int year = platform::dateOfDayNumber(date).year();
            // The first date in a year looks up its highest number: 40 gives 41, an empty year
            // gives 1. Later dates count on in the map, so the key is read once a year and not
            // once a row.
            auto at = next.find(year);
            if (at == next.end()) {
                const QByteArray y = QByteArray::number(year);
                // SQLITE_TRANSIENT makes SQLite take a copy, as y is gone at the end of the block
                // while the binding remains.
                sqlite3_bind_text(highest, 1, y.constData(), int(y.size()), SQLITE_TRANSIENT);
                at = next.insert(
                    year, sqlite3_step(highest) == SQLITE_ROW ? sqlite3_column_int64(highest, 0) + 1 : 1);
                sqlite3_reset(highest);
            }
            const QByteArray y = QByteArray::number(year);
            sqlite3_bind_text(insert, 1, y.constData(), int(y.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, at.value()++);
            sqlite3_bind_text(insert, 3, building.constData(), int(building.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, room.constData(), int(room.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, serial.constData(), int(serial.size()), SQLITE_STATIC);
            // The row at the end of the lifetime is the replacement and not a daily measure: it
            // alone gets a value in KONTO_NS3454, the larger cost and the text that begins with
            // Utskifting av.
            sqlite3_bind_text(insert, 6, last ? "42" : "", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 7, mark.constData(), int(mark.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 8, instruction.constData(), int(instruction.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 9, today);
            sqlite3_bind_int(insert, 10, date);
            sqlite3_bind_int64(insert, 11, last ? 10000000 : 100);
            sqlite3_bind_text(insert, 12, last ? replaced.constData() : "", last ? int(replaced.size()) : 0,
                              SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(db.handle()));
            sqlite3_reset(insert);
            ++written;
        }
        db.exec("COMMIT");
    };
    qint64 removed = 0;
    const auto clear = [&] {
        db.exec("BEGIN IMMEDIATE");
        removed = 0;
        for (sqlite3_stmt* remove : {removeDocuments, removeMeasures}) {
            if (sqlite3_step(remove) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(db.handle()));
            // Overwritten by the second statement, so what remains is the number of measures; the
            // documents are not counted.
            removed = sqlite3_changes(db.handle());
            sqlite3_reset(remove);
        }
        db.exec("COMMIT");
    };
    // Each pass both writes and removes the rows, so they do not pile up in the table. The
    // argument decides which half is timed, and that half's BEGIN and COMMIT are in its time.
    for (auto _ : state) {
        if (deleting) {
            state.PauseTiming();
            fill();
            state.ResumeTiming();
            clear();
        } else {
            fill();
            state.PauseTiming();
            clear();
            state.ResumeTiming();
        }
        // Catches a delete whose condition misses some of the rows or takes others with them; the
        // time would then be for a different amount of work.
        if (removed != written)
            state.SkipWithError("the rows written were not the rows removed");
    }
    state.counters["measures"] = double(written);
    for (sqlite3_stmt* st : {highest, insert, removeDocuments, removeMeasures})
        sqlite3_finalize(st);
}
BENCHMARK(PlainInsertsAndDelete)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("delete")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(5));

} // namespace
