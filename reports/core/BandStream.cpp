#include "reports/core/BandStream.h"

#include <QStringList>

namespace eira::reports {

namespace {

QString kindName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportHeader:
        return QStringLiteral("report header");
    case BandKind::GroupHeader:
        return QStringLiteral("group header");
    case BandKind::Detail:
        return QStringLiteral("detail");
    case BandKind::GroupFooter:
        return QStringLiteral("group footer");
    case BandKind::ReportFooter:
        return QStringLiteral("report footer");
    case BandKind::PageHeader:
        return QStringLiteral("page header");
    case BandKind::PageFooter:
        return QStringLiteral("page footer");
    }
    return {};
}

} // namespace

QString BandStream::itemText(const StreamItem& item, int page, int pages)
{
    switch (item.kind()) {
    case ItemKind::Text:
        return item.text;
    case ItemKind::PageNumber:
        if (page <= 0)
            return item.text;
        return QString(item.text)
            .replace(QLatin1String("%1"), QString::number(page))
            .replace(QLatin1String("%2"), QString::number(pages));
    case ItemKind::Line:
        return QStringLiteral("<line>");
    case ItemKind::Box:
        return QStringLiteral("<box>");
    case ItemKind::Picture:
        return QStringLiteral("<picture>");
    }
    return {};
}

QString BandStream::bandText(const StreamBand& band, int page, int pages)
{
    QStringList parts;
    for (const StreamItem& item : band.items)
        parts << itemText(item, page, pages);
    const QString kind = band.name.isEmpty() ? kindName(band.kind) : band.name;
    return kind + QStringLiteral(": ") + parts.join(QStringLiteral(" | "));
}

QString BandStream::text() const
{
    QStringList lines;
    for (const StreamBand& band : bands) {
        lines << bandText(band);
        if (band.hasMemo)
            for (const QString& line : band.memo.split(QLatin1Char('\n')))
                lines << QStringLiteral("  ") + line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace eira::reports
