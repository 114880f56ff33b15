/*
 * Builds the rows of a form and ties their controls to the record it edits. A control that edits a
 * field is listed in bindings_, which refreshControls walks to show the record, while the
 * control's own signals carry the user's input back into it. Texts worked out by a callback, and
 * conditions that enable a control, are evaluated again when the form emits refreshed. A row goes
 * to the page given, or to the form's main layout when the page is null.
 */
#include "ui/FormWindow.h"

#include "data/FieldPicture.h"
#include "ui/EntryValidator.h"
#include "ui/Icons.h"
#include "ui/Lookup.h"
#include "ui/TypedValue.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSizePolicy>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <memory>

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

QSpinBox* FormWindow::addSpin(const QString& prompt, data::FieldRef field, const EntryOptions& options)
{
    const data::TableDef& table = context().data().catalogue().table(field.table);
    const Picture picture =
        options.picture.isEmpty() ? data::fieldPicture(table, field.field) : Picture(options.picture);
    // The picture sets the first bounds: three whole digits give 0 to 999, or -999 to 999 when
    // signed.
    double highest = std::pow(10.0, picture.wholeDigits()) - 1;
    double lowest = picture.isSigned() ? -highest : 0;
    if (const std::optional<EntryValidator::Range> held =
            EntryValidator::rangeOf(table.fields[size_t(field.field)])) {
        // The field's own range can only narrow these bounds, so the spin offers no number that
        // either the picture or the field rules out.
        highest = std::min(highest, held->highest);
        lowest = std::max(lowest, held->lowest);
    }
    auto* spin = new QSpinBox(this);
    spin->setRange(int(lowest), int(highest));
    spin->setAlignment(picture.alignment());
    // As wide as its highest value, as an entry is as wide as its picture.
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Qt shows its special text at the lowest value only: 0 is blank only where 0 is the lowest.
    if (picture.format(0).trimmed().isEmpty() && lowest == 0)
        spin->setSpecialValueText(QStringLiteral(" "));
    if (!options.tip.isEmpty())
        spin->setToolTip(options.tip);
    spin->setReadOnly(readOnly_);
    layoutOf(options.page)->addRow(prompt, spin);
    bindings_.push_back({spin, field, picture});
    // Each change of value reaches the record at once, whereas an entry waits until it is left.
    // refreshControls blocks the spin's signals, so showing the record writes nothing back.
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int value) { record().set(field, value); });
    return spin;
}

// Gives the first control bound to the field, in the order they were added, or null. A field shown
// in parts or by elements has several; controls() gives them all.
QWidget* FormWindow::control(data::FieldRef field) const
{
    for (const Binding& b : bindings_)
        if (b.field.table == field.table && b.field.field == field.field)
            return b.control;
    return nullptr;
}

std::vector<QWidget*> FormWindow::controls(data::FieldRef field) const
{
    std::vector<QWidget*> all;
    for (const Binding& b : bindings_)
        if (b.field.table == field.table && b.field.field == field.field)
            all.push_back(b.control);
    return all;
}

bool FormWindow::binds(const QWidget* control) const
{
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [control](const Binding& b) { return b.control == control; });
}

// The page must have a QFormLayout, as those from addPage do: layoutOf casts without checking.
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

void FormWindow::addRow(const QString& prompt, QLayout* row, QWidget* page)
{
    layoutOf(page)->addRow(prompt, row);
}

void FormWindow::addAbove(QWidget* widget)
{
    auto* box = static_cast<QBoxLayout*>(layout()); // the form's own, made with it
    // The count moves on with each widget, so later ones stand below earlier ones and all of them
    // above the form's body.
    box->insertWidget(aboveCount_++, widget);
}

QWidget* FormWindow::promptOf(QWidget* control)
{
    // The search goes outwards from the control, since it may lie on a page or an inner page with
    // rows of its own.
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
    // The label stays empty until the first refresh, which run() makes after the build hook. As
    // the connection's context, the label ends the connection when it is destroyed.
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
        // The width counts average characters, so columns keep their place while their texts are
        // short or blank.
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
    // The condition is asked at each refresh, not as the user types. A read-only form does not ask
    // it at all, and a lookup button without a list stays disabled whatever it says.
    connect(this, &FormWindow::refreshed, control, [this, control, when] {
        control->setEnabled(!readOnly_ && when(*this) && !control->property(kLookupWithoutList).toBool());
    });
}

void FormWindow::afterTyping(QLineEdit* entry, std::function<void(FormWindow&)> then)
{
    // Shared by the two handlers below, which outlive this call.
    auto typed = std::make_shared<bool>(false);
    // Qt emits textEdited for the user's typing only, so a text set by a refresh does not count.
    connect(entry, &QLineEdit::textEdited, this, [typed] { *typed = true; });
    // A text refused as it was left is no value yet: what it suggests waits until it is mended.
    connect(entry, &QLineEdit::editingFinished, this, [this, entry, typed, then = std::move(then)] {
        // Returning here leaves the flag set for a refused text, so the callback still runs once
        // the text is accepted.
        if (!*typed || isRefused(entry))
            return;
        *typed = false;
        // The flag is cleared before the call: if the callback opens a window and the entry loses
        // focus again, it does not run twice.
        then(*this);
    });
}

std::vector<QLineEdit*> FormWindow::addArrayEntries(const ArrayEntries& entries)
{
    std::vector<QLineEdit*> made;
    // Elements count from 1, so a count of 3 binds elements 1, 2 and 3.
    for (int i = 1; i <= entries.count; ++i) {
        EntryOptions options = entries.each;
        options.element = i;
        // A tip without the marker is left alone, as QString::arg would log a warning for it.
        if (options.tip.contains(QLatin1String("%1")))
            options.tip = options.tip.arg(i);
        // The first entry makes the row with its prompt; the others join it there without one.
        QLineEdit* e = made.empty() ? addEntry(entries.prompt, entries.field, options)
                                    : addEntryBeside(made.back(), QString(), entries.field, options);
        // Connected after the handler newEntry made, so the record already holds the new value
        // when the whole form is shown again.
        if (entries.refreshesForm)
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                if (!isRefused(e))
                    refreshControls();
            });
        made.push_back(e);
    }
    return made;
}

// The page may not be null. Unmarking gives it the form's own window colour and takes the icon off
// its tab; a page that is in no tabs changes only its ground.
void FormWindow::markPage(QWidget* page, bool marked, const QColor& ground)
{
    page->setProperty("eiraMarked", marked);
    page->setAutoFillBackground(marked);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, marked ? ground : palette().color(QPalette::Window));
    page->setPalette(p);
    if (QTabWidget* t = tabsHolding(page))
        t->setTabIcon(t->indexOf(page), marked ? Icons::get(u"pointyellow") : QIcon());
}

} // namespace eira::ui
