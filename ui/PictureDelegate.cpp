#include "ui/PictureDelegate.h"

#include "platform/core/MessageBox.h"
#include "ui/TypedValue.h"

#include <QLineEdit>
#include <QPoint>

namespace eira::ui {

PictureDelegate::PictureDelegate(Picture picture, std::optional<EntryValidator::Range> range, QObject* parent)
    : QStyledItemDelegate(parent), picture_(std::move(picture)), range_(range)
{}

QWidget* PictureDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setMaxLength(picture_.width());
    editor->setAlignment(picture_.alignment());
    editor->setValidator(new EntryValidator(picture_, range_, editor));
    return editor;
}

void PictureDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(picture_.format(index.data(Qt::EditRole)).trimmed());
}

void PictureDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Read and refused as an entry of the same picture reads and refuses what is typed into it.
    const QString text = static_cast<QLineEdit*>(editor)->text();
    const TypedValue typed = TypedValue::read(picture_, range_, text);
    if (!typed.value) {
        // Marked before the user is told: the message takes the focus, which closes the editor.
        editor->setProperty(kRefusedEdit, text);
        editor->setProperty(kRefusedCell, QPoint(index.column(), index.row()));
        platform::messages().ask(typed.refusal);
        return;
    }
    editor->setProperty(kRefusedEdit, QVariant());
    model->setData(index, *typed.value, Qt::EditRole);
}

} // namespace eira::ui
