// Speed of the report engine: a synthetic report of 2,000 pages of about 150 text
// items each, run into a band stream, cut into pages and written to PDF, against
// QPdfWriter drawing the same texts alone; the peak memory of a report written to PDF,
// laid out whole or written as it runs, at 1,000 and 4,000 pages; the preview's first
// page after the stream and its jump to the last page; and the report list opening
// over 1,000 reports.
#include "bench/CasePeak.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "reports/BandLayout.h"
#include "reports/ReportFont.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPreview.h"
#include "reports/ReportWindows.h"
#include "reports/core/ReportRun.h"
#include "shell/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Context.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>

using namespace eira;

namespace {

const int kPages = eira::bench::sized(2000, 20);
constexpr int kRowsPerPage = 50; // 50 rows of 3 items: 150 texts a page
const int kRows = kPages * kRowsPerPage;

reports::ReportDesign syntheticDesign()
{
    using reports::ReportItem;
    using reports::ReportScope;
    reports::ReportDesign design;
    design.title = QStringLiteral("Syntetisk");
    design.page.header.height = 10;
    design.page.header.items = {ReportItem::label(0, 0, 180, QStringLiteral("Syntetisk rapport"))};
    design.page.footer.height = 8;
    ReportItem number = ReportItem::label(0, 0, 180, QStringLiteral("Side %1 av %2"), reports::Align::Center);
    number.kind = reports::ItemKind::PageNumber;
    design.page.footer.items = {number};
    design.detail.height = (297.0 - 24 - 10 - 8) / kRowsPerPage;
    design.detail.items = {
        ReportItem::field(0, 0, 30, [](const ReportScope& s) { return s.row().text(QStringLiteral("nr")); }),
        ReportItem::field(32, 0, 100,
                          [](const ReportScope& s) { return s.row().text(QStringLiteral("navn")); }),
        ReportItem::field(
            140, 0, 40, [](const ReportScope& s) { return s.row().text(QStringLiteral("areal")); },
            reports::Align::Right)};
    for (ReportItem& item : design.detail.items)
        item.height = design.detail.height;
    return design;
}

// The rows of a report of that many pages.
reports::ReportRun::NextRow syntheticRows(int pages)
{
    return [i = 0, rows = pages * kRowsPerPage]() mutable -> std::optional<reports::ReportRow> {
        if (i >= rows)
            return std::nullopt;
        ++i;
        reports::ReportRow row;
        row.set(QStringLiteral("nr"), QString::number(i).rightJustified(9));
        row.set(QStringLiteral("navn"), QStringLiteral("Rom nummer %1 i bygning %2").arg(i).arg(i / 97));
        row.set(QStringLiteral("areal"), QStringLiteral("%1,%2").arg(i % 400).arg(i % 10));
        return row;
    };
}

std::shared_ptr<const reports::BandStream> syntheticStream(int pages = kPages)
{
    const reports::ReportDesign design = syntheticDesign();
    reports::ReportRun run(design);
    auto stream = run.run(syntheticRows(pages));
    return std::make_shared<const reports::BandStream>(std::move(*stream));
}

void StreamLayoutAndPdf(benchmark::State& state)
{
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    QTemporaryDir dir;
    const bench::CasePeak peak;
    int pages = 0;
    for (auto _ : state) {
        const reports::BandLayout layout(syntheticStream());
        pages = layout.pageCount();
        if (!reports::writePdf(layout, dir.filePath(QStringLiteral("syntetisk.pdf"))))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["pages"] = pages;
    peak.report(state);
}
BENCHMARK(StreamLayoutAndPdf)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(1));

// The same texts at the same places drawn by QPdfWriter alone: what the engine adds is the rest.
void drawAlone(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double mm = 600 / 25.4;
    int row = 0;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(reports::reportFont(9));
        for (int r = 0; r < kRowsPerPage; ++r, ++row) {
            const double y = (22 + r * 5.1) * mm;
            painter.drawText(QRectF(15 * mm, y, 30 * mm, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::number(row).rightJustified(9));
            painter.drawText(QRectF(47 * mm, y, 100 * mm, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Rom nummer %1 i bygning %2").arg(row).arg(row / 97));
            painter.drawText(QRectF(155 * mm, y, 40 * mm, 5 * mm), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("%1,%2").arg(row % 400).arg(row % 10));
        }
    }
    painter.end();
}

// How a report of `pages` pages goes to PDF in the memory measure.
enum PdfWay { LaidOutWhole = 0, WrittenAsItRuns = 1, WriterAlone = 2 };

// The process the memory measure starts: it writes one report to PDF the way asked and leaves
// its peak resident memory in the file named. Run by PdfPeakMemory only.
void PdfPeakChild(benchmark::State& state)
{
    const QString out = qEnvironmentVariable("EIRA_PDF_PEAK_FILE");
    if (out.isEmpty()) {
        for (auto _ : state) {
        }
        state.SetLabel("started by PdfPeakMemory only");
        return;
    }
    const int pages = qEnvironmentVariableIntValue("EIRA_PDF_PEAK_PAGES");
    const int way = qEnvironmentVariableIntValue("EIRA_PDF_PEAK_WAY");
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("topp.pdf"));
    // A page footer without the count of pages, which only a report laid out whole knows.
    reports::ReportDesign design = syntheticDesign();
    design.page.footer.items.front().text = QStringLiteral("Side %1");
    for (auto _ : state) {
        bool written = true;
        if (way == WriterAlone) {
            drawAlone(path, pages);
        } else if (way == LaidOutWhole) {
            reports::ReportRun run(design);
            auto stream = run.run(syntheticRows(pages));
            const reports::BandLayout layout(std::make_shared<const reports::BandStream>(std::move(*stream)));
            written = reports::writePdf(layout, path);
        } else {
            reports::ReportRun run(design);
            written = reports::writeReportPdf(run, syntheticRows(pages), path);
        }
        if (!written)
            state.SkipWithError("the PDF was not written");
    }
    QFile file(out);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(bench::CasePeak::highWaterMegabytes()));
}
BENCHMARK(PdfPeakChild)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(1));

