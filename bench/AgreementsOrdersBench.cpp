// Speed of the lists of service agreements and orders: 100,000 agreements and 100,000 orders over 10,000
// buildings, with 200,000 documents. Each tab of each list is opened with a word typed into the free text
// that only a comment or a description holds, and its first page shown with its colours and icons; against
// plain SQLite reading the same page (the word in the record's texts and its memo, the joined names) from
// the same file.
#include "bench/BenchDataset.h"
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
                      : 100000;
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
                         Tables::Paaleggtype, Tables::Dokumenter}))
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

// The yardstick: the same first page in the tab's order, the word looked for in the record's texts and its
// memo, with the names the list joins, read by plain SQLite from the same file.
void PlainSql(benchmark::State& state)
{
    const QString agreementTexts = QStringLiteral(
        "upper(a.AAR || a.BYGNING_NR || a.LEVER_NR || a.AVTALETYPE || a.AVTALETEKST || a.INDEKS_TYPE || "
        "a.REG_IDENT || a.KOMMENTAR) LIKE '%SJELDENORD%'");
    const QString orderTexts = QStringLiteral(
        "upper(p.BYGNING_NR || p.ROM_NR || p.SERIENUMMER || p.UTSTEDER || p.PAALEGGTYPE || p.ANSVARLIG || "
        "p.UTBEDRET_SIGN || p.REG_IDENT || p.BESKRIVELSE) LIKE '%SJELDENORD%'");
    const QString agreements = QStringLiteral(
        "SELECT a.*, l.NAVN FROM Serviceavtaler a LEFT JOIN Leverand l ON l.LEVER_NR = a.LEVER_NR WHERE %1 "
        "ORDER BY %2 LIMIT 50");
    const QString orders = QStringLiteral(
        "SELECT p.*, b.BYGGNAVN, r.ROMNAVN, f.BETEGNELSE FROM Paalegg p LEFT JOIN Bygning b ON b.BYGNING_NR "
        "= "
        "p.BYGNING_NR LEFT JOIN Rom r ON r.BYGNING_NR = p.BYGNING_NR AND r.ROM_NR = p.ROM_NR LEFT JOIN "
        "Bygning_FDV_objekt f ON f.BYGNING_NR = p.BYGNING_NR AND f.ROM_NR = p.ROM_NR AND f.SERIENUMMER = "
        "p.SERIENUMMER WHERE %1 ORDER BY %2 LIMIT 50");
    const QString statements[] = {
        agreements.arg(agreementTexts, QStringLiteral("a.AAR, a.AVTALE_NR")),
        agreements.arg(agreementTexts, QStringLiteral("a.TIL_DATO, a.AVTALE_NR, a.LEVER_NR")),
        agreements.arg(agreementTexts, QStringLiteral("a.BYGNING_NR, a.LEVER_NR, a.AVTALE_NR")),
        orders.arg(orderTexts, QStringLiteral("p.MOTTATT_DATO, p.BYGNING_NR, p.PAALEGG_NR")),
        orders.arg(orderTexts, QStringLiteral("p.BYGNING_NR, p.PAALEGG_NR")),
        orders.arg(orderTexts, QStringLiteral("p.PAALEGGTYPE, p.PAALEGG_NR")),
        orders.arg(orderTexts, QStringLiteral("p.FRIST_DATO, p.ANSVARLIG, p.BYGNING_NR, p.PAALEGG_NR")),
        orders.arg(orderTexts + QStringLiteral(" AND p.ANSVARLIG = 'VAKTER'"),
                   QStringLiteral("p.FRIST_DATO, p.ANSVARLIG, p.BYGNING_NR, p.PAALEGG_NR")),
    };
    const QByteArray statement = statements[state.range(0)].toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(dataset().database().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, statement.constData(), -1, &select, nullptr) != SQLITE_OK)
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
// 0-2 the agreement tabs, 3-7 the order tabs.
BENCHMARK(PlainSql)->DenseRange(0, 7)->ArgName("query")->Unit(benchmark::kMillisecond);

} // namespace
