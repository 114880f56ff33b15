#include "ui/ChoiceDelegate.h"

#include "data/Record.h"

#include <QComboBox>

namespace eira::ui {

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return data::Record::clipText(a.toString())
                   .compare(data::Record::clipText(b.toString()), Qt::CaseInsensitive) == 0;
    return a.toLongLong() == b.toLongLong() && a.toDouble() == b.toDouble();
}

bool isBlank(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString)
        return data::Record::clipText(v.toString()).isEmpty();
    return !v.isValid() || v.toDouble() == 0;
}

} // namespace

ChoiceDelegate::ChoiceDelegate(std::vector<Choice> choices, QObject* parent)
    : QStyledItemDelegate(parent), choices_(std::move(choices))
{}

int ChoiceDelegate::indexOf(const QVariant& value) const
{
    for (size_t i = 0; i < choices_.size(); ++i)
        if (sameValue(choices_[i].value, value))
            return int(i);
    return -1;
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    // A list of ten rows that scrolls, in every style: one that pops the whole list up over the cell
    // (Fusion, for a box that is not editable) ignores the count unless told so.
    box->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    box->setMaxVisibleItems(10);
    for (const Choice& c : choices_)
        box->addItem(c.text, c.value);
    // A choice made with the mouse or the arrow keys goes to the row at once.
    auto* self = const_cast<ChoiceDelegate*>(this);
    connect(box, &QComboBox::activated, self, [self, box] { emit self->commitData(box); });
    return box;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QVariant value = index.data(Qt::EditRole);
    int at = indexOf(value);
    if (at < 0 && !isBlank(value)) {
        box->insertItem(0, data::Record::clipText(value.toString()), value);
        at = 0;
    }
    // Exactly what the cell holds: a blank cell shows no choice, and stays blank unless one is made. A
    // value the row is to start from is primed into the row, where the user sees it.
    box->setCurrentIndex(at);
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    if (box->currentIndex() >= 0)
        model->setData(index, box->currentData(), Qt::EditRole);
}

} // namespace eira::ui
