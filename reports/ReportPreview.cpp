/*
 * Shows a report's pages in a scrolled window and sends them to the printer, a PDF file or HTML
 * pages. The window and its PagesView share one constant layout, so what is seen and what is
 * written come from the same pages. The page box, the zoom box and the scroll bar are kept in
 * step: a change in one moves the others, and the page box is silenced while it is set from code,
 * or it would scroll the view again. The page box holds page numbers as printed, while the view
 * and the layout count from 0.
 */
#include "reports/ReportPreview.h"

#include "platform/FileDialogs.h"
#include "platform/PrinterDialogs.h"
#include "reports/PagePainter.h"
#include "reports/ReportOutput.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"

#include <QComboBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include <vector>

namespace eira::reports {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kForhandsvisning{"Forhandsvisning"};

namespace {

// Pixels between the pages and around them; they do not grow with the zoom.
constexpr int kGap = 12;

} // namespace

PagesView::PagesView(std::shared_ptr<const BandLayout> layout, QWidget* parent)
    : QWidget(parent), layout_(std::move(layout))
{
    // Qt does not clear the background before painting, so paintEvent must fill the whole area it
    // is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setZoom(1);
}

int PagesView::pageWidth() const
{
    return qRound(layout_->stream().sheet.width * zoom_);
}

int PagesView::pageHeight() const
{
    return qRound(layout_->stream().sheet.height * zoom_);
}

void PagesView::setZoom(double zoom)
{
    // The zoom is stored first because the page measures below are worked out from it. Three pages
    // of 1123 pixels give a height of 3 * 1135 + 12 = 3417.
    zoom_ = std::max(0.5, zoom);
    setFixedSize(pageWidth() + 2 * kGap, layout_->pageCount() * (pageHeight() + kGap) + kGap);
    update();
}

int PagesView::pageTop(int page) const
{
    return kGap + page * (pageHeight() + kGap);
}

int PagesView::pageAt(int y) const
{
    // The border between two pages lies in the middle of their gap. With pages 1123 high, page 1
    // starts at 1141, six pixels above its sheet. The clamp keeps a height outside the pages on
    // the first or last one, and gives 0 for an empty layout.
    return std::clamp((y - kGap / 2) / (pageHeight() + kGap), 0, std::max(0, layout_->pageCount() - 1));
}

void PagesView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const PagePainter pages(*layout_);
    const int first = pageAt(event->rect().top());
    const int last = pageAt(event->rect().bottom());
    pagesDrawn_ = 0;
    // The second condition matters for an empty layout, where pageAt still answers 0.
    for (int i = first; i <= last && i < layout_->pageCount(); ++i) {
        const QRect sheet(kGap, pageTop(i), pageWidth(), pageHeight());
        // An area that touches only the gap also yields a page from pageAt, but nothing of that
        // page needs drawing.
        if (!sheet.intersects(event->rect()))
            continue;
        painter.fillRect(sheet, Qt::white);
        painter.setPen(Qt::black);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // shrunk to stay on the sheet.
        painter.drawRect(sheet.adjusted(0, 0, -1, -1));
        pages.paint(painter, i, zoom_, sheet.left(), sheet.top());
        ++pagesDrawn_;
    }
}

