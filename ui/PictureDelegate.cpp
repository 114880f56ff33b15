#include "ui/PictureDelegate.h"

#include "platform/core/MessageBox.h"

#include <QDate>
#include <QLineEdit>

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
    const QString text = static_cast<QLineEdit*>(editor)->text();
    const std::optional<QVariant> value = picture_.parse(text, QDate::currentDate());
    if (!value || (range_ && picture_.kind() == Picture::Kind::Number &&
                   (value->toDouble() < range_->lowest || value->toDouble() > range_->highest))) {
        platform::messages().ask(picture_.kind() == Picture::Kind::Date
                                     ? QStringLiteral("Ugyldig dato: %1").arg(text.trimmed())
                                     : QStringLiteral("Ugyldig verdi: %1").arg(text.trimmed()));
        return;
    }
    model->setData(index, *value, Qt::EditRole);
}

} // namespace eira::ui
