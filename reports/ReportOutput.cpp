/*
 * Puts the pages of a report on paper or into a PDF file, both by way of PagePainter, which is
 * given the device's dots per millimetre. A layout that is ready goes page by page through
 * writePdf or printPages. writeReportPdf instead drives the run itself: rows give bands, the bands
 * go to a PageCutter, and the pages that come out are drawn while the run goes on. Both PDF ways
 * share PdfPages, which must be begun before a page is drawn and then ends in either commit or
 * cancel.
 */
#include "reports/ReportOutput.h"

#include "platform/core/MessageBox.h"
#include "platform/core/OutputFile.h"
#include "reports/BandLayout.h"
#include "reports/PagePainter.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

namespace eira::reports {

namespace {

// A QPageSize is given upright, and the landscape orientation swaps its sides. A sheet 297 wide
// and 210 high is therefore handed over as 210 x 297 with Landscape; a square one stays Portrait.
QPageLayout sheetOf(const BandStream& s)
{
    // ExactMatch keeps the sheet's own measures instead of snapping them to a standard size close
    // by.
    const QPageSize size(QSizeF(s.sheet.width, s.sheet.height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    const QPageLayout::Orientation orientation =
        s.sheet.width > s.sheet.height ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout sheet(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (orientation == QPageLayout::Landscape)
        sheet = QPageLayout(QPageSize(QSizeF(s.sheet.height, s.sheet.width), QPageSize::Millimeter, QString(),
                                      QPageSize::ExactMatch),
                            QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return sheet;
}

void reportNotWritten(const QString& path, const QString& reason)
{
    // Both values go into one arg call, so a "%2" inside the path is not taken for the place of
    // the reason.
    platform::messages().ask(QStringLiteral("Kunne ikke lagre rapporten som PDF:|%1|%2")
                                 .arg(QDir::toNativeSeparators(path), reason),
                             QString(), platform::MessageIcon::Exclamation);
}

// A PDF file being written: replaced only when it is whole, its pages drawn one after another.
class PdfPages {
public:
    explicit PdfPages(const QString& path) : path_(path), file_(path) {}

    // The order matters: the writer needs the opened file, and the title and sheet must be set
    // before the painter begins, since that starts the first page.
    bool begin(const BandStream& frame)
    {
        if (!file_.begin()) {
            reportNotWritten(path_, file_.error());
            return false;
        }
        writer_ = std::make_unique<QPdfWriter>(&file_);
        writer_->setResolution(600);
        writer_->setTitle(frame.title);
        writer_->setCreator(QStringLiteral("Eiravolding"));
        writer_->setPageLayout(sheetOf(frame));
        if (!painter_.begin(writer_.get())) {
            file_.discard();
            reportNotWritten(path_, QStringLiteral("PDF-filen kunne ikke startes."));
            return false;
        }
        return true;
    }
    void draw(const BandLayout& layout, int page)
    {
        // The painter's begin has already opened the first page; a newPage before it would leave a
        // blank sheet in front.
        if (drawn_ > 0)
            writer_->newPage();
        // At 600 dots per inch this is about 23.6 dots per millimetre.
        PagePainter(layout).paint(painter_, page, writer_->resolution() / 25.4);
        ++drawn_;
    }
    int drawn() const { return drawn_; }
    void cancel()
    {
        painter_.end();
        file_.discard();
    }
    bool commit()
    {
        // Ending the painter writes the closing part of the PDF, so it comes before the writer is
        // let go and the file is committed.
        painter_.end();
        writer_.reset();
        if (!file_.commit()) {
            reportNotWritten(path_, file_.error());
            return false;
        }
        return true;
    }

private:
    QString path_;
    // Members are destroyed in reverse order, so the painter goes before the writer it paints on,
    // and the writer before its file.
    platform::OutputFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    int drawn_ = 0;
};

// A page number of the page header or footer that names the count of pages, which a report
// written as it runs does not know before its last page.
bool countsPages(const BandStream& frame)
{
    for (const StreamBand* band : {&frame.pageHeader, &frame.pageFooter})
        for (const ReportItem& item : band->design().items)
            if (item.kind == ItemKind::PageNumber && item.text.contains(QLatin1String("%2")))
                return true;
    return false;
}

} // namespace

bool writePdf(const BandLayout& layout, const QString& path, const std::function<bool(int)>& progress)
{
    PdfPages pdf(path);
    if (!pdf.begin(layout.stream()))
        return false;
    for (int i = 0; i < layout.pageCount(); ++i) {
        pdf.draw(layout, i);
        // The number told is the count of pages drawn, from 1. A false after the last page still
        // discards the file.
        if (progress && !progress(i + 1)) {
            pdf.cancel();
            return false;
        }
    }
    return pdf.commit();
}

bool writeReportPdf(ReportRun& run, const ReportRun::NextRow& next, const QString& path, int firstPageNumber,
                    const std::function<bool(int)>& progress)
{
    // The run must have begun before its frame is read: the page header and footer decide which
    // way is taken.
    run.begin();
    const BandStream& begun = run.frame();
    if (countsPages(begun)) {
        while (std::optional<ReportRow> row = next())
            run.add(*row);
        const BandLayout layout(std::make_shared<const BandStream>(run.finish()), firstPageNumber);
        return writePdf(layout, path, progress);
    }
    // The frame without the bands the beginning printed (the report header): those go on the
    // pages as every later band does, and each page's bands are let go once it is drawn.
    auto framed = std::make_shared<BandStream>(begun);
    std::vector<StreamBand> first = std::exchange(framed->bands, {});
    const std::shared_ptr<const BandStream> frame = std::move(framed);
    PdfPages pdf(path);
    if (!pdf.begin(*frame))
        return false;
    // A deque, because adding at the back and removing at the front leave the other bands where
    // they are; the placements, the memo keys and the cutter refer to bands by address.
    std::deque<StreamBand> bands; // from the first band on a page not yet drawn
    std::unordered_map<const StreamBand*, QStringList> memo;
    std::vector<LaidPage> full;
    // Finished pages are only collected here and drawn after the cutter's call has returned, when
    // firstHeld can be asked.
    PageCutter cutter(*frame, [&full](LaidPage&& page) { full.push_back(std::move(page)); });
    bool ended = false;
    const auto drawFull = [&] {
        for (LaidPage& page : full) {
            if (ended)
                break;
            std::unordered_map<const StreamBand*, QStringList> lines;
            // The lines are copied, not moved, since a band still held may need them on a later
            // page.
            for (const Placement& placed : page.placements)
                if (placed.lineCount > 0)
                    lines.emplace(placed.band, memo.at(placed.band));
            // The layout holds one page, hence index 0 below. Counting from 5, the third page has
            // two drawn before it and gets number 7.
            const BandLayout one(frame, std::move(page), firstPageNumber + pdf.drawn(), std::move(lines));
            pdf.draw(one, 0);
            ended = progress && !progress(pdf.drawn());
        }
        full.clear();
        const StreamBand* held = cutter.firstHeld();
        // Bands in front of the first one held are let go; with none held the deque empties. The
        // memo entry goes first, as a later band may get the same address and emplace would keep
        // the old lines.
        while (!bands.empty() && &bands.front() != held) {
            memo.erase(&bands.front());
            bands.pop_front();
        }
    };
    run.sink = [&](StreamBand&& band) {
        // The band is stored before the cutter sees it, so that the address passed on is the
        // lasting one.
        bands.push_back(std::move(band));
        const StreamBand& added = bands.back();
        int lines = 0;
        if (added.hasMemo()) {
            QStringList wrapped = BandLayout::wrap(added.memo(), added.memoWidth(), added.memoPointSize());
            lines = int(wrapped.size());
            if (lines > 0)
                memo.emplace(&added, std::move(wrapped));
        }
        cutter.add(added, lines);
        if (!full.empty())
            drawFull();
    };
    for (StreamBand& band : first)
        run.sink(std::move(band));
    while (!ended) {
        std::optional<ReportRow> row = next();
        if (!row)
            break;
        run.add(*row);
    }
    if (!ended) {
        // The run's finish may still send bands through the sink, so the cutter closes its last
        // page after it. If progress stops the writing in here, the drawing is skipped and the
        // file cancelled below.
        run.finish();
        cutter.finish();
        drawFull();
    }
    // The sink refers to locals of this function, while the run belongs to the caller and lives
    // on.
    run.sink = nullptr;
    if (ended) {
        pdf.cancel();
        return false;
    }
    return pdf.commit();
}

bool printPages(const BandLayout& layout, QPrinter& printer)
{
    // Positions count from the corner of the sheet, not from the printer's printable area.
    printer.setFullPage(true);
    printer.setPageLayout(sheetOf(layout.stream()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::messages().ask(QStringLiteral("Kunne ikke skrive ut på %1.").arg(printer.printerName()),
                                 QString(), platform::MessageIcon::Exclamation);
        return false;
    }
    int from = 0;
    int to = layout.pageCount() - 1;
    // A fromPage of 0 means that no range is set. With a first page number of 5, a choice of 6 to
    // 7 becomes the indexes 1 to 2.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The dialog counts pages from the report's first page number.
        from = std::max(0, printer.fromPage() - layout.pageNumber(0));
        to = std::min(to, printer.toPage() - layout.pageNumber(0));
    }
    const PagePainter pages(layout);
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        pages.paint(painter, i, dotsPerMm);
    }
    return painter.end();
}

} // namespace eira::reports
