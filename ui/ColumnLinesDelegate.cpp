#include "ui/ColumnLinesDelegate.h"

#include "ui/KeyListModel.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace eira::ui {

void ColumnLinesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStringList lines = index.data(KeyListModel::LinesRole).toStringList();
    lines.prepend(opt.text);
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect text =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 1, -2, -1);
    // Each line as high as the font, from the top; what a lower row of the list leaves over stays below.
    const int rows = std::max<int>(1, int(lines.size()));
    const int each = std::min(text.height() / rows, opt.fontMetrics.height() + 2);
    const int top = text.top() + (text.height() - each * rows) / 2;
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Plain lines take the list's text colour, not the first line's own (a grey first line stays alone).
    const QColor under = selected ? ink
                         : index.data(KeyListModel::PlainLinesRole).toBool()
                             ? option.palette.color(QPalette::Text)
                             : QColor(0x80, 0x80, 0x80);
    const Qt::Alignment align = (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    painter->save();
    painter->setFont(opt.font);
    for (int i = 0; i < rows; ++i) {
        const QRect line(text.left(), top + i * each, text.width(), each);
        painter->setPen(i == 0 ? ink : under);
        painter->drawText(line, int(align),
                          opt.fontMetrics.elidedText(lines[i], Qt::ElideRight, line.width()));
    }
    painter->restore();
}

QSize ColumnLinesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QStringList lines = index.data(KeyListModel::LinesRole).toStringList();
    for (const QString& line : lines)
        size.setWidth(std::max(size.width(), option.fontMetrics.horizontalAdvance(line) + 8));
    size.setHeight(int(lines.size() + 1) * option.fontMetrics.height() + 6);
    return size;
}

} // namespace eira::ui
