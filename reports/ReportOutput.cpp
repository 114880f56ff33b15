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

namespace eira::reports {

namespace {

QPageLayout sheetOf(const BandLayout& layout)
{
    const BandStream& s = layout.stream();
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
    platform::messages().ask(QStringLiteral("Kunne ikke lagre rapporten som PDF:|%1|%2")
                                 .arg(QDir::toNativeSeparators(path), reason),
                             QString(), platform::MessageIcon::Exclamation);
}

} // namespace

bool writePdf(const BandLayout& layout, const QString& path, const std::function<bool(int)>& progress)
{
    platform::OutputFile file(path);
    if (!file.begin()) {
        reportNotWritten(path, file.error());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(layout.stream().title);
        writer.setCreator(QStringLiteral("Eiravolding"));
        writer.setPageLayout(sheetOf(layout));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.discard();
            reportNotWritten(path, QStringLiteral("PDF-filen kunne ikke startes."));
            return false;
        }
        const PagePainter pages(layout);
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < layout.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            pages.paint(painter, i, dotsPerMm);
            if (progress && !progress(i + 1)) {
                painter.end();
                file.discard();
                return false;
            }
        }
        painter.end();
    }
    if (!file.commit()) {
        reportNotWritten(path, file.error());
        return false;
    }
    return true;
}

bool printPages(const BandLayout& layout, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(sheetOf(layout));
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::messages().ask(QStringLiteral("Kunne ikke skrive ut på %1.").arg(printer.printerName()),
                                 QString(), platform::MessageIcon::Exclamation);
        return false;
    }
    int from = 0;
    int to = layout.pageCount() - 1;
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
