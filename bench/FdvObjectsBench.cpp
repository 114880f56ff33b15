// Speed of the FDV objects installed in buildings: 100,000 objects over 10,000 buildings with 300,000
// documents and 300,000 log entries. The list window opening, a filter, the switch to the object-ID tab and
// a row's documents and log, each against plain SQLite reading the same page of 50 from the same file; and
// the generation and removal of 18,250 measures (a daily interval over 50 years) against plain inserts and
// deletes of the same rows in one transaction.
#include "bench/BenchDataset.h"
#include "data/Fields.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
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
#include <QLineEdit>
#include <QTabBar>

#include <sqlite3.h>

using namespace eira;

namespace {

const int kObjects = qEnvironmentVariableIntValue("EIRA_BENCH_ROWS") > 0
                         ? qEnvironmentVariableIntValue("EIRA_BENCH_ROWS")
                         : 100000;
const int kBuildings = kObjects / 10;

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

Dataset& dataset()
{
    static Dataset d;
    return d;
}

void resetFilters()
{
    shell::glo().Bygning_nr = QString();
    shell::glo().Serienummer = QString();
    shell::glo().Konto = QString();
    shell::glo().Filter = QString();
}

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
            b = (b + 7919) % kBuildings;
        } else {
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
        w.master->setCurrentRow(++row % 2);
        benchmark::DoNotOptimize(documents->model().rowCount() + log->model().rowCount());
    }
    state.counters["documents"] = documents->model().rowCount();
    state.counters["log"] = log->model().rowCount();
    delete w.window;
}
BENCHMARK(RowsDocumentsAndLog)->Unit(benchmark::kMillisecond);

// The yardsticks: the same pages read by plain SQLite from the same file.
void PlainPage(benchmark::State& state)
{
    static const char* const statements[] = {
        // the first page by building
        "SELECT * FROM Bygning_FDV_objekt ORDER BY BYGNING_NR, ROM_NR, SERIENUMMER LIMIT 50",
        // one building's objects
        "SELECT * FROM Bygning_FDV_objekt WHERE BYGNING_NR = '      117' ORDER BY BYGNING_NR, ROM_NR, "
        "SERIENUMMER LIMIT 50",
        // one object in every building
        "SELECT * FROM Bygning_FDV_objekt WHERE SERIENUMMER = 'HEIS-4' ORDER BY SERIENUMMER, BYGNING_NR, "
        "ROM_NR "
        "LIMIT 50",
        // a row's documents and its log entries
        "SELECT * FROM Dokumenter WHERE BYGNING_NR = '      117' AND ROM_NR = '0' AND SERIENUMMER_BYGNING "
        "= "
        "'VENTIL-17' ORDER BY AAR, DOKUMENT_NR LIMIT 50",
        "SELECT * FROM Log WHERE SERIENUMMER_BYGNING = 'VENTIL-17' AND BYGNING_NR = '      117' AND ROM_NR "
        "= "
        "'0' ORDER BY AAR, LOG_NR LIMIT 50",
        // a free-text word in the objects' text fields
        "SELECT * FROM Bygning_FDV_objekt WHERE upper(BYGNING_NR || ROM_NR || SERIENUMMER || BETEGNELSE || "
        "NS3453) LIKE '%VENTIL I ROM 7%' ORDER BY BYGNING_NR, ROM_NR, SERIENUMMER LIMIT 50",
    };
    dataset();
    sqlite3* db = nullptr;
    sqlite3_open_v2(dataset().database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, statements[state.range(0)], -1, &select, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (select && sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(select);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    sqlite3_finalize(select);
    sqlite3_close(db);
}
BENCHMARK(PlainPage)->DenseRange(0, 5)->ArgName("query")->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------------------- generated measures

data::Record dailyObject()
{
    data::Record o(dataset().layer->file(Tables::Bygning_FDV_objekt).table());
    o.set(B_F::BYGNING_NR, buildingNumber(5));
    o.set(B_F::ROM_NR, QStringLiteral("1"));
    o.set(B_F::SERIENUMMER, QStringLiteral("DAGLIG"));
    o.set(B_F::BETEGNELSE, QStringLiteral("Daglig ettersyn"));
    o.set(B_F::VEDLIKEHOLDSINSTRUKS, QStringLiteral("Se over anlegget."));
    o.set(B_F::INSTALLERT_DATO, platform::todayDayNumber() + 1);
    o.set(B_F::LEVETID, 50);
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
BENCHMARK(GenerateMeasures)->Unit(benchmark::kMillisecond)->Iterations(5);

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
BENCHMARK(DeleteGeneratedMeasures)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: the same 18,250 rows, the fields the generation fills, inserted by plain SQLite in one
// transaction, then deleted by one statement, in the same file with the same indexes.
void PlainInsertsAndDelete(benchmark::State& state)
{
    dataset();
    const bool deleting = state.range(0) != 0;
    data::sqlite::Connection db(dataset().database(), false, false);
    const qint32 today = platform::todayDayNumber();
    const auto fill = [&] {
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        data::sqlite::Statement insert(
            db,
            QStringLiteral("INSERT INTO Tiltak (AAR, NUMMER, BYGNING_NR, ROM_NR, SERIENUMMER, KONTO, "
                           "KONTO_NS3453, KONTO_NS3454, KORT_BESKRIVELSE, FORSLAG_TILTAK, "
                           "TILSTAND_INNMELDT_NAVN, TILSTAND_INNMELDT_DATO, TILTAK_BESTILT_IDENT, "
                           "TILTAK_BESTILT_DATO, FORSLAG_ANSVAR, OVERSLAG_KOSTNADER, REG_IDENT, REG_DATO) "
                           "VALUES (?, ?, '      105', '1', 'DAGLIG', '', '', '', "
                           "'** Generert FDV-tiltak! **', 'Se over anlegget.', '', ?, 'BENK', ?, "
                           "'Eiers FDV', 100, 'BENK', ?)"));
        for (int i = 0; i < 18251; ++i) {
            insert.bindAll({QString::number(2027 + i / 365), i % 365 + 1, today, today + 1 + i, today});
            insert.execute();
        }
        db.exec(QStringLiteral("COMMIT"));
    };
    const auto clear = [&] {
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        db.exec(QStringLiteral("DELETE FROM Tiltak WHERE BYGNING_NR = '      105' AND ROM_NR = '1' AND "
                               "SERIENUMMER = 'DAGLIG'"));
        db.exec(QStringLiteral("COMMIT"));
    };
    try {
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
        }
    } catch (const data::sqlite::SqliteError& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(PlainInsertsAndDelete)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("delete")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
