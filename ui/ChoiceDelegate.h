#pragma once

#include "ui/KeyListModel.h"

#include <QStyledItemDelegate>

namespace eira::ui {

// The in-place editor of a drop-down column: the user picks one of the
// column's choices and the row gets the choice's value. A value the row
// already holds that is not among the choices is offered as well, so that
// editing another column of the row never changes it behind the user's back,
// and a blank cell shows no choice until the user makes one.
class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChoiceDelegate(std::vector<Choice> choices, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The choice that stands for a value: texts compare without regard to
    // case or trailing blanks, as the keys holding them do; -1 for none.
    int indexOf(const QVariant& value) const;

private:
    std::vector<Choice> choices_;
};

} // namespace eira::ui