ReportPreview::ReportPreview(std::shared_ptr<ui::Context> context, std::shared_ptr<const BandLayout> layout,
                             std::optional<HtmlTexts> html)
    : ProcedureWindow(std::move(context), kForhandsvisning), layout_(std::move(layout)),
      html_(std::move(html))
{
    setWindowTitle(
        QStringLiteral("Forhåndsvisning") +
        (layout_->stream().title.isEmpty() ? QString() : QStringLiteral(" - ") + layout_->stream().title));
    auto* print = new QPushButton(ui::Icons::get(u"print"), QStringLiteral("&Skriv ut"), this);
    auto* pdf = new QPushButton(ui::Icons::get(u"pdf"), QStringLiteral("&Lagre som PDF"), this);
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("zoom"));
    zoom_->setToolTip(QStringLiteral("Forstørrelse"));
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoom_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // Index 2 is 100 %. It is chosen before the signal is connected, so applyZoom is called
    // directly further down.
    zoom_->setCurrentIndex(2);
    auto* pageLabel = new QLabel(QStringLiteral("S&ide:"), this);
    page_ = new QSpinBox(this);
    page_->setObjectName(QStringLiteral("side"));
    // The upper end never falls below the first number, which keeps the range valid when there are
    // no pages.
    page_->setRange(layout_->pageNumber(0), std::max(layout_->pageNumber(0), layout_->lastPageNumber()));
    // Typing 12 then moves the view once, to page 12, and not first to page 1.
    page_->setKeyboardTracking(false);
    pageLabel->setBuddy(page_);
    of_ = new QLabel(QStringLiteral("av %1").arg(layout_->lastPageNumber()), this);
    auto* close = new QPushButton(QStringLiteral("Lukk"), this);
    std::vector<ui::Place> bar{print, pdf};
    if (html_) {
        auto* htmlButton = new QPushButton(QStringLiteral("Lagre som &HTML ..."), this);
        bar.push_back(htmlButton);
        connect(htmlButton, &QPushButton::clicked, this, [this] { saveAsHtml(); });
    }
    bar.insert(bar.end(),
               {ui::spacing(12), zoom_, ui::spacing(12), pageLabel, page_, of_, ui::stretch(1), close});

    view_ = new PagesView(layout_, this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    ui::layOut(this, ui::column({ui::row(std::move(bar)), {scroll_, 1}}));
    applyZoom();

    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    connect(pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] {
        // The page is read before the zoom changes: resizing the view can move the scroll bar,
        // whose handler rewrites the page box.
        const int page = currentPage();
        applyZoom();
        showPage(page);
    });
    connect(page_, &QSpinBox::valueChanged, this,
            [this](int number) { showPage(number - layout_->pageNumber(0)); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int y) {
        const QSignalBlocker quiet(page_);
        // The current page is the one a third of the way down the window, so in a window 900 high
        // a page takes over once it reaches 300 from the top.
        page_->setValue(layout_->pageNumber(view_->pageAt(y + scroll_->viewport()->height() / 3)));
    });
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window leaves room at the edges of the screen and is at most 900 high; the extra 60 in
    // width is for what surrounds the view.
    resize(std::min(screen.width() - 40, view_->width() + 60), std::min(screen.height() - 60, 900));
}

void ReportPreview::applyZoom()
{
    // A millimetre on the screen as the screen counts it.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // At 96 dots per inch and 150 % this is about 5.67 pixels per millimetre, so a sheet 210 mm
    // wide takes 1191 pixels.
    view_->setZoom(dpi / 25.4 * zoom_->currentData().toInt() / 100.0);
}

void ReportPreview::showPage(int index)
{
    index = std::clamp(index, 0, std::max(0, layout_->pageCount() - 1));
    // Half a gap is left above the sheet, which is just where pageAt begins to count the page.
    scroll_->verticalScrollBar()->setValue(view_->pageTop(index) - 6);
    // The scroll bar's handler may have put another page in the box, as when the last pages are
    // short and the bar cannot go far enough. The page asked for is set afterwards and so wins.
    const QSignalBlocker quiet(page_);
    page_->setValue(layout_->pageNumber(index));
}

int ReportPreview::currentPage() const
{
    return page_->value() - layout_->pageNumber(0);
}

bool ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The report list's printer, else the one chosen in the printer setup.
    const QString device = shell::glo().PrinterDevice.text().trimmed();
    const QString name = device.isEmpty() ? platform::currentPrinter() : device;
    // Without a name the printer that QPrinter picked itself is kept.
    if (!name.isEmpty())
        printer.setPrinterName(name);
    // A copy count of zero or less prints one copy.
    printer.setCopyCount(std::max(1, int(shell::glo().Kopier)));
    printer.setDocName(layout_->stream().title);
    // No range is set beforehand, so printPages takes the whole report unless the dialog sets one.
    printer.setFromTo(0, 0);
    if (!platform::printerDialogs().setUpPrint(printer))
        return false;
    return printPages(*layout_, printer);
}

std::optional<QString> ReportPreview::chooseFile(const QString& title, const QString& filter,
                                                 const QString& suffix) const
{
    // The report's title is the name proposed.
    QString proposed = layout_->stream().title.trimmed();
    if (proposed.isEmpty())
        proposed = QStringLiteral("Rapport");
    // No value means that no file was chosen, and the callers then stop without a message.
    return platform::fileDialogs().chooseSaveFile(title, filter, proposed + suffix);
}

bool ReportPreview::saveAsPdf()
{
    const std::optional<QString> path = chooseFile(QStringLiteral("Lagre som PDF"),
                                                   QStringLiteral("PDF-filer|*.pdf"), QStringLiteral(".pdf"));
    if (!path)
        return false;
    return writePdf(*layout_, *path);
}

bool ReportPreview::saveAsHtml()
{
    if (!html_)
        return false;
    const std::optional<QString> path = chooseFile(
        QStringLiteral("Lagre som HTML"), QStringLiteral("HTML-filer|*.htm"), QStringLiteral(".htm"));
    if (!path)
        return false;
    const QString first = writeHtml(*layout_, *path, *html_);
    // writeHtml has already told the user of the failure, so nothing more is said and no page is
    // opened.
    if (first.isEmpty())
        return false;
    shell::Aapne_fil(first);
    return true;
}

} // namespace eira::reports
