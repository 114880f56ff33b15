#include "ui/PictureDelegate.h"

#include "platform/core/MessageBox.h"
#include "ui/TypedValue.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>

namespace eira::ui {

namespace {

// The text the editor showed of the cell's value when it opened: left as it was, the cell keeps its value
// exactly, not as the picture reads back what it shows of it (a value of more decimals than it shows).
constexpr char kShownEdit[] = "eiraShownEdit";

} // namespace

PictureDelegate::PictureDelegate(Picture picture, std::optional<EntryValidator::Range> range, QObject* parent)
    : QStyledItemDelegate(parent), picture_(std::move(picture)), range_(range)
{}

QWidget* PictureDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setMaxLength(picture_.typedWidth());
    editor->setAlignment(picture_.alignment());
    editor->setValidator(new EntryValidator(picture_, range_, editor));
    watchLeaving(editor);
    return editor;
}

void PictureDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QString shown = picture_.format(index.data(Qt::EditRole));
    // A text keeps its leading blanks (a right-aligned number's), which are part of its value.
    if (picture_.kind() == Picture::Kind::Text) {
        while (shown.endsWith(QLatin1Char(' ')))
            shown.chop(1);
    } else {
        shown = shown.trimmed();
    }
    auto* entry = static_cast<QLineEdit*>(editor);
    entry->setText(shown);
    editor->setProperty(kShownEdit, entry->text());
}

void PictureDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Read and refused as an entry of the same picture reads and refuses what is typed into it.
    auto* entry = static_cast<QLineEdit*>(editor);
    const QString text = entry->text();
    if (const QVariant shown = editor->property(kShownEdit); shown.isValid() && shown.toString() == text) {
        editor->setProperty(kRefusedEdit, QVariant());
        return;
    }
    const TypedValue typed = TypedValue::read(picture_, range_, text);
    if (!typed.value) {
        // Marked before the user is told: the message takes the focus, which closes the editor. A text told
        // already when the editor was left is not told a second time when the list takes it.
        const bool told = refusalTold(entry);
        editor->setProperty(kRefusedEdit, text);
        editor->setProperty(kRefusedCell, QPoint(index.column(), index.row()));
        if (!told)
            platform::messages().ask(typed.refusal, QStringLiteral("Ugyldig verdi"),
                                     platform::MessageIcon::Exclamation);
        return;
    }
    editor->setProperty(kRefusedEdit, QVariant());
    model->setData(index, *typed.value, Qt::EditRole);
    // The cell now holds what the editor shows: typed back to what it showed first, it is changed again.
    editor->setProperty(kShownEdit, text);
}

bool PictureDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(object);
    bool leaving = false;
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        leaving =
            key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (editor && event->type() == QEvent::FocusOut) {
        leaving = static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    }
    if (leaving) {
        const TypedValue typed = TypedValue::read(picture_, range_, editor->text());
        if (!typed.value) {
            // The box the user is told in takes the focus: that leaves nothing.
            if (event->type() != QEvent::FocusOut || !refusalTold(editor))
                refuseTyped(editor, typed.refusal);
            return true; // the editor stays, with what was typed
        }
        clearRefused(editor);
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace eira::ui
