// Speed of the condition and measure registers over a large dataset: 100,000 conditions and 100,000 measures
// over 10,000 buildings, with 50,000 tenants holding 100,000 lease objects, every second row with a
// description. Each list opened, each of its tabs shown, a word typed that only one tenant's name holds and
// one that only the descriptions hold (which a list's free text does not look in), each step showing its
// first page with the sum of the estimates (and "Disponibelt" of the measures); the filter step against the
// same work as plain SQLite statements over the same file: the word found in the fields' column of the
// stored text indexes, the tenant's buildings joined, the year's rows walked
// through the program's own key index with its key collations, one SUM.
#include "bench/BenchRead.h"
#include "bench/KeptDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/Registers.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/Measures.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <sqlite3.h>

using namespace eira;

namespace {

const int kBuildings = eira::bench::sized(10000, 100);
const int kTenants = eira::bench::sized(50000, 500);
const int kRows = eira::bench::sized(100000, 1000);
const int kWordTenant = kTenants * 5 / 8;
const char* const kWord = "solbergvik";     // in the name of one tenant only
const char* const kDescribed = "fuktskade"; // in the description of every second row, in no record

QString buildingNr(int i)
{
    return QString::number(i).rightJustified(9);
}

struct Dataset : bench::KeptDataset {
    // Kept apart from the rows of the benchmark's earlier version, which had no descriptions.
    Dataset() : KeptDataset(QStringLiteral("registers-described"))
    {
        if (QFile::exists(database()) &&
            eira::bench::readValue(context()->data().file(Tables::Tiltak).count(TIT::TILTAK_KEY1)) == kRows)
            return;
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Bygning, Tables::Leietakere, Tables::Leieavtale, Tables::Leieavtale_bygning,
                    Tables::Tilstand, Tables::Tiltak, Tables::Budsjett_aar});
        data::FileManager& byg = l.file(Tables::Bygning);
        for (int i = 1; i <= kBuildings; ++i) {
            byg.record().clear();
            byg.record().set(BYG::BYGNING_NR, buildingNr(i));
            byg.record().set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(i));
            byg.record().set(BYG::ADRESSE1, QStringLiteral("Storgata %1").arg(i % 997));
            byg.record().set(BYG::EIERFORHOLD, i % 3 ? QStringLiteral("Eid") : QStringLiteral("Leid"));
            byg.writeInsert(byg.record(), true);
        }
        data::FileManager& lt = l.file(Tables::Leietakere);
        data::FileManager& la = l.file(Tables::Leieavtale);
        data::FileManager& lb = l.file(Tables::Leieavtale_bygning);
        for (int t = 1; t <= kTenants; ++t) {
            const QString tenant = QStringLiteral("T%1").arg(t, 6, 10, QLatin1Char('0'));
            lt.record().clear();
            lt.record().set(L_T::LEIETAKER_NR, tenant);
            lt.record().set(L_T::NAVN, t == kWordTenant ? QStringLiteral("Solbergvik Bakeri AS")
                                                        : QStringLiteral("Leietaker %1 AS").arg(t));
            lt.writeInsert(lt.record(), true);
            la.record().clear();
            la.record().set(L_A::AAR, QStringLiteral("2024"));
            la.record().set(L_A::AVTALE_NR, t);
            la.record().set(L_A::LEIETAKER_NR, tenant);
            la.writeInsert(la.record(), true);
            for (int k = 0; k < 2; ++k) {
                lb.record().clear();
                lb.record().set(L_B::AAR, QStringLiteral("2024"));
                lb.record().set(L_B::AVTALE_NR, t);
                lb.record().set(L_B::BYGNING_NR, buildingNr(1 + (t * 7 + k * 4999) % kBuildings));
                lb.writeInsert(lb.record(), true);
            }
        }
        data::FileManager& tis = l.file(Tables::Tilstand);
        data::FileManager& tit = l.file(Tables::Tiltak);
        const QStringList accounts = {"4321", "2143", "3100", "6000", "7200"};
        for (int i = 1; i <= kRows; ++i) {
            const QString year = i % 2 ? QStringLiteral("2024") : QStringLiteral("2023");
            tis.record().clear();
            tis.record().set(TIS::AAR, year);
            tis.record().set(TIS::NUMMER, i);
            tis.record().set(TIS::BYGNING_NR, buildingNr(1 + i % kBuildings));
            tis.record().set(TIS::LEIETAKER_NR,
                             QStringLiteral("T%1").arg(1 + i % kTenants, 6, 10, QLatin1Char('0')));
            tis.record().set(TIS::KORT_BESKRIVELSE, QStringLiteral("Lekkasje nr %1").arg(i));
            if (i % 2 == 0)
                tis.record().set(TIS::BESKRIVELSE_TILSTAND,
                                 QStringLiteral("Fuktskade i kjelleren, sak %1").arg(i));
            tis.record().set(TIS::PRIORITET, 1 + i % 4);
            tis.record().set(TIS::KONTO_NS3454, accounts[i % accounts.size()]);
            tis.record().set(TIS::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV"));
            tis.record().set(TIS::OVERSLAG_KOSTNADER, 1000 + i % 5000);
            tis.record().set(TIS::VURDERES_AV_IDENT, i % 10 ? QStringLiteral("OLA") : QStringLiteral("KARI"));
            tis.writeInsert(tis.record(), true);
            tit.record().clear();
            tit.record().set(TIT::AAR, year);
            tit.record().set(TIT::NUMMER, i);
            tit.record().set(TIT::BYGNING_NR, buildingNr(1 + (i * 3) % kBuildings));
            tit.record().set(TIT::LEIETAKER_NR,
                             QStringLiteral("T%1").arg(1 + i % kTenants, 6, 10, QLatin1Char('0')));
            tit.record().set(TIT::KORT_BESKRIVELSE, QStringLiteral("Utbedring nr %1").arg(i));
            if (i % 2 == 0)
                tit.record().set(TIT::BESKRIVELSE_TILSTAND,
                                 QStringLiteral("Fuktskade i kjelleren, sak %1").arg(i));
            tit.record().set(TIT::KONTO, i % 3 ? QStringLiteral("6000") : QStringLiteral("7000"));
            tit.record().set(TIT::PRIORITET, 1 + i % 4);
            tit.record().set(TIT::OVERSLAG_KOSTNADER, 2000 + i % 3000);
            tit.record().set(TIT::TILTAK_VURDERT_AV_IDENT,
                             i % 10 ? QStringLiteral("OLA") : QStringLiteral("KARI"));
            tit.writeInsert(tit.record(), true);
        }
        data::FileManager& bua = l.file(Tables::Budsjett_aar);
        bua.record().clear();
        bua.record().set(BUA::AAR, QStringLiteral("2024"));
        bua.record().set(BUA::KONTO, QStringLiteral("6000"));
        bua.record().set(BUA::TEKST, QStringLiteral("Vedlikehold"));
        bua.record().set(BUA::BELOP, 50'000'000);
        bua.writeInsert(bua.record(), true);
        if (!l.endRun(true))
            qFatal("the dataset was not written");
    }
};

