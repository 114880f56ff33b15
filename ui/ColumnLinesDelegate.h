#pragma once

#include <QStyledItemDelegate>

namespace eira::ui {

// A list cell of a column group: the field's text over the column's further lines (up to three,
// KeyListModel::LinesRole) in the list's text colour, or in grey where the column's lines are grey, each cut
// with "…" where the column is narrower than its text. A line's icon (the first line's decoration,
// KeyListModel::LineIconsRole for the others) stands before its text.
class ColumnLinesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace eira::ui
