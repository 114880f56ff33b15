#pragma once

#include "ui/EntryValidator.h"

#include <QStyledItemDelegate>

#include <optional>

namespace eira::ui {

// The in-place editor of a column shown by a picture (a date, a number with a decimal comma): the user types
// the value as the column shows it, what the picture cannot hold is refused as it is typed, and a value that
// is not whole when the editor closes (a 31st of February) is refused as an entry refuses it: the row keeps
// the value it had and the editor opens again on the text typed. Without it a date edits as its day number
// and a real number within a spin box's narrow range. An in-place editor whose text was refused carries it
// under this property until the list has opened the editor again on it (see BrowseTable), so that the row is
// neither left nor stored without the value. Its cell (column, row) is under kRefusedCell.
inline constexpr char kRefusedEdit[] = "eiraRefusedEdit";
inline constexpr char kRefusedCell[] = "eiraRefusedCell";

class PictureDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PictureDelegate(Picture picture, std::optional<EntryValidator::Range> range, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Picture picture_;
    std::optional<EntryValidator::Range> range_;
};

} // namespace eira::ui