Dataset& dataset()
{
    static Dataset d;
    return d;
}

void resetFilters()
{
    shell::glo() = shell::Globals();
    shell::glo().Aar = QStringLiteral("2024");
    shell::glo().Aar2 = QStringLiteral("2024");
    shell::glo().Budsjettkonto = QStringLiteral("6000");
    shell::glo().Ident = QStringLiteral("OLA");
    shell::glo().Vis_farger = 1;
}

// The first page as it is painted: every line of every column, and the icons.
void showFirstPage(ui::BrowseWindow* list)
{
    ui::KeyListModel& m = list->model();
    for (int r = 0; r < std::min(m.rowCount(), 20); ++r)
        for (int c = 0; c < m.columnCount(); ++c) {
            benchmark::DoNotOptimize(m.index(r, c).data(Qt::DisplayRole));
            benchmark::DoNotOptimize(m.index(r, c).data(ui::KeyListModel::LinesRole));
            benchmark::DoNotOptimize(m.index(r, c).data(Qt::DecorationRole));
            benchmark::DoNotOptimize(m.index(r, c).data(Qt::BackgroundRole));
        }
}

ui::BrowseWindow* open(bool measures)
{
    Dataset& d = dataset();
    return measures ? fdv::measureRegister(d.context()) : fdv::conditionRegister(d.context());
}

