#include "ui/FormWindow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace eira::ui {

QLineEdit* FormWindow::addEntry(const QString& prompt, data::FieldRef field, const EntryOptions& options)
{
    QLineEdit* entry = newEntry(field, options.picture, options.element);
    layoutOf(options.page)->addRow(prompt, entry);
    if (!options.tip.isEmpty())
        entry->setToolTip(options.tip);
    return entry;
}

QLineEdit* FormWindow::addEntryBeside(QWidget* control, const QString& prompt, data::FieldRef field,
                                      const EntryOptions& options)
{
    QLineEdit* entry = newEntry(field, options.picture, options.element);
    if (!options.tip.isEmpty())
        entry->setToolTip(options.tip);
    if (!prompt.isEmpty())
        addBeside(control, new QLabel(prompt, this));
    addBeside(control, entry);
    return entry;
}

QWidget* FormWindow::control(data::FieldRef field) const
{
    for (const Binding& b : bindings_)
        if (b.field.table == field.table && b.field.field == field.field)
            return b.control;
    return nullptr;
}

bool FormWindow::binds(const QWidget* control) const
{
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [control](const Binding& b) { return b.control == control; });
}

void FormWindow::addRow(const QString& prompt, QWidget* widget, QWidget* page)
{
    layoutOf(page)->addRow(prompt, widget);
}

void FormWindow::addRow(QWidget* widget, QWidget* page)
{
    layoutOf(page)->addRow(widget);
}

void FormWindow::addRow(QLayout* row, QWidget* page)
{
    layoutOf(page)->addRow(row);
}

void FormWindow::addAbove(QWidget* widget)
{
    auto* box = static_cast<QBoxLayout*>(layout()); // the form's own, made with it
    box->insertWidget(aboveCount_++, widget);
}

QWidget* FormWindow::promptOf(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* rows = qobject_cast<QFormLayout*>(w->layout()))
            if (QWidget* label = rows->labelForField(control))
                return label;
    return main_->labelForField(control);
}

QLabel* FormWindow::addShown(QWidget* beside, std::function<QString(FormWindow&)> text)
{
    auto* label = new QLabel(this);
    addBeside(beside, label);
    const auto show = [this, label, text] { label->setText(text(*this)); };
    connect(this, &FormWindow::refreshed, label, show);
    // Beside a drop list it says what the chosen entry means, so it follows the choice at once, after the
    // list has put the choice into the record.
    if (auto* box = qobject_cast<QComboBox*>(beside))
        connect(box, &QComboBox::activated, label, show);
    return label;
}

QLabel* FormWindow::addShownRow(const QString& prompt, std::function<QString(FormWindow&)> text,
                                QWidget* page)
{
    auto* label = new QLabel(this);
    layoutOf(page)->addRow(prompt, label);
    connect(this, &FormWindow::refreshed, label, [this, label, text] { label->setText(text(*this)); });
    return label;
}

std::vector<QLabel*> FormWindow::addLabelRow(const QString& prompt, int count, QWidget* page, int width)
{
    auto* row = new QWidget(page ? page : this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    std::vector<QLabel*> labels;
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(row);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * width);
        h->addWidget(label);
        labels.push_back(label);
    }
    h->addStretch(1);
    layoutOf(page)->addRow(prompt, row);
    return labels;
}

void FormWindow::enableWhile(QWidget* control, std::function<bool(FormWindow&)> when)
{
    connect(this, &FormWindow::refreshed, control,
            [this, control, when] { control->setEnabled(!readOnly_ && when(*this)); });
}

} // namespace eira::ui
