#pragma once

#include "ui/EntryValidator.h"

#include <QStyledItemDelegate>

#include <optional>

namespace eira::ui {

// The in-place editor of every column typed in place (a text, a date, a number with a decimal comma): the
// user types the value as the column shows it, what the picture cannot hold is refused as it is typed, and a
// value that is not whole when the user leaves the editor (a 31st of February) is refused as an entry refuses
// it: the user is told, the editor stays open with the text for correction, and the row keeps the value it
// had. Without it a text would take any length and be cut when stored, a date would edit as its day number
// and a real number within a spin box's narrow range. An editor that closes all the same on a refused text
// (the list takes the typed value of an open editor before it stores its row) carries the text under
// kRefusedEdit and its cell (column, row) under kRefusedCell until the list has opened the editor again on
// it (see BrowseTable), so that the row is neither left nor stored without the value.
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

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    Picture picture_;
    std::optional<EntryValidator::Range> range_;
};

} // namespace eira::ui
