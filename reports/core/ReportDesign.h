#pragma once

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace eira::reports {

// The values one record hands a report, by name: a report reads its records and
// turns each into a row, so that its bands name what they print.
class ReportRow {
public:
    void set(const QString& name, const QVariant& value) { values_.insert(name, value); }
    // A value the row does not hold itself comes from its parent: the lines of one record
    // share the record's values without a copy each.
    QVariant value(const QString& name) const
    {
        const auto own = values_.constFind(name);
        if (own != values_.cend())
            return *own;
        return parent_ ? parent_->value(name) : QVariant();
    }
    QString text(const QString& name) const { return value(name).toString(); }
    void setParent(std::shared_ptr<const ReportRow> parent) { parent_ = std::move(parent); }
    // A number given as a Decimal, a whole number or a text ("1250,50" or "1250.50"); anything else is 0.
    platform::Decimal decimal(const QString& name) const;
    bool isEmpty() const { return values_.isEmpty() && band_.isEmpty() && !parent_; }
    // The band the row prints, by its name in the design; blank: the design's detail band.
    void setBand(const QString& name) { band_ = name; }
    const QString& band() const { return band_; }

private:
    QHash<QString, QVariant> values_;
    QString band_;
    std::shared_ptr<const ReportRow> parent_;
};

class ReportScope;
using ItemText = std::function<QString(const ReportScope&)>;
using ItemPicture = std::function<QByteArray(const ReportScope&)>;

enum class ItemKind {
    Text,       // fixed text or a value of the row, the variables or the totals
    PageNumber, // its text with %1 for the page's number and %2 for the number of pages
    Line,       // from its top left corner to its bottom right corner
    Box,        // a frame
    Picture,    // image data, scaled into its box; unreadable data leaves the box empty
};

enum class Align { Left, Right, Center };

// One thing printed in a band, placed in millimetres from the band's top left corner.
struct ReportItem {
    ItemKind kind = ItemKind::Text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString text;      // printed when there is no value
    ItemText value;    // the text printed
    ItemPicture image; // a picture's data
    Align align = Align::Left;
    double pointSize = 9;
    bool bold = false;

    static ReportItem label(double x, double y, double width, const QString& text, Align align = Align::Left)
    {
        ReportItem item;
        item.x = x;
        item.y = y;
        item.width = width;
        item.height = 5;
        item.text = text;
        item.align = align;
        return item;
    }
    static ReportItem field(double x, double y, double width, ItemText value, Align align = Align::Left)
    {
        ReportItem item = label(x, y, width, {}, align);
        item.value = std::move(value);
        return item;
    }
};

// A band: a strip of the page's width printed whole. A band with a memo adds the memo's
// text wrapped into lines under its items' height; those lines may run on to the next page.
struct ReportBand {
    double height = 0;
    std::vector<ReportItem> items;
    bool keepWithNext = false; // never last on a page: a heading stays with what it heads
    ItemText memo;
    double memoX = 0;
    double memoWidth = 0;
    double lineHeight = 4.5;
    double memoPointSize = 9;

    bool isEmpty() const { return items.empty() && !memo; }
};

// Rows with the same key form a group: its header before the first, its footer after the last.
struct ReportGroup {
    QString name;
    std::function<QString(const ReportRow&)> key;
    ReportBand header;
    ReportBand footer;
};

// A running sum over the detail rows, reset where its group begins (blank: the whole report).
struct ReportTotal {
    QString name;
    std::function<platform::Decimal(const ReportRow&)> value;
    QString group;
};

// A sheet's size and margins, in millimetres.
struct Sheet {
    double width = 210;
    double height = 297;
    double left = 15;
    double top = 12;
    double right = 15;
    double bottom = 12;
};

// The sheet every page is printed on, with the header and footer of every page.
struct PageFrame : Sheet {
    ReportBand header;
    ReportBand footer;
};

// A report as it is described: its page, the bands of its parts and what it sums.
struct ReportDesign {
    QString title;
    PageFrame page;
    ReportBand reportHeader; // once, before everything
    ReportBand detail;       // once per row that names no band of its own
    // The bands a row may name instead: a report that prints several kinds of line per
    // record feeds a row per line, each naming its band. A row naming none of them prints
    // nothing, though its values still count in the totals.
    QMap<QString, ReportBand> detailBands;
    ReportBand reportFooter;         // once, after everything
    std::vector<ReportGroup> groups; // outermost first
    std::vector<ReportTotal> totals;
};

} // namespace eira::reports