// Peak memory of a report written to PDF, each size and way in a process of its own so that no
// other run's peak counts: laid out whole first (every page kept), written as it runs (a page
// at a time), and QPdfWriter drawing the same texts alone.
void PdfPeakMemory(benchmark::State& state)
{
    const auto pages = int(state.range(0));
    const auto way = int(state.range(1));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("topp.txt"));
    double peak = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EIRA_PDF_PEAK_FILE"), out);
        env.insert(QStringLiteral("EIRA_PDF_PEAK_PAGES"), QString::number(pages));
        env.insert(QStringLiteral("EIRA_PDF_PEAK_WAY"), QString::number(way));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=^PdfPeakChild/")});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        QFile file(out);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the measuring process left no figure");
            break;
        }
        peak = file.readAll().toDouble();
        if (peak <= 0) {
            state.SkipWithError("the measuring process could not read its peak memory");
            break;
        }
    }
    const char* ways[] = {"laid out whole", "written as it runs", "QPdfWriter alone"};
    state.SetLabel(ways[way]);
    state.counters["pages"] = pages;
    state.counters["peak MB"] = peak;
}
BENCHMARK(PdfPeakMemory)
    ->ArgsProduct({{eira::bench::sized(1000, 20), eira::bench::sized(4000, 40)},
                   {LaidOutWhole, WrittenAsItRuns, WriterAlone}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(1));

void PdfWriterAlone(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        drawAlone(dir.filePath(QStringLiteral("alene.pdf")), kPages);
    }
}
BENCHMARK(PdfWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(1));

