#pragma once

#include "reports/core/BandStream.h"
#include "reports/core/ReportDesign.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eira::reports {

// What an item's value may read while its band is printed.
class ReportScope {
public:
    ReportScope(const ReportRow& row, const QMap<QString, QString>& variables,
                const QMap<QString, platform::Decimal>& totals)
        : row_(row), variables_(variables), totals_(totals)
    {}
    const ReportRow& row() const { return row_; }
    QString variable(const QString& name) const { return variables_.value(name); }
    // The running total as it stands (a group footer sees its group's sum); 0 for an unknown name.
    platform::Decimal total(const QString& name) const;

private:
    const ReportRow& row_;
    const QMap<QString, QString>& variables_;
    const QMap<QString, platform::Decimal>& totals_;
};

// Runs a report over its rows: group breaks, totals and variables, into a band stream.
// The rows come one at a time, so a report never holds its records; progress is told
// every so many rows, and a cancel ends the run with nothing.
class ReportRun {
public:
    using NextRow = std::function<std::optional<ReportRow>()>;

    // The run keeps a copy of the design, which its streams print by.
    explicit ReportRun(const ReportDesign& design) : design_(std::make_shared<const ReportDesign>(design)) {}

    void setVariable(const QString& name, const QString& value) { variables_.insert(name, value); }
    // Told the number of rows read so far; true from cancelled() ends the run.
    std::function<void(qint64)> progress;
    std::function<bool()> cancelled;
    // When set, each band goes here as soon as it is printed instead of into the stream, so
    // that a caller can put it on its page and let it go; the stream then holds no bands.
    std::function<void(StreamBand&&)> sink;

    std::optional<BandStream> run(const NextRow& next);
    std::optional<BandStream> run(const std::vector<ReportRow>& rows);

    // The same a row at a time, for a caller that lets the user work between rows:
    // begin(), add() for each row, then finish() for the stream.
    void begin();
    void add(const ReportRow& row);
    BandStream finish();
    qint64 rowsAdded() const { return count_; }
    // The stream begun: its design, title, sheet and page header and footer.
    const BandStream& frame() const { return stream_; }

private:
    StreamBand print(const ReportBand& band, BandKind kind, const ReportRow& row,
                     const QString* name = nullptr) const;
    void add(BandStream& stream, const ReportBand& band, BandKind kind, const ReportRow& row,
             const QString* name = nullptr) const;

    void closeFrom(size_t level, const ReportRow& last);
    void resetFrom(size_t level);

    std::shared_ptr<const ReportDesign> design_;
    BandStream stream_;
    std::vector<QString> keys_;
    std::optional<ReportRow> previous_;
    qint64 count_ = 0;
    QMap<QString, QString> variables_;
    QMap<QString, platform::Decimal> totals_;
    mutable std::vector<QString> texts_; // a band's texts while it is printed
};

} // namespace eira::reports