void OpenTheList(benchmark::State& state)
{
    dataset();
    resetFilters();
    for (auto _ : state) {
        ui::BrowseWindow* list = open(state.range(0) != 0);
        showFirstPage(list);
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenTheList)->ArgName("measures")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A tab shown (from the one before it): the list read in its order, its first page and sum.
void ShowATab(benchmark::State& state)
{
    dataset();
    resetFilters();
    const bool measures = state.range(0) != 0;
    const int tab = int(state.range(1));
    ui::BrowseWindow* list = open(measures);
    auto* tabs = list->findChild<QTabBar*>(QStringLiteral("sortering"));
    const int other = (tab + 1) % tabs->count();
    for (auto _ : state) {
        state.PauseTiming();
        tabs->setCurrentIndex(other);
        state.ResumeTiming();
        tabs->setCurrentIndex(tab);
        showFirstPage(list);
    }
    state.counters["rows"] = list->model().rowCount();
    delete list;
}
BENCHMARK(ShowATab)
    ->ArgNames({"measures", "tab"})
    ->ArgsProduct({{0}, {0, 1, 2, 3, 4, 5}})
    ->ArgsProduct({{1}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

// The words typed: 0 the word only one tenant's name holds, 1 the word only the descriptions hold.
const char* wordOf(int64_t which)
{
    return which == 0 ? kWord : kDescribed;
}

// A word typed: for the tenant's word the buildings of that tenant's leases worked out and the rows of those
// buildings listed, for the descriptions' word the rows its text index names tested and none listed; the
// first page and the sum (and "Disponibelt").
void TypeAWord(benchmark::State& state)
{
    dataset();
    resetFilters();
    const bool measures = state.range(0) != 0;
    const QString word = QString::fromLatin1(wordOf(state.range(1)));
    ui::BrowseWindow* list = open(measures);
    auto* filter = list->findChild<QLineEdit*>(QStringLiteral("filter"));
    int n = 0;
    for (auto _ : state) {
        filter->setText(n++ % 2 ? word : word.toUpper());
        emit filter->returnPressed();
        showFirstPage(list);
    }
    state.counters["rows shown"] = list->model().rowCount();
    if (auto* sum = list->findChild<QLabel*>(QStringLiteral("sumKostnadsoverslag")))
        state.SetLabel(sum->text().toStdString());
    delete list;
}
BENCHMARK(TypeAWord)
    ->ArgNames({"measures", "word"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The yardstick: the same work as plain statements over the same file with the program's key collations:
// the rows of the year (and, for the measures, of the budget account the list opens with) walked in the
// key's order through its index, a row taken when its record holds the word (found in the fields' column of
// the rows' stored text index, which for a word without blanks is the whole test) or when it stands in a
// building that a tenant whose record holds the word leases in, or whose own record holds it; the first 50
// of them with every column copied, and
// the sum of their estimates (the measures' through the index of year and account, as the program's, and
// the budget line for "Disponibelt").
void PlainStatements(benchmark::State& state)
{
    Dataset& d = dataset();
    const bool measures = state.range(0) != 0;
    const QString table = measures ? QStringLiteral("Tiltak") : QStringLiteral("Tilstand");
    eira::bench::PlainSqlite db(d.database());
    const QString key =
        table + (measures ? QStringLiteral("__TILTAK_KEY1") : QStringLiteral("__TILSTAND_KEY1"));
    const QByteArray keyName = key.toUtf8();
    const QString buildings =
        QStringLiteral(
            "SELECT b.BYGNING_NR FROM Leietakere t JOIN Leieavtale a ON a.LEIETAKER_NR COLLATE NO_NOCASE = "
            "t.LEIETAKER_NR AND %1 JOIN Leieavtale_bygning b ON b.AAR COLLATE NO_NOCASE = a.AAR AND "
            "b.AVTALE_NR = "
            "a.AVTALE_NR AND %2 WHERE t._rid IN (SELECT rowid FROM Leietakere__fritekst WHERE "
            "Leietakere__fritekst MATCH ?1) UNION SELECT BYGNING_NR FROM Bygning WHERE %3 AND _rid IN "
            "(SELECT rowid FROM Bygning__fritekst WHERE Bygning__fritekst MATCH ?1)")
            .arg(db.filterOf("Leieavtale__LEIEAVTALE_KEY1", QStringLiteral("a")),
                 db.filterOf("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY", QStringLiteral("b")),
                 db.filterOf("Bygning__BYGNING_KEY1"));
    const QString account = measures ? QStringLiteral(" AND KONTO COLLATE NO_NOCASE = '6000'") : QString();
    const QString where =
        QStringLiteral("AAR COLLATE NO_NOCASE = '2024' AND %1%2 AND (%5_rid IN (SELECT rowid FROM "
                       "%3__fritekst WHERE %3__fritekst MATCH ?1) OR BYGNING_NR COLLATE NO_NOCASE IN (%4))")
            .arg(db.filterOf(keyName.constData()), account, table, buildings)
            .arg(QStringLiteral("%1"));
    sqlite3_stmt* rows = db.prepare(
        QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY AAR COLLATE NO_NOCASE, NUMMER, _rid LIMIT 50")
            .arg(table, where.arg(QStringLiteral("+"))),
        {keyName.constData(), "Leieavtale__LEIEAVTALE_KEY1", "Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
    sqlite3_stmt* total =
        measures ? db.prepare(QStringLiteral("SELECT total(OVERSLAG_KOSTNADER) FROM %1 WHERE %2 AND %3")
                                  .arg(table, where.arg(QString()), db.filterOf("Tiltak__TILTAK_KEY9")),
                              {"Tiltak__TILTAK_KEY9"})
                 : db.prepare(QStringLiteral("SELECT total(OVERSLAG_KOSTNADER) FROM %1 WHERE %2")
                                  .arg(table, where.arg(QString())),
                              {keyName.constData()});
    sqlite3_stmt* budget =
        db.prepare(QStringLiteral("SELECT * FROM Budsjett_aar WHERE AAR COLLATE NO_NOCASE = '2024' "
                                  "AND KONTO COLLATE NO_NOCASE = '6000' AND %1")
                       .arg(db.filterOf("Budsjett_aar__BUDSJETT_AAR_KEY")),
                   {"Budsjett_aar__BUDSJETT_AAR_KEY"});
    const char* word = wordOf(state.range(1));
    eira::bench::PlainSqlite::bindFieldsPhrase({rows, total}, word);
    int found = 0;
    for (auto _ : state) {
        found = eira::bench::PlainSqlite::copyRows(rows);
        if (sqlite3_step(total) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(total, 0));
        sqlite3_reset(total);
        if (measures)
            benchmark::DoNotOptimize(eira::bench::PlainSqlite::copyRows(budget));
    }
    state.counters["rows shown"] = found;
    for (sqlite3_stmt* st : {rows, total, budget})
        sqlite3_finalize(st);
}
BENCHMARK(PlainStatements)
    ->ArgNames({"measures", "word"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
