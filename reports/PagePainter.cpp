/*
 * Paints one page of a finished layout onto a QPainter. The layout supplies placements, each a
 * band at a height on the sheet; paint() draws the band's items first, then the run of memo lines
 * that falls on this page. Positions go through one conversion from millimetres to device units,
 * while font sizes follow the zoom alone. The painter's state is saved and restored around the
 * work.
 */
#include "reports/PagePainter.h"

#include "reports/BandLayout.h"
#include "reports/ReportFont.h"

#include <QImage>
#include <QPainter>
#include <QPen>

namespace eira::reports {

namespace {

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    // Align::Left leaves the switch by its break, so the function still returns a value after it.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

void PagePainter::paint(QPainter& painter, int page, double dotsPerMm, double originX, double originY) const
{
    const BandStream& s = layout_.stream();
    const int number = layout_.pageNumber(page);
    const int last = layout_.lastPageNumber();
    // Point sizes are the device's own points: only the zoom scales them.
    const double zoom = dotsPerMm / (painter.device()->logicalDpiY() / 25.4);
    // With 4 dots per mm and an originX of 10, an x of 20 mm lands at 90 on the device.
    const auto rect = [&](double x, double y, double w, double h) {
        return QRectF(originX + x * dotsPerMm, originY + y * dotsPerMm, w * dotsPerMm, h * dotsPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    // 0.2 mm wide but at least one device unit: at 3.78 dots per mm the 0.76 becomes 1.
    pen.setWidthF(std::max(1.0, 0.2 * dotsPerMm));
    painter.setPen(pen);
    for (const Placement& placed : layout_.page(page).placements) {
        const StreamBand& band = *placed.band;
        const double left = s.sheet.left;
        if (placed.withItems) {
            for (const StreamItem& printed : band.items()) {
                const ReportItem& item = *printed.source;
                const QRectF r = rect(left + item.x, placed.y + item.y, item.width, item.height);
                switch (item.kind) {
                case ItemKind::Text:
                case ItemKind::PageNumber:
                    // On a 96 dpi device (3.78 dots per mm), a dotsPerMm of 7.56 gives a zoom of
                    // 2, so a 10 pt item is set at 20 pt.
                    painter.setFont(reportFont(item.pointSize * zoom, item.bold));
                    // TextDontClip lets a text wider than its box run on past the edge instead of
                    // being cut.
                    painter.drawText(r, int(alignmentOf(item.align)) | Qt::TextDontClip | Qt::TextSingleLine,
                                     layout_.printedText(printed, number, last));
                    break;
                case ItemKind::Line:
                    painter.drawLine(r.topLeft(), r.bottomRight());
                    break;
                case ItemKind::Box:
                    painter.drawRect(r);
                    break;
                case ItemKind::Picture: {
                    // Data that is no readable picture leaves its box empty.
                    const QImage image = layout_.picture(printed);
                    if (!image.isNull()) {
                        // A 200 by 100 picture in a 50 by 50 box becomes 50 by 25 and starts 12.5
                        // below the box's top.
                        const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                        const QRectF target(r.topLeft() + QPointF((r.width() - fitted.width()) / 2,
                                                                  (r.height() - fitted.height()) / 2),
                                            fitted);
                        painter.drawImage(target, image);
                    }
                    break;
                }
                }
            }
        }
        if (placed.lineCount > 0) {
            const QStringList& lines = layout_.memoLines(band);
            painter.setFont(reportFont(band.memoPointSize() * zoom));
            for (int l = 0; l < placed.lineCount; ++l) {
                const QRectF r = rect(left + band.memoX(), placed.y + l * band.lineHeight(), band.memoWidth(),
                                      band.lineHeight());
                painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine,
                                 lines.at(placed.firstLine + l));
            }
        }
    }
    painter.restore();
}

} // namespace eira::reports
