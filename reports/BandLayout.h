#pragma once

#include "reports/core/BandStream.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eira::reports {

// Where a band stands on a page: its top in millimetres from the sheet's top, and for a
// band with a memo which of its wrapped lines are printed there.
struct Placement {
    const StreamBand* band = nullptr;
    double y = 0;
    int firstLine = 0;
    int lineCount = 0;
    bool withItems = true; // false for the memo lines that ran on from the page before
};

struct LaidPage {
    std::vector<Placement> placements; // the page header first, the page footer last
};

// Cuts bands into pages as they come, handing each page on as soon as it is full: a band is
// never split, a memo's lines may run on to the next page, a band kept with the next never
// ends a page. `frame` gives the sheet and the page header and footer; the bands given must
// live until their page is handed on.
class PageCutter {
public:
    using PageDone = std::function<void(LaidPage&&)>;
    PageCutter(const BandStream& frame, PageDone done);
    // A band with the number of its memo's wrapped lines.
    void add(const StreamBand& band, int memoLines);
    // The last page, once every band is given.
    void finish();
    // The first band the cutter still holds (on the page it fills, or kept for the next);
    // null when every band given is on a page handed on.
    const StreamBand* firstHeld() const;

private:
    void place(const StreamBand& band, int memoLines, double need);
    double firstHeight(const StreamBand& band, int memoLines) const;
    void startPage();
    void endPage();

    const BandStream& frame_;
    PageDone done_;
    double bodyTop_ = 0;
    double bodyEnd_ = 0;
    LaidPage page_;
    double y_ = 0;
    bool bodyEmpty_ = true;
    const StreamBand* kept_ = nullptr; // kept with the band after it
    int keptLines_ = 0;
};

// Cuts a band stream into pages: a band is never split, a memo's lines may run on to the
// next page, a band kept with the next never ends a page, and every page gets the page
// header and footer with its number (the first page's number given).
class BandLayout {
public:
    BandLayout(std::shared_ptr<const BandStream> stream, int firstPageNumber = 1);
    // One page of a report cut as it runs (see PageCutter): `frame` holds the sheet and the
    // page header and footer, the page's bands live elsewhere while it is drawn, with their
    // memo lines given. Its number is `pageNumber`; a count of pages is not known.
    BandLayout(std::shared_ptr<const BandStream> frame, LaidPage page, int pageNumber,
               std::unordered_map<const StreamBand*, QStringList> memoLines);

    const BandStream& stream() const { return *stream_; }
    int pageCount() const { return int(pages_.size()); }
    const LaidPage& page(int index) const { return pages_[size_t(index)]; }
    int pageNumber(int index) const { return firstPageNumber_ + index; }
    int lastPageNumber() const { return firstPageNumber_ + pageCount() - 1; }
    // The wrapped lines of a band's memo.
    const QStringList& memoLines(const StreamBand& band) const;
    // The page as text: a line per band, its items' texts, each memo line on its own.
    QString pageText(int index) const;

    // What a text item prints: its text with the page numbers filled in, cut to its box.
    QString printedText(const StreamItem& item, int page, int pages) const;

    // A text printed on a page and the box its letters cover, in millimetres from the sheet's corner.
    struct PrintedText {
        QString text;
        QRectF box;
    };
    // Every text of a page as it is printed: items and memo lines.
    std::vector<PrintedText> printedTexts(int index) const;

    // A text cut to the width of its box, so that it never runs into the next column or past
    // the page's rule. A number that does not fit shows "#" marks: cut, it would read as
    // another number.
    static QString fitted(const QString& text, double widthMm, double pointSize, bool bold = false);
    // The width a text takes in the report font, in millimetres.
    static double textWidth(const QString& text, double pointSize, bool bold = false);

    // A picture item's data decoded once and scaled to its box at 200 dots to the inch;
    // null for data that is no readable picture. The last few are kept, so that the pages
    // in view are drawn without decoding their pictures again and a long report does not
    // hold all of them.
    QImage picture(const StreamItem& item) const;

    // A memo's text in lines that fit the width at the report font's size; a word longer
    // than the width is broken, so no text is lost. Line breaks in the text are kept.
    static QStringList wrap(const QString& text, double widthMm, double pointSize);

private:
    void layOut();

    std::shared_ptr<const BandStream> stream_;
    int firstPageNumber_;
    std::vector<LaidPage> pages_;
    std::unordered_map<const StreamBand*, QStringList> memo_;
    using PictureKey = std::pair<const char*, const ReportItem*>;
    mutable std::map<PictureKey, QImage> pictures_;
    mutable std::deque<PictureKey> picturesKept_;
};

} // namespace eira::reports
