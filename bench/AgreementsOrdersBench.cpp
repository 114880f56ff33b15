// Speed of the lists of service agreements and orders: 100,000 agreements and 100,000 orders over 10,000
// buildings, with 200,000 documents. Each tab of each list is opened with a word typed into the free text
// that only a comment or a description holds, and its first page shown with its colours and icons; against
// plain SQLite reading the same page from the same file (the word found through the rows' stored text
// index, the tab's key index walked, the rows the page names joined by their keys). The program's figure
// holds the painting of the page as well, which the plain program does not do.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/Fields.h"
#include "fdv/Orders.h"
#include "fdv/ServiceAgreements.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTabBar>

#include <sqlite3.h>

using namespace eira;

namespace {

const int kRows = qEnvironmentVariableIntValue("EIRA_BENCH_ROWS") > 0
                      ? qEnvironmentVariableIntValue("EIRA_BENCH_ROWS")
                      : eira::bench::sized(100000, 2000);
const int kBuildings = kRows / 10;
// One row in a thousand holds the word, in its comment or description only.
const QString kWord = QStringLiteral("sjeldenord");

QString buildingNumber(int b)
{
    return QStringLiteral("%1").arg(100 + b, 9) + QStringLiteral("  ");
}

struct Dataset : bench::BenchDataset {
    Dataset()
    {
        data::Record& dat = data::DataLayer::currentDataset();
        for (data::FieldRef f : {DAT::DATAKATALOG, DAT::FELLESFILER, DAT::FAKTURAKATALOG, DAT::OPPDRAGFILER})
            dat.set(f, dir.path());
        dat.set(DAT::VARSELFRIST, 14);
        data::DataLayer& l = *layer;
        if (!l.beginRun({Tables::Bygning, Tables::Rom, Tables::Lever, Tables::Serviceavtaler, Tables::Paalegg,
                         Tables::Paaleggtype, Tables::Dokumenter, Tables::Bygning_FDV_objekt}))
            qFatal("the run did not begin");
        data::FileManager& buildings = l.file(Tables::Bygning);
        data::FileManager& rooms = l.file(Tables::Rom);
        for (int b = 0; b < kBuildings; ++b) {
            data::Record& r = buildings.record();
            r.clear();
            r.set(BYG::BYGNING_NR, buildingNumber(b));
            r.set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(b));
            buildings.writeInsert(r, true);
            data::Record& m = rooms.record();
            m.clear();
            m.set(ROM::BYGNING_NR, buildingNumber(b));
            m.set(ROM::ROM_NR, QStringLiteral("101"));
            m.set(ROM::ROMNAVN, QStringLiteral("Teknisk rom"));
            rooms.writeInsert(m, true);
        }
        data::FileManager& suppliers = l.file(Tables::Lever);
        for (int s = 0; s < 500; ++s) {
            data::Record& r = suppliers.record();
            r.clear();
            r.set(LEV::LEVER_NR, QStringLiteral("L%1").arg(s));
            r.set(LEV::NAVN, QStringLiteral("Leverandør %1 AS").arg(s));
            suppliers.writeInsert(r, true);
        }
        data::FileManager& types = l.file(Tables::Paaleggtype);
        for (int t = 0; t < 20; ++t) {
            data::Record& r = types.record();
            r.clear();
            r.set(P_T::PAALEGGTYPE, QStringLiteral("TYPE%1").arg(t));
            r.set(P_T::BETEGNELSE, QStringLiteral("Påleggstype %1").arg(t));
            types.writeInsert(r, true);
        }
        data::FileManager& agreements = l.file(Tables::Serviceavtaler);
        data::FileManager& orders = l.file(Tables::Paalegg);
        data::FileManager& documents = l.file(Tables::Dokumenter);
        const qint32 today = 82000;
        for (int i = 0; i < kRows; ++i) {
            const int spread = (i * 7919) % kRows; // added in no order of any key
            const QString building = buildingNumber(spread % kBuildings);
            const bool word = spread % 1000 == 500;
            data::Record& a = agreements.record();
            a.clear();
            a.set(SER::AAR, QString::number(2020 + spread % 6));
            a.set(SER::AVTALE_NR, spread);
            a.set(SER::BYGNING_NR, building);
            a.set(SER::LEVER_NR, QStringLiteral("L%1").arg(spread % 500));
            a.set(SER::AVTALETYPE, QStringLiteral("Inngående"));
            a.set(SER::AVTALETEKST, QStringLiteral("Service av anlegg %1").arg(spread));
            a.set(SER::FRA_DATO, today - 400 + spread % 300);
            a.set(SER::TIL_DATO, today - 100 + spread % 900);
            a.set(SER::OPPSIGELSEFRIST, spread % 4);
            if (spread % 5 == 0)
                a.set(SER::AVSLUTTET_DATO, today - spread % 200);
            a.set(SER::KOSTNAD, 10000 + spread % 90000);
            a.set(SER::KOMMENTAR,
                  QStringLiteral("Avtalen gjelder ettersyn og service av anlegget i bygget, "
                                 "med rapport etter hvert besøk%1.")
                      .arg(word ? QStringLiteral(" (") + kWord + QStringLiteral(")") : QString()));
            agreements.writeInsert(a, true);
            data::Record& o = orders.record();
            o.clear();
            o.set(P_L::PAALEGG_NR, spread + 1);
            o.set(P_L::BYGNING_NR, building);
            o.set(P_L::ROM_NR, spread % 3 == 0 ? QStringLiteral("101") : QString());
            o.set(P_L::UTSTEDER, QStringLiteral("Brannvesenet"));
            o.set(P_L::PAALEGGTYPE, QStringLiteral("TYPE%1").arg(spread % 20));
            o.set(P_L::MOTTATT_DATO, today - spread % 700);
            o.set(P_L::ANSVARLIG, spread % 10 == 0 ? QStringLiteral("VAKTER") : QStringLiteral("OLA"));
            o.set(P_L::FRIST_DATO, spread % 7 == 0 ? 0 : today - 30 + spread % 90);
            if (spread % 4 == 0)
                o.set(P_L::UTBEDRET_DATO, today - spread % 30);
            o.set(P_L::BESKRIVELSE,
                  QStringLiteral("Pålegg om utbedring av forhold i bygget, se vedlagt "
                                 "tilsynsrapport%1.")
                      .arg(word ? QStringLiteral(" (") + kWord + QStringLiteral(")") : QString()));
            orders.writeInsert(o, true);
            for (int k = 0; k < 2; ++k) {
                data::Record& d = documents.record();
                d.clear();
                d.set(DOK::AAR, QStringLiteral("2024"));
                d.set(DOK::DOKUMENT_NR, 2 * i + k);
                if (k == 0) {
                    d.set(DOK::REL_AAR, a.value(SER::AAR));
                    d.set(DOK::AVTALE_NR_SERVICE, spread);
                } else {
                    d.set(DOK::PAALEGG_NR, spread + 1);
                }
                d.set(DOK::BESKRIVELSE, QStringLiteral("Dokument %1").arg(2 * i + k));
                d.set(DOK::FILNAVN, QStringLiteral("/srv/dok/%1.pdf").arg(2 * i + k));
                documents.writeInsert(d, true);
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

// What the user sees of the first page: every cell's text, colour and icon.
int showPage(ui::BrowseWindow* list)
{
    const QAbstractItemModel& m = list->model();
    int seen = 0;
    for (int row = 0; row < m.rowCount(); ++row)
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex at = m.index(row, c);
            seen += at.data(Qt::DisplayRole).isValid() + at.data(Qt::BackgroundRole).isValid() +
                    at.data(Qt::DecorationRole).isValid() +
                    at.data(ui::KeyListModel::LowerLineRole).isValid();
        }
    return seen;
}

// A tab opened with the word already typed: the list reads its first page and shows it.
void OpenTabWithWord(benchmark::State& state, bool orders)
{
    dataset();
    shell::glo().Aar = QString(); // every year
    shell::glo().Bygning_nr = QString();
    shell::glo().Ident = QStringLiteral("VAKTER");
    shell::glo().Filter = kWord;
    ui::BrowseWindow* list = orders ? fdv::newOrdersWindow(dataset().context())
                                    : fdv::newServiceAgreementsWindow(dataset().context());
    // The agreements of every year: the list opens on the current one.
    shell::glo().Aar = QString();
    const int tab = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        list->tabs()->blockSignals(true);
        list->tabs()->setCurrentIndex(tab == 0 ? 1 : 0);
        list->tabs()->blockSignals(false);
        state.ResumeTiming();
        list->tabs()->setCurrentIndex(tab);
        benchmark::DoNotOptimize(showPage(list));
    }
    state.counters["rows"] = list->model().rowCount();
    delete list;
    shell::glo().Filter = QString();
}

void AgreementTab(benchmark::State& state)
{
    OpenTabWithWord(state, false);
}
BENCHMARK(AgreementTab)->DenseRange(0, 2)->ArgName("tab")->Unit(benchmark::kMillisecond);

void OrderTab(benchmark::State& state)
{
    OpenTabWithWord(state, true);
}
BENCHMARK(OrderTab)->DenseRange(0, 4)->ArgName("tab")->Unit(benchmark::kMillisecond);

// The yardstick: the same first page read by plain SQLite from the same file with the program's key
// collations, walking the tab's key index over the rows of that key and testing each row against the
// rows' stored text index, as the program does; the rows the page names joined by their tables' keys
// (the supplier of an agreement; the object, room and building of an order). Every column copied.
void PlainSql(benchmark::State& state)
{
    eira::bench::PlainSqlite db(dataset().database());
    const auto agreements = [&](const char* index, const char* order) {
        return db.prepare(
            QStringLiteral("SELECT a.*, l.* FROM Serviceavtaler a LEFT JOIN Leverand l ON l.LEVER_NR COLLATE "
                           "NO_NOCASE = a.LEVER_NR AND %1 WHERE %2 AND +a._rid IN (SELECT rowid FROM "
                           "Serviceavtaler__fritekst WHERE Serviceavtaler__fritekst MATCH ?1) ORDER BY %3 "
                           "LIMIT 50")
                .arg(db.filterOf("Leverand__LEVER_KEY1", QStringLiteral("l")),
                     db.filterOf(index, QStringLiteral("a")), QLatin1String(order)),
            {index, "Leverand__LEVER_KEY1"});
    };
    const auto orders = [&](const char* index, const char* order, const char* also = "") {
        return db.prepare(
            QStringLiteral(
                "SELECT p.*, f.*, r.*, b.* FROM Paalegg p LEFT JOIN Bygning_FDV_objekt f ON f.BYGNING_NR "
                "COLLATE NO_NOCASE = p.BYGNING_NR AND f.ROM_NR COLLATE NO_NOCASE = p.ROM_NR AND "
                "f.SERIENUMMER "
                "COLLATE NO_NOCASE = p.SERIENUMMER AND %1 LEFT JOIN Rom r ON r.BYGNING_NR COLLATE NO_NOCASE "
                "= "
                "p.BYGNING_NR AND r.ROM_NR COLLATE NO_NOCASE = p.ROM_NR AND %2 LEFT JOIN Bygning b ON "
                "b.BYGNING_NR COLLATE NO_NOCASE = p.BYGNING_NR AND %3 WHERE %4 AND +p._rid IN (SELECT rowid "
                "FROM Paalegg__fritekst WHERE Paalegg__fritekst MATCH ?1)%5 ORDER BY %6 LIMIT 50")
                .arg(db.filterOf("Bygning_FDV_objekt__FDV_OBJEKT_KEY1", QStringLiteral("f")),
                     db.filterOf("Rom__ROM_KEY1", QStringLiteral("r")),
                     db.filterOf("Bygning__BYGNING_KEY1", QStringLiteral("b")),
                     db.filterOf(index, QStringLiteral("p")), QLatin1String(also), QLatin1String(order)),
            {index, "Bygning_FDV_objekt__FDV_OBJEKT_KEY1", "Rom__ROM_KEY1", "Bygning__BYGNING_KEY1"});
    };
    sqlite3_stmt* select = nullptr;
    switch (state.range(0)) {
    case 0:
        select =
            agreements("Serviceavtaler__SERVICEAVTALE_KEY", "a.AAR COLLATE NO_NOCASE, a.AVTALE_NR, a._rid");
        break;
    case 1:
        select = agreements("Serviceavtaler__SERVICEAVTALE_KEY4",
                            "a.TIL_DATO, a.AVTALE_NR, a.LEVER_NR COLLATE NO_NOCASE, a._rid");
        break;
    case 2:
        select =
            agreements("Serviceavtaler__SERVICEAVTALE_KEY2",
                       "a.BYGNING_NR COLLATE NO_NOCASE, a.LEVER_NR COLLATE NO_NOCASE, a.AVTALE_NR, a._rid");
        break;
    case 3:
        select = orders("Paalegg__PAALEGG_KEY6",
                        "p.MOTTATT_DATO, p.BYGNING_NR COLLATE NO_NOCASE, p.PAALEGG_NR, p._rid");
        break;
    case 4:
        select = orders("Paalegg__PAALEGG_KEY2", "p.BYGNING_NR COLLATE NO_NOCASE, p.PAALEGG_NR, p._rid");
        break;
    case 5:
        select = orders("Paalegg__PAALEGG_KEY7", "p.PAALEGGTYPE COLLATE NO_NOCASE, p.PAALEGG_NR, p._rid");
        break;
    case 6:
        select = orders("Paalegg__PAALEGG_KEY5",
                        "p.FRIST_DATO, p.ANSVARLIG COLLATE NO_NOCASE, p.BYGNING_NR COLLATE NO_NOCASE, "
                        "p.PAALEGG_NR, p._rid");
        break;
    default:
        select = orders("Paalegg__PAALEGG_KEY5",
                        "p.FRIST_DATO, p.ANSVARLIG COLLATE NO_NOCASE, p.BYGNING_NR COLLATE NO_NOCASE, "
                        "p.PAALEGG_NR, p._rid",
                        " AND p.ANSVARLIG COLLATE NO_NOCASE = 'VAKTER'");
        break;
    }
    eira::bench::PlainSqlite::bindPhrase({select}, "sjeldenord");
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = eira::bench::PlainSqlite::copyRows(select));
    state.counters["rows"] = rows;
    sqlite3_finalize(select);
}
// 0-2 the agreement tabs, 3-7 the order tabs.
BENCHMARK(PlainSql)->DenseRange(0, 7)->ArgName("query")->Unit(benchmark::kMillisecond);

} // namespace
