#pragma once

#include "reports/BandLayout.h"
#include "reports/ReportHtml.h"
#include "ui/ProcedureWindow.h"

#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace eira::reports {

// The pages of a report one under the other. Only the pages in view are drawn, so a
// report of thousands of pages opens and scrolls as fast as one of a few.
class PagesView : public QWidget {
    Q_OBJECT
public:
    PagesView(std::shared_ptr<const BandLayout> layout, QWidget* parent = nullptr);
    // Screen pixels per millimetre at the zoom now chosen.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // The top of a page in the view.
    int pageTop(int page) const;
    // The page at a height of the view.
    int pageAt(int y) const;
    // How many pages the last paint drew.
    int pagesDrawn() const { return pagesDrawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int pageHeight() const;
    int pageWidth() const;

    std::shared_ptr<const BandLayout> layout_;
    double zoom_ = 1;
    int pagesDrawn_ = 0;
};

// "Forhåndsvisning": the report's pages, to be printed or saved as PDF.
class ReportPreview : public ui::ProcedureWindow {
    Q_OBJECT
public:
    // With HTML texts the preview also saves the pages as HTML ("Lagre som HTML ...").
    ReportPreview(std::shared_ptr<ui::Context> context, std::shared_ptr<const BandLayout> layout,
                  std::optional<HtmlTexts> html = std::nullopt);

    PagesView* pages() const { return view_; }
    QSpinBox* pageBox() const { return page_; }
    QComboBox* zoomBox() const { return zoom_; }
    void showPage(int index);
    int currentPage() const;

    // The print dialog on the chosen printer and copies; then the pages go to the printer.
    bool print();
    // A file chosen by the user gets the pages as PDF.
    bool saveAsPdf();
    // A file chosen by the user names the folder of the HTML pages, whose first page is opened.
    bool saveAsHtml();

private:
    void applyZoom();
    std::optional<QString> chooseFile(const QString& title, const QString& filter,
                                      const QString& suffix) const;

    std::shared_ptr<const BandLayout> layout_;
    std::optional<HtmlTexts> html_;
    PagesView* view_;
    QScrollArea* scroll_;
    QSpinBox* page_;
    QLabel* of_;
    QComboBox* zoom_;
};

} // namespace eira::reports
