/*
 * Gives a cell a line edit that takes the focus but no change. createEditor() fits the validator,
 * setEditorData() hands it the cell's text, and setModelData() leaves the model untouched when the
 * editor is done.
 */
#include "ui/ShownCellDelegate.h"

#include "ui/Entries.h"

#include <QLineEdit>
#include <QValidator>

namespace eira::ui {

namespace {

// Takes no text but the one it was given to show.
class ShownTextOnly : public QValidator {
public:
    using QValidator::QValidator;
    void setShown(const QString& shown) { shown_ = shown; }
    // A key, a deletion or a paste makes a text other than shown_, and Invalid has the line edit
    // undo it.
    State validate(QString& input, int&) const override { return input == shown_ ? Acceptable : Invalid; }

private:
    QString shown_;
};

} // namespace

QWidget* ShownCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setValidator(new ShownTextOnly(editor));
    tellRefusedKeys(editor, QStringLiteral("Kolonnen viser bare verdien og endres ikke her."));
    return editor;
}

void ShownCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* entry = static_cast<QLineEdit*>(editor);
    const QString shown = index.data(Qt::DisplayRole).toString().trimmed();
    // Told before setText(), so that the new text is valid when it arrives. The cast relies on
    // createEditor() having installed this validator.
    static_cast<ShownTextOnly*>(const_cast<QValidator*>(entry->validator()))->setShown(shown);
    entry->setText(shown);
}

void ShownCellDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // Nothing the cell shows is the row's to store.
}

} // namespace eira::ui
