// Speed of the condition form over a condition with 10,000 measures and 10,000 documents (among 100,000
// measures and documents of other conditions): the form opened on the condition, with the total of its
// measures and the first page of both its measures tab and its documents tab. Against the same reads as
// plain SQLite statements over the same file, and the form's reads alone through the program's own data
// layer, to tell what the reads cost from what building the form's controls costs.
#include "bench/BenchRead.h"
#include "bench/FormReads.h"
#include "bench/KeptDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/FdvProcedures.h"
#include "fdv/core/FdvProcedureIds.h"
#include "tests/support/AllRights.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/Context.h"
#include "ui/FormWindow.h"
#include "ui/KeyListModel.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLabel>
#include <QTabWidget>

#include <sqlite3.h>

using namespace eira;

namespace {

const int kMeasures = eira::bench::sized(10000, 200);
const int kOthers = eira::bench::sized(100000, 200);

// Opened by a user who may do everything, as the shell's user is.
struct Dataset : bench::KeptDataset {
    test::AllRights rights;

    Dataset() : KeptDataset(QStringLiteral("condition-form"))
    {
        fdv::registerFdvProcedures();
        if (QFile::exists(database()) &&
            eira::bench::readValue(context()->data().file(Tables::Tiltak).count(TIT::TILTAK_KEY1)) ==
                kMeasures + kOthers)
            return;
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Tilstand, Tables::Tiltak, Tables::Dokumenter});
        data::FileManager& tis = l.file(Tables::Tilstand);
        for (int n = 1; n <= 1 + kOthers / 10; ++n) {
            tis.record().clear();
            tis.record().set(TIS::AAR, QStringLiteral("2025"));
            tis.record().set(TIS::NUMMER, n);
            tis.record().set(TIS::KORT_BESKRIVELSE, QStringLiteral("Tilstand %1").arg(n));
            tis.record().set(TIS::GRAD_TILSTAND, QStringLiteral("2"));
            tis.record().set(TIS::GRAD_KONSEKVENS, QStringLiteral("1"));
            tis.record().set(TIS::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV"));
            tis.writeInsert(tis.record(), true);
        }
        data::FileManager& tit = l.file(Tables::Tiltak);
        data::FileManager& dok = l.file(Tables::Dokumenter);
        for (int n = 1; n <= kMeasures + kOthers; ++n) {
            // The first 10,000 answer condition 1, the others ten each of the rest.
            const int condition = n <= kMeasures ? 1 : 2 + (n - kMeasures) / 10;
            tit.record().clear();
            tit.record().set(TIT::AAR, QStringLiteral("2025"));
            tit.record().set(TIT::NUMMER, n);
            tit.record().set(TIT::AAR_TILSTAND, QStringLiteral("2025"));
            tit.record().set(TIT::NUMMER_TILSTAND, condition);
            tit.record().set(TIT::KORT_BESKRIVELSE, QStringLiteral("Tiltak %1").arg(n));
            tit.record().set(TIT::OVERSLAG_KOSTNADER, 1000 + n % 5000);
            tit.writeInsert(tit.record(), true);
            dok.record().clear();
            dok.record().set(DOK::AAR, QStringLiteral("2025"));
            dok.record().set(DOK::DOKUMENT_NR, n);
            dok.record().set(DOK::REL_AAR, QStringLiteral("2025"));
            dok.record().set(DOK::NUMMER_TILSTAND, condition);
            dok.record().set(DOK::BESKRIVELSE, QStringLiteral("Dokument %1").arg(n));
            dok.record().set(DOK::FILNAVN, QStringLiteral("D:\\Dok\\%1.pdf").arg(n));
            dok.writeInsert(dok.record(), true);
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

// The condition named by the benchmark's argument: 1 has 10,000 measures and documents, 2 has ten of each
// (what the window itself costs, beside what it reads).
void OpenTheConditionForm(benchmark::State& state)
{
    Dataset& d = dataset();
    auto c = d.context();
    const std::optional<data::Record> condition =
        c->data()
            .file(Tables::Tilstand)
            .find(TIS::TILSTAND_KEY1, {QStringLiteral("2025"), qint64(state.range(0))});
    if (!condition)
        qFatal("no condition");
    for (auto _ : state) {
        c->record(Tables::Tilstand) = *condition;
        ui::call(c, fdv::ids::FormTilstand, ui::Change);
        test::settle();
        auto* form = test::shownWindow<ui::FormWindow>(QStringLiteral("FormTilstand"));
        if (!form)
            qFatal("the form did not open");
        QTabWidget* tabs = form->tabs();
        int rows = 0;
        for (const char* name : {"tiltak", "dokumenter"}) {
            auto* list = form->findChild<ui::BrowseWindow*>(QString::fromLatin1(name));
            tabs->setCurrentWidget(tabs->widget(tabs->count() - (name[0] == 't' ? 2 : 1)));
            test::settle();
            rows += list->model().rowCount();
        }
        const QString total = form->findChild<QLabel*>(QStringLiteral("sumOverslag"))->text();
        if (rows < 10 || total.isEmpty())
            qFatal("the tabs or the total are empty");
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        form->cancel();
        test::settle();
        test::closeWindowsLeftOpen();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenTheConditionForm)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the form reads on opening, without its window, by the same argument: the condition by its key; the
// first page of its measures as the list's model reads it; the total of their estimates over the list's
// rows; the count of its measures that decides which dates may be typed; the first page of its documents.
void ConditionFormReads(benchmark::State& state)
{
    Dataset& d = dataset();
    auto c = d.context();
    data::DataLayer& l = c->data();
    const QVariantList key{QStringLiteral("2025"), qint64(state.range(0))};
    qint64 measures = 0;
    for (auto _ : state) {
        const std::optional<data::Record> condition = l.file(Tables::Tilstand).find(TIS::TILSTAND_KEY1, key);
        if (!condition) {
            state.SkipWithError("no condition");
            break;
        }
        const QVariantList ofCondition{condition->value(TIS::AAR), condition->value(TIS::NUMMER)};

        ui::KeyListModel list(
            l.file(Tables::Tiltak),
            {ui::shown(TIT::NUMMER, QStringLiteral("Nummer"), QStringLiteral("@n7")),
             ui::shown(TIT::KORT_BESKRIVELSE, QStringLiteral("Kort beskrivelse"), QStringLiteral("@s50")),
             ui::shown(TIT::OVERSLAG_KOSTNADER, QStringLiteral("Kostnad"), QStringLiteral("@n10B"))});
        list.setKey(TIT::TILTAK_KEY7);
        list.setRange(ofCondition);
        list.reload();
        data::RowSet read;
        read.key = list.key();
        read.range = list.range();
        const auto sums = l.file(Tables::Tiltak).sums(read, {{TIT::OVERSLAG_KOSTNADER}});
        measures = eira::bench::readValue(l.file(Tables::Tiltak).count(TIT::TILTAK_KEY7, ofCondition));

        const int documents = bench::documentsFirstPage(l, DOK::DOKUMENT_KEY8, ofCondition);

        if (list.rowCount() == 0 || documents == 0 || !sums || sums->empty()) {
            state.SkipWithError("the tabs or the total are empty");
            break;
        }
        benchmark::DoNotOptimize(sums->front().value);
    }
    state.SetLabel(std::to_string(measures) + " measures");
}
BENCHMARK(ConditionFormReads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same reads as plain statements: the condition by its key, the total and the first page of its
// measures, and the first page of its documents.
void PlainConditionReads(benchmark::State& state)
{
    Dataset& d = dataset();
    // The program's key collations loaded, so that each statement compares as the key it reads by and
    // walks that key's own index.
    eira::bench::PlainSqlite db(d.database());
    const QString statements[] = {
        QStringLiteral("SELECT * FROM Tilstand WHERE AAR COLLATE NO_NOCASE = '2025' AND NUMMER = 1 AND %1")
            .arg(db.filterOf("Tilstand__TILSTAND_KEY1")),
        QStringLiteral(
            "SELECT sum(OVERSLAG_KOSTNADER), count(*) FROM Tiltak WHERE AAR_TILSTAND COLLATE NO_NOCASE = "
            "'2025' AND NUMMER_TILSTAND = 1 AND %1")
            .arg(db.filterOf("Tiltak__TILTAK_KEY7")),
        QStringLiteral(
            "SELECT * FROM Tiltak WHERE AAR_TILSTAND COLLATE NO_NOCASE = '2025' AND NUMMER_TILSTAND = 1 "
            "AND %1 ORDER BY NUMMER, _rid LIMIT 50")
            .arg(db.filterOf("Tiltak__TILTAK_KEY7")),
        QStringLiteral(
            "SELECT * FROM Dokumenter WHERE REL_AAR COLLATE NO_NOCASE = '2025' AND NUMMER_TILSTAND = 1 "
            "AND %1 ORDER BY AAR COLLATE NO_NOCASE, DOKUMENT_NR, _rid LIMIT 50")
            .arg(db.filterOf("Dokumenter__DOKUMENT_KEY8"))};
    const char* const indexes[] = {"Tilstand__TILSTAND_KEY1", "Tiltak__TILTAK_KEY7", "Tiltak__TILTAK_KEY7",
                                   "Dokumenter__DOKUMENT_KEY8"};
    std::vector<sqlite3_stmt*> prepared;
    for (size_t i = 0; i < std::size(statements); ++i)
        prepared.push_back(db.prepare(statements[i], {indexes[i]}));
    for (auto _ : state) {
        for (sqlite3_stmt* st : prepared) {
            while (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            sqlite3_reset(st);
        }
    }
    for (sqlite3_stmt* st : prepared)
        sqlite3_finalize(st);
}
BENCHMARK(PlainConditionReads)->Unit(benchmark::kMillisecond);

} // namespace
