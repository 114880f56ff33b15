#include "ui/ColumnLinesDelegate.h"

#include "ui/KeyListModel.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace eira::ui {

namespace {

// The icons of a cell's lines, the first line's (its decoration) first; empty when no line has one.
QList<QIcon> lineIcons(const QStyleOptionViewItem& opt, const QModelIndex& index)
{
    const QVariantList lower = index.data(KeyListModel::LineIconsRole).toList();
    const bool first = (opt.features & QStyleOptionViewItem::HasDecoration) && !opt.icon.isNull();
    if (lower.isEmpty() && !first)
        return {};
    QList<QIcon> icons{first ? opt.icon : QIcon()};
    for (const QVariant& icon : lower)
        icons << icon.value<QIcon>();
    return icons;
}

// The room the icons take before the lines' texts: none without icons.
int iconGutter(const QStyleOptionViewItem& opt, const QList<QIcon>& icons)
{
    return icons.isEmpty() ? 0 : opt.decorationSize.width() + 4;
}

} // namespace

void ColumnLinesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStringList lines = index.data(KeyListModel::LinesRole).toStringList();
    lines.prepend(opt.text);
    opt.text.clear();
    // Each line's icon stands before that line's text, the first line's too: drawn here, not by the style,
    // which would centre it in the whole cell.
    const QList<QIcon> icons = lineIcons(opt, index);
    if (!icons.isEmpty()) {
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        opt.icon = QIcon();
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 1, -2, -1);
    const int gutter = iconGutter(opt, icons);
    const QRect text = area.adjusted(gutter, 0, 0, 0);
    // Each line as high as the font, from the top; what a lower row of the list leaves over stays below.
    const int rows = std::max<int>(1, int(lines.size()));
    const int each = std::min(text.height() / rows, opt.fontMetrics.height() + 2);
    const int top = text.top() + (text.height() - each * rows) / 2;
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Lower lines take the list's text colour, not the first line's own (a grey first line stays alone).
    const QColor under = selected ? ink
                         : index.data(KeyListModel::GreyLinesRole).toBool()
                             ? QColor(0x80, 0x80, 0x80)
                             : option.palette.color(QPalette::Text);
    const Qt::Alignment align = (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    const QIcon::Mode mode = !(opt.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : selected                           ? QIcon::Selected
                                                                  : QIcon::Normal;
    painter->save();
    painter->setFont(opt.font);
    for (int i = 0; i < rows; ++i) {
        const QRect line(text.left(), top + i * each, text.width(), each);
        if (i < icons.size() && !icons[i].isNull()) {
            const int side = std::min(opt.decorationSize.height(), each);
            icons[i].paint(painter, QRect(area.left(), line.top() + (each - side) / 2, side, side),
                           Qt::AlignCenter, mode);
        }
        painter->setPen(i == 0 ? ink : under);
        painter->drawText(line, int(align),
                          opt.fontMetrics.elidedText(lines[i], Qt::ElideRight, line.width()));
    }
    painter->restore();
}

QSize ColumnLinesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int gutter = iconGutter(opt, lineIcons(opt, index));
    const QStringList lines = index.data(KeyListModel::LinesRole).toStringList();
    for (const QString& line : lines)
        size.setWidth(std::max(size.width(), option.fontMetrics.horizontalAdvance(line) + 8 + gutter));
    size.setHeight(int(lines.size() + 1) * option.fontMetrics.height() + 6);
    return size;
}

} // namespace eira::ui
