/*
 * Stores what each printed band got from its row as one packed text, and joins it with the design
 * again when the band is drawn or listed. Writing and reading must agree on one order: the memo
 * first, then the items that have a value, as the design lists them. The bands point into the
 * design, so it must outlive them. The listing as plain text is built on the same unpacking.
 */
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

// Lengths are kept in two characters, so a text of any length fits.
qsizetype packedLength(const QString& packed, qsizetype at)
{
    // The first character holds the high 16 bits: a length of 70000 is kept as 1 and 4464, since
    // 65536 + 4464 = 70000.
    return (qsizetype(packed.at(at).unicode()) << 16) | packed.at(at + 1).unicode();
}

} // namespace

const ReportBand& StreamBand::design() const
{
    // A band made without a design reads as an empty one, so the getters need no null test.
    static const ReportBand none;
    return source_ ? *source_ : none;
}

void StreamBand::setValues(const std::vector<QString>& texts)
{
    qsizetype total = 0;
    // An empty text still takes its two length characters, which keeps the later texts in their
    // places: "AB" and "" take 4 + 2 = 6.
    for (const QString& t : texts)
        total += 2 + t.size();
    values_ = QString();
    if (total == 0)
        return;
    values_.reserve(total);
    for (const QString& t : texts) {
        const auto size = quint32(t.size());
        values_.append(QChar(char16_t(size >> 16)));
        values_.append(QChar(char16_t(size & 0xffff)));
        values_.append(t);
    }
}

void StreamBand::setPictures(std::vector<QByteArray> pictures)
{
    if (pictures.empty())
        pictures_.reset();
    else
        pictures_ = std::make_shared<const std::vector<QByteArray>>(std::move(pictures));
}

QString StreamBand::packed(size_t index) const
{
    // Texts have no fixed width, so the earlier ones are stepped over by their lengths; an index
    // past the last gives a blank text.
    qsizetype at = 0;
    for (size_t i = 0; i < index && at < values_.size(); ++i)
        at += 2 + packedLength(values_, at);
    if (at >= values_.size())
        return {};
    return values_.mid(at + 2, packedLength(values_, at));
}

QString StreamBand::memo() const
{
    return hasMemo() ? packed(0) : QString();
}

std::vector<StreamItem> StreamBand::items() const
{
    const ReportBand& band = design();
    std::vector<StreamItem> out;
    out.reserve(band.items.size());
    qsizetype at = 0;
    // The memo is no item, so its text is skipped before the items take theirs.
    if (hasMemo() && !values_.isEmpty())
        at = 2 + packedLength(values_, 0);
    size_t picture = 0;
    for (const ReportItem& item : band.items) {
        StreamItem s;
        s.source = &item;
        // Only an item with a value moves on in the packed text; when the texts run out, the
        // remaining ones stay blank.
        if (item.value) {
            if (at < values_.size()) {
                const qsizetype length = packedLength(values_, at);
                s.text = values_.mid(at + 2, length);
                at += 2 + length;
            }
        } else {
            s.text = item.text;
        }
        // Pictures have a count of their own, moved on only by picture items that read one.
        if (item.kind == ItemKind::Picture && item.image && pictures_ && picture < pictures_->size())
            s.picture = (*pictures_)[picture++];
        out.push_back(std::move(s));
    }
    return out;
}

QString BandStream::itemText(const StreamItem& item, int page, int pages)
{
    switch (item.kind()) {
    case ItemKind::Text:
        return item.text;
    case ItemKind::PageNumber:
        // Without a page number the places %1 and %2 stay as written; page 2 of 7 puts 2 and 7
        // there.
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
    for (const StreamItem& item : band.items())
        parts << itemText(item, page, pages);
    const QString name = band.name();
    const QString kind = name.isEmpty() ? kindName(band.kind()) : name;
    return kind + QStringLiteral(": ") + parts.join(QStringLiteral(" | "));
}

QString BandStream::text() const
{
    QStringList lines;
    for (const StreamBand& band : bands) {
        lines << bandText(band);
        // An empty memo still gives one line, of two blanks, because splitting an empty text
        // yields one empty part.
        if (band.hasMemo())
            for (const QString& line : band.memo().split(QLatin1Char('\n')))
                lines << QStringLiteral("  ") + line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace eira::reports
