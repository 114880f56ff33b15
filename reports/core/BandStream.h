#pragma once

#include "reports/core/ReportDesign.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace eira::reports {

enum class BandKind : quint8 {
    ReportHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    ReportFooter,
    PageHeader,
    PageFooter
};

// An item as the report printed it: the design's item with the text and picture it printed.
// Made when a band is drawn, never kept in a stream.
struct StreamItem {
    const ReportItem* source = nullptr;
    QString text;
    QByteArray picture;

    ItemKind kind() const { return source->kind; }
};

// A band as the report printed it. Everything the design fixes (its height, its items'
// places and fixed texts, its memo's box) is read from the design's band; the band keeps
// only what its row gave: the texts of the items that have a value and the memo, packed
// into one text, and the pictures. A long report holds millions of bands, so this is kept small.
class StreamBand {
public:
    StreamBand() = default;
    StreamBand(const ReportBand& source, BandKind kind, const QString* name = nullptr)
        : source_(&source), name_(name), kind_(kind)
    {}

    BandKind kind() const { return kind_; }
    // A detail band chosen by name: that name; otherwise blank.
    QString name() const { return name_ ? *name_ : QString(); }
    const ReportBand& design() const;

    double height() const { return design().height; }
    bool keepWithNext() const { return design().keepWithNext; }
    bool hasMemo() const { return bool(design().memo); }
    double memoX() const { return design().memoX; }
    double memoWidth() const { return design().memoWidth; }
    double lineHeight() const { return design().lineHeight; }
    double memoPointSize() const { return design().memoPointSize; }
    QString memo() const;

    // The design's items with what they printed.
    std::vector<StreamItem> items() const;
    bool hasItems() const { return !design().items.empty(); }

    // Filled by the run: the memo first (for a band with a memo), then the texts of the items
    // that have a value, in the items' order; the data of the picture items that read one.
    void setValues(const std::vector<QString>& texts);
    void setPictures(std::vector<QByteArray> pictures);

private:
    QString packed(size_t index) const;

    const ReportBand* source_ = nullptr;
    const QString* name_ = nullptr; // a key of the design's detail bands
    QString values_;                // each text after its length in two characters
    std::shared_ptr<const std::vector<QByteArray>> pictures_;
    BandKind kind_ = BandKind::Detail;
};

// What a report printed, band after band, before it is cut into pages; with the
// page's frame and its header and footer, whose page numbers the pages fill in.
struct BandStream {
    std::shared_ptr<const ReportDesign> design; // what the bands print by
    QString title;
    Sheet sheet;
    StreamBand pageHeader;
    StreamBand pageFooter;
    std::vector<StreamBand> bands;

    // One line per band: its kind and its items' texts, a memo's text on lines of its own.
    QString text() const;
    static QString bandText(const StreamBand& band, int page = 0, int pages = 0);
    static QString itemText(const StreamItem& item, int page, int pages);
};

} // namespace eira::reports
