#pragma once

#include <QStyledItemDelegate>

namespace eira::ui {

// The in-place editor of a column that a row edited in place passes through without storing anything in it
// (Column::stopsTab: a name shown beside the code it belongs to): Tab stops there as the user expects it
// to between the columns around it, the editor shows the cell's value, and a key typed is refused with a
// note rather than taken and thrown away.
class ShownCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace eira::ui
