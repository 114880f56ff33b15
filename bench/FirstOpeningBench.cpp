// The first opening of two windows that a user waits for: the buildings window's "Rom" tab, shown for the
// first time after the window has opened, and the log list's "Ny", which opens the log form. Each run opens
// them on a fresh copy of a dataset of modest size that holds buildings, rooms and log entries but none of
// the tables the two windows open beside them (leases, documents, conditions, …), as on a dataset new to
// them: those tables are made as they are first opened. The first run in the program (before any cache of
// the program is warm) is counted apart.
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "property/BuildingsWindow.h"
#include "property/CaseLog.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Sheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace eira;

namespace {

constexpr int kBuildings = 200;
constexpr int kRoomsEach = 25;

struct Dataset {
    QTemporaryDir dir;
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};

    Dataset()
    {
        data::Record& dat = data::DataLayer::currentDataset();
        dat.set(DAT::DATAKATALOG, dir.path());
        dat.set(DAT::FELLESFILER, dir.path());
        dat.set(DAT::FAKTURAKATALOG, dir.path());
        dat.set(DAT::OPPDRAGFILER, dir.path());
        ui::formEnvironment().ident = [] { return QStringLiteral("OLA"); };
        ui::formEnvironment().rights = [](const QString&) { return 4; };
        shell::glo().Aar = QStringLiteral("2026");
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Bygning, Tables::Rom, Tables::Log});
        data::FileManager& byg = l.file(Tables::Bygning);
        data::FileManager& rom = l.file(Tables::Rom);
        data::FileManager& log = l.file(Tables::Log);
        for (int i = 1; i <= kBuildings; ++i) {
            const QString nr = QString::number(i).rightJustified(9);
            byg.record().clear();
            byg.record().set(BYG::BYGNING_NR, nr);
            byg.record().set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            byg.writeInsert(byg.record(), true);
            for (int r = 0; r < kRoomsEach; ++r) {
                rom.record().clear();
                rom.record().set(ROM::BYGNING_NR, nr);
                rom.record().set(ROM::ROM_NR, QString::number(r).rightJustified(5, QLatin1Char('0')));
                rom.record().set(ROM::NETTO_AREAL, 10.0 + r % 5);
                rom.writeInsert(rom.record(), true);
            }
            log.record().clear();
            log.record().set(LOG::IDENT, QStringLiteral("OLA"));
            log.record().set(LOG::AAR, QStringLiteral("2026"));
            log.record().set(LOG::LOG_NR, i);
            log.record().set(LOG::HENDELSE, QStringLiteral("Hendelse %1").arg(i));
            log.writeInsert(log.record(), true);
        }
        if (!l.endRun(true))
            qFatal("the dataset was not written");
    }

    std::shared_ptr<ui::Context> context()
    {
        auto c = ui::Context::create();
        const QString p = copy ? copy->path() : dir.path();
        c->data().Sett_filnavn({p, p, p, p, p});
        return c;
    }

    // A fresh copy of the dataset written above, made the current one.
    void freshCopy()
    {
        copy = std::make_unique<QTemporaryDir>();
        QFile::copy(dir.filePath(QStringLiteral("eiravolding.db")),
                    copy->filePath(QStringLiteral("eiravolding.db")));
        data::Record& dat = data::DataLayer::currentDataset();
        for (data::FieldRef f : {DAT::DATAKATALOG, DAT::FELLESFILER, DAT::FAKTURAKATALOG, DAT::OPPDRAGFILER})
            dat.set(f, copy->path());
    }

    std::unique_ptr<QTemporaryDir> copy;
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class W> W* shown(const QString& procedure)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(w);
            window && window->isVisible() && window->procedure() == procedure)
            return window;
    return nullptr;
}

void closeAll()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    settle();
}

// The time of the first "Rom" tab of one new window.
double roomsTabOnce()
{
    auto* w = new property::BuildingsWindow(dataset().context());
    w->show();
    settle();
    ui::Sheet* sheet = w->sheet();
    int rooms = -1;
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == QLatin1String("Rom"))
            rooms = i;
    QElapsedTimer t;
    t.start();
    sheet->setCurrentIndex(rooms);
    settle();
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(w->list(QStringLiteral("Rom"))->model().rowCount());
    delete w;
    settle();
    return seconds;
}

// The time from "Ny" in a new log list to the log form standing.
double newLogEntryOnce()
{
    const ui::Context::Procedure list = property::BrowLog;
    ui::Context::start(list);
    ui::BrowseWindow* window = nullptr;
    for (int i = 0; i < 100 && !window; ++i) {
        settle();
        window = shown<ui::BrowseWindow>(QStringLiteral("BrowLog"));
    }
    if (!window)
        qFatal("the log list did not open");
    QElapsedTimer t;
    t.start();
    window->insertButton()->click();
    ui::FormWindow* form = nullptr;
    while (!(form = shown<ui::FormWindow>(QStringLiteral("FormLog"))) && t.elapsed() < 20000)
        QCoreApplication::processEvents();
    settle();
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    closeAll();
    return seconds;
}

void Measure(benchmark::State& state, double (*once)())
{
    Dataset& d = dataset();
    // The program's first: nothing of it has been used yet.
    static std::map<double (*)(), double> first;
    if (!first.count(once)) {
        d.freshCopy();
        first[once] = once();
    }
    for (auto _ : state) {
        d.freshCopy();
        state.SetIterationTime(once());
    }
    state.counters["first in program (s)"] = first[once];
}

} // namespace

BENCHMARK_CAPTURE(Measure, RoomsTabFirstShown, roomsTabOnce)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Measure, NewLogEntryFormOpened, newLogEntryOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
