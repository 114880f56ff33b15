/*
 * Draws a cell in two passes: the style paints the item without its text, then both lines are
 * drawn into the upper and lower halves of the text area. sizeHint() asks for the room that takes.
 */
#include "ui/TwoLineDelegate.h"

#include "ui/KeyListModel.h"

#include <QApplication>
#include <QPainter>

namespace eira::ui {

void TwoLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString upper = opt.text;
    const QString lower = index.data(KeyListModel::LowerLineRole).toString();
    // upper keeps the text; left in opt, the style would draw it as well, across the two lines.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect text =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 1, -2, -1);
    const int half = text.height() / 2;
    const QRect top(text.left(), text.top(), text.width(), half);
    // The lower line gets the odd pixel: a height of 31 is split into 15 and 16.
    const QRect bottom(text.left(), text.top() + half, text.width(), text.height() - half);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row both lines take the highlight's text colour, as the grey is fixed and does
    // not follow the palette.
    const QColor grey = selected ? ink : QColor(0x80, 0x80, 0x80);
    const Qt::Alignment align = (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(ink);
    painter->drawText(top, int(align), opt.fontMetrics.elidedText(upper, Qt::ElideRight, top.width()));
    painter->setPen(grey);
    painter->drawText(bottom, int(align), opt.fontMetrics.elidedText(lower, Qt::ElideRight, bottom.width()));
    painter->restore();
}

QSize TwoLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString lower = index.data(KeyListModel::LowerLineRole).toString();
    // The base hint knows only the upper text, so the lower one is measured here and the wider
    // wins. The height is replaced outright: a font 16 high gives 2 * 16 + 6 = 38.
    size.setWidth(std::max(size.width(), option.fontMetrics.horizontalAdvance(lower) + 8));
    size.setHeight(2 * option.fontMetrics.height() + 6);
    return size;
}

} // namespace eira::ui
