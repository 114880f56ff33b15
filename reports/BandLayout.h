#pragma once

#include "reports/core/BandStream.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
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

// Cuts a band stream into pages: a band is never split, a memo's lines may run on to the
// next page, a band kept with the next never ends a page, and every page gets the page
// header and footer with its number (the first page's number given).
class BandLayout {
public:
    BandLayout(std::shared_ptr<const BandStream> stream, int firstPageNumber = 1);

    const BandStream& stream() const { return *stream_; }
    int pageCount() const { return int(pages_.size()); }
    const LaidPage& page(int index) const { return pages_[size_t(index)]; }
    int pageNumber(int index) const { return firstPageNumber_ + index; }
    int lastPageNumber() const { return firstPageNumber_ + pageCount() - 1; }
    // The wrapped lines of a band's memo.
    const QStringList& memoLines(const StreamBand& band) const;
    // The page as text: a line per band, its items' texts, each memo line on its own.
    QString pageText(int index) const;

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
    std::vector<QStringList> memo_; // by band index in the stream
    using PictureKey = std::pair<const char*, const ReportItem*>;
    mutable std::map<PictureKey, QImage> pictures_;
    mutable std::deque<PictureKey> picturesKept_;
};

} // namespace eira::reports
