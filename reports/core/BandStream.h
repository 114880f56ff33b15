#pragma once

#include "reports/core/ReportDesign.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace eira::reports {

enum class BandKind { ReportHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageHeader, PageFooter };

// An item as the report printed it: its values read; where and how it prints is the
// design's item, which the stream keeps, so that a long report holds only its texts.
struct StreamItem {
    const ReportItem* source = nullptr;
    QString text;
    QByteArray picture;

    ItemKind kind() const { return source->kind; }
};

struct StreamBand {
    BandKind kind = BandKind::Detail;
    QString name; // a detail band chosen by name: that name
    double height = 0;
    bool keepWithNext = false;
    std::vector<StreamItem> items;
    bool hasMemo = false;
    QString memo;
    double memoX = 0;
    double memoWidth = 0;
    double lineHeight = 4.5;
    double memoPointSize = 9;
};

// What a report printed, band after band, before it is cut into pages; with the
// page's frame and its header and footer, whose page numbers the pages fill in.
struct BandStream {
    std::shared_ptr<const ReportDesign> design; // what the items print by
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
