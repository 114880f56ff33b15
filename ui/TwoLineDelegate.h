#pragma once

#include <QStyledItemDelegate>

namespace eira::ui {

// A list cell of two lines: the field's text over the column's second line
// in grey (KeyListModel::LowerLineRole), each cut with "…" where the column
// is narrower than its text.
class TwoLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace eira::ui
