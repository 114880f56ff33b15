#include "reports/core/ReportRun.h"

namespace eira::reports {

platform::Decimal ReportRow::decimal(const QString& name) const
{
    const QVariant v = values_.value(name);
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
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::Decimal::fromText(text).value_or(platform::Decimal());
}

platform::Decimal ReportScope::total(const QString& name) const
{
    return totals_.value(name, platform::Decimal());
}

StreamBand ReportRun::print(const ReportBand& band, BandKind kind, const ReportRow& row) const
{
    const ReportScope scope(row, variables_, totals_);
    StreamBand out;
    out.kind = kind;
    out.height = band.height;
    out.keepWithNext = band.keepWithNext;
    out.items.reserve(band.items.size());
    for (const ReportItem& item : band.items) {
        StreamItem s;
        s.kind = item.kind;
        s.x = item.x;
        s.y = item.y;
        s.width = item.width;
        s.height = item.height;
        s.text = item.value ? item.value(scope) : item.text;
        if (item.kind == ItemKind::Picture && item.image)
            s.picture = item.image(scope);
        s.align = item.align;
        s.pointSize = item.pointSize;
        s.bold = item.bold;
        out.items.push_back(std::move(s));
    }
    if (band.memo) {
        out.hasMemo = true;
        out.memo = band.memo(scope);
        out.memoX = band.memoX;
        out.memoWidth = band.memoWidth;
        out.lineHeight = band.lineHeight;
        out.memoPointSize = band.memoPointSize;
    }
    return out;
}

void ReportRun::add(BandStream& stream, const ReportBand& band, BandKind kind, const ReportRow& row) const
{
    if (!band.isEmpty() || band.height > 0)
        stream.bands.push_back(print(band, kind, row));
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

std::optional<BandStream> ReportRun::run(const NextRow& next)
{
    totals_.clear();
    for (const ReportTotal& t : spec_.totals)
        totals_.insert(t.name, platform::Decimal());

    BandStream stream;
    stream.title = spec_.title;
    const PageFrame& page = spec_.page;
    stream.sheet = page;
    const ReportRow none;
    stream.pageHeader = print(page.header, BandKind::PageHeader, none);
    stream.pageFooter = print(page.footer, BandKind::PageFooter, none);

    add(stream, spec_.reportHeader, BandKind::ReportHeader, none);

    const size_t groups = spec_.groups.size();
    std::vector<QString> keys(groups);
    std::optional<ReportRow> previous;
    qint64 count = 0;

    const auto resetFrom = [&](size_t level) {
        for (const ReportTotal& t : spec_.totals)
            for (size_t g = level; g < groups; ++g)
                if (t.group.compare(spec_.groups[g].name, Qt::CaseInsensitive) == 0)
                    totals_[t.name] = platform::Decimal();
    };
    const auto closeFrom = [&](size_t level, const ReportRow& last) {
        for (size_t g = groups; g-- > level;)
            add(stream, spec_.groups[g].footer, BandKind::GroupFooter, last);
    };

    while (std::optional<ReportRow> row = next()) {
        if (cancelled && cancelled())
            return std::nullopt;
        size_t breakAt = groups;
        for (size_t g = 0; g < groups; ++g) {
            const QString key = spec_.groups[g].key ? spec_.groups[g].key(*row) : QString();
            if (!previous || key != keys[g]) {
                breakAt = std::min(breakAt, g);
            }
            keys[g] = key;
        }
        if (previous && breakAt < groups)
            closeFrom(breakAt, *previous);
        if (breakAt < groups) {
            resetFrom(breakAt);
            for (size_t g = breakAt; g < groups; ++g)
                add(stream, spec_.groups[g].header, BandKind::GroupHeader, *row);
        }
        for (const ReportTotal& t : spec_.totals)
            if (t.value)
                totals_[t.name] += t.value(*row);
        add(stream, spec_.detail, BandKind::Detail, *row);
        previous = std::move(row);
        ++count;
        if (progress && count % 256 == 0)
            progress(count);
    }
    if (cancelled && cancelled())
        return std::nullopt;
    if (previous)
        closeFrom(0, *previous);
    add(stream, spec_.reportFooter, BandKind::ReportFooter, previous ? *previous : none);
    if (progress)
        progress(count);
    return stream;
}

} // namespace eira::reports
