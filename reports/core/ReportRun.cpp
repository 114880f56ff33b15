/*
 * Turns rows into printed bands, one row at a time, watching the group keys to decide which
 * footers and headers go between them. begin() clears the totals and prints the page bands and
 * report header, add() handles one row, and finish() closes the open groups and hands the stream
 * over; run() drives all three. The bands read the shared totals at the moment they are printed,
 * so the order of closing, resetting, summing and printing decides which sums they show.
 */
#include "reports/core/ReportRun.h"

namespace eira::reports {

platform::Decimal ReportRow::decimal(const QString& name) const
{
    const QVariant v = value(name);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return platform::Decimal::fromUnits(v.toLongLong());
    case QMetaType::Double:
        return platform::Decimal::fromDouble(v.toDouble());
    default:
        break;
    }
    QString text = v.toString().trimmed();
    // A decimal comma becomes a point before parsing, so "1250,50" is read as "1250.50".
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::Decimal::fromText(text).value_or(platform::Decimal());
}

platform::Decimal ReportScope::total(const QString& name) const
{
    return totals_.value(name, platform::Decimal());
}

StreamBand ReportRun::print(const ReportBand& band, BandKind kind, const ReportRow& row,
                            const QString* name) const
{
    const ReportScope scope(row, variables_, totals_);
    StreamBand out(band, kind, name);
    // The buffer is a member reused by each band, so it must be emptied first or the previous
    // band's texts would come along.
    texts_.clear();
    // The memo's text comes first, then one text per item with a value function, in item order.
    // Items with only fixed text add nothing, so a text's position is not its item's index.
    if (band.memo)
        texts_.push_back(band.memo(scope));
    std::vector<QByteArray> pictures;
    bool anyPicture = false;
    for (const ReportItem& item : band.items) {
        if (item.value)
            texts_.push_back(item.value(scope));
        if (item.kind == ItemKind::Picture && item.image) {
            pictures.push_back(item.image(scope));
            // An empty picture still keeps its place in the list, but a band whose pictures are
            // all empty gets no list at all.
            anyPicture = anyPicture || !pictures.back().isEmpty();
        }
    }
    out.setValues(texts_);
    if (anyPicture)
        out.setPictures(std::move(pictures));
    return out;
}

void ReportRun::add(BandStream& stream, const ReportBand& band, BandKind kind, const ReportRow& row,
                    const QString* name) const
{
    // A band without items but with a height is still printed, as blank space.
    if (band.isEmpty() && band.height <= 0)
        return;
    if (sink)
        sink(print(band, kind, row, name));
    else
        stream.bands.push_back(print(band, kind, row, name));
}

std::optional<BandStream> ReportRun::run(const std::vector<ReportRow>& rows)
{
    size_t i = 0;
    const NextRow next = [&]() -> std::optional<ReportRow> {
        if (i >= rows.size())
            return std::nullopt;
        return rows[i++];
    };
    return run(next);
}

void ReportRun::begin()
{
    totals_.clear();
    for (const ReportTotal& t : design_->totals)
        totals_.insert(t.name, platform::Decimal());
    stream_ = BandStream();
    stream_.design = design_;
    stream_.title = design_->title;
    stream_.sheet = design_->page;
    // The page bands are printed once, here, with an empty row and zero totals. Variables they
    // read must be set before begin().
    const ReportRow none;
    stream_.pageHeader = print(design_->page.header, BandKind::PageHeader, none);
    stream_.pageFooter = print(design_->page.footer, BandKind::PageFooter, none);
    keys_.assign(design_->groups.size(), QString());
    previous_.reset();
    count_ = 0;
    add(stream_, design_->reportHeader, BandKind::ReportHeader, none);
}

void ReportRun::resetFrom(size_t level)
{
    for (const ReportTotal& t : design_->totals)
        for (size_t g = level; g < design_->groups.size(); ++g)
            if (t.group.compare(design_->groups[g].name, Qt::CaseInsensitive) == 0)
                totals_[t.name] = platform::Decimal();
}

void ReportRun::closeFrom(size_t level, const ReportRow& last)
{
    // Counts down so that the innermost footer is printed first; the test compares before the
    // decrement, which lets g reach level 0 without wrapping.
    for (size_t g = design_->groups.size(); g-- > level;)
        add(stream_, design_->groups[g].footer, BandKind::GroupFooter, last);
}

void ReportRun::add(const ReportRow& row)
{
    const size_t groups = design_->groups.size();
    size_t breakAt = groups;
    for (size_t g = 0; g < groups; ++g) {
        const QString key = design_->groups[g].key ? design_->groups[g].key(row) : QString();
        // The outermost changed key decides. With two groups, going from keys (A, 1) to (B, 1)
        // gives breakAt 0, so the inner group is also closed and reopened although its own key is
        // the same.
        if (!previous_ || key != keys_[g])
            breakAt = std::min(breakAt, g);
        keys_[g] = key;
    }
    // Footers come before the reset and get the previous row, since they must show the finished
    // group's sums and values.
    if (previous_ && breakAt < groups)
        closeFrom(breakAt, *previous_);
    if (breakAt < groups) {
        resetFrom(breakAt);
        for (size_t g = breakAt; g < groups; ++g)
            add(stream_, design_->groups[g].header, BandKind::GroupHeader, row);
    }
    // Summed after the headers and before the detail band: a header sees its group's total at 0,
    // while a detail line sees a total that includes its own row.
    for (const ReportTotal& t : design_->totals)
        if (t.value)
            totals_[t.name] += t.value(row);
    if (row.band().isEmpty()) {
        add(stream_, design_->detail, BandKind::Detail, row);
    } else {
        const auto band = design_->detailBands.constFind(row.band());
        if (band != design_->detailBands.cend())
            add(stream_, *band, BandKind::Detail, row, &band.key());
    }
    previous_ = row;
    ++count_;
}

BandStream ReportRun::finish()
{
    const ReportRow none;
    if (previous_)
        closeFrom(0, *previous_);
    add(stream_, design_->reportFooter, BandKind::ReportFooter, previous_ ? *previous_ : none);
    previous_.reset();
    return std::exchange(stream_, BandStream());
}

std::optional<BandStream> ReportRun::run(const NextRow& next)
{
    begin();
    while (std::optional<ReportRow> row = next()) {
        // A row already fetched when the cancel is noticed is dropped. The unfinished stream stays
        // behind until the next begin() replaces it.
        if (cancelled && cancelled())
            return std::nullopt;
        add(*row);
        if (progress && count_ % 256 == 0)
            progress(count_);
    }
    if (cancelled && cancelled())
        return std::nullopt;
    if (progress)
        progress(count_);
    return finish();
}

} // namespace eira::reports