// From the band stream to the preview's first page on the screen, and then the last page.
void PreviewFirstAndLastPage(benchmark::State& state)
{
    const auto stream = syntheticStream();
    double jump = 0;
    int drawn = 0;
    for (auto _ : state) {
        auto layout = std::make_shared<const reports::BandLayout>(stream);
        auto* preview = new reports::ReportPreview(ui::Context::create(), layout);
        preview->show();
        QWidget* viewport = preview->findChild<QScrollArea*>()->viewport();
        benchmark::DoNotOptimize(viewport->grab());
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        preview->showPage(layout->pageCount() - 1);
        benchmark::DoNotOptimize(viewport->grab());
        jump = timer.nsecsElapsed() / 1e6;
        drawn = preview->pages()->pagesDrawn();
        delete preview;
        state.ResumeTiming();
    }
    state.counters["jump to last page ms"] = jump;
    state.counters["pages drawn"] = drawn;
}
BENCHMARK(PreviewFirstAndLastPage)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

struct ReportsDataset {
    QTemporaryDir dir;
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};

    ReportsDataset()
    {
        data::Record& dat = data::DataLayer::currentDataset();
        for (data::FieldRef f : {DAT::DATAKATALOG, DAT::FELLESFILER, DAT::FAKTURAKATALOG, DAT::OPPDRAGFILER})
            dat.set(f, dir.path());
        auto c = context();
        data::DataLayer& l = c->data();
        l.beginRun({Tables::Rapport});
        data::FileManager& file = l.file(Tables::Rapport);
        const char* categories[] = {"E", "B", "L", "Log", "T", "F", "A"};
        for (int i = 0; i < 1000; ++i) {
            file.record().clear();
            file.record().set(RAP::RAPPORT, QStringLiteral("Rapport %1").arg(i, 4, 10, QLatin1Char('0')));
            file.record().set(RAP::RAPPKAT, QString::fromLatin1(categories[i % 7]));
            file.record().set(RAP::RAPPORTNAVN, QStringLiteral("R%1").arg(i));
            file.writeInsert(file.record(), true);
        }
        if (!l.endRun(true))
            qFatal("the reports were not written");
    }
    std::shared_ptr<ui::Context> context()
    {
        auto c = ui::Context::create();
        c->data().Sett_filnavn({dir.path(), dir.path(), dir.path(), dir.path(), dir.path()});
        return c;
    }
};

// The report list as a user opens it from the menu over the dataset's 1,000 reports, to its first tab's
// rows on the screen: each opening a context of the dataset's own, as the kit names a new one.
void ReportListOpens(benchmark::State& state)
{
    static ReportsDataset d;
    shell::glo() = shell::Globals();
    shell::glo().Aar = QStringLiteral("2024");
    shell::glo().Path = d.dir.path();
    data::DataLayer::setDatasetFileName(d.dir.path() + QStringLiteral("/Datasett.tps"));
    int rows = 0;
    int listed = 0;
    for (auto _ : state) {
        ui::call(d.context(), reports::BrowRapport, ui::NoRequest);
        test::settle();
        auto* w = test::shownWindow<ui::BrowseWindow>(QStringLiteral("BrowRapport"));
        if (!w) {
            state.SkipWithError("the report list did not open");
            break;
        }
        rows = w->model().rowCount();
        state.PauseTiming();
        listed = 0;
        const bool read = w->forEachRow([&listed](const data::Record&) { ++listed; });
        test::closeWindowsLeftOpen();
        if (!read) {
            state.SkipWithError("the report list's rows could not be read");
            break;
        }
        state.ResumeTiming();
    }
    // The first tab lists the properties' reports: one in seven of those written.
    if (rows == 0 || listed < 1000 / 7)
        state.SkipWithError("the report list does not show the reports written");
    state.counters["rows shown"] = rows;
    state.counters["rows of the tab"] = listed;
}
BENCHMARK(ReportListOpens)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(10));

} // namespace
