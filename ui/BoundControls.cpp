/*
 * Ties a check box, a combo box and a line edit to values held elsewhere, reached through a
 * Binding's load() and store(). Values flow in through showValue(), which reads the binding and
 * updates the display. User input flows out through signal handlers that store first and emit
 * accepted() afterwards, so a listener that reads the binding meets the value after the store. The
 * SharedValue constructors delegate to the Binding ones, then also run showValue() on the shared
 * changed signal.
 */
#include "ui/BoundControls.h"

#include "ui/Entries.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace eira::ui {

BoundCheck::BoundCheck(const QString& text, Binding<bool> value, QWidget* parent, const QString& tip)
    : QCheckBox(text, parent), value_(std::move(value))
{
    setToolTip(tip);
    showValue();
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        value_.store(on);
        emit accepted(on);
    });
}

BoundCheck::BoundCheck(const SharedValue<bool>& shared, QWidget* parent, const QString& tip)
    : BoundCheck(shared.label, shared.value, parent, tip)
{
    connect(shared.signal, &ValueSignal::changed, this, &BoundCheck::showValue);
}

void BoundCheck::showValue()
{
    // Without the blocker, setChecked() would raise toggled, and a value merely shown would be
    // stored and told as the user's.
    const QSignalBlocker quiet(this);
    setChecked(value_.load());
}

namespace {

const QString& all()
{
    static const QString text = QStringLiteral("Alle");
    return text;
}

} // namespace

BoundChoice::BoundChoice(QStringList choices, Binding<QString> value, QWidget* parent, Options options)
    : QComboBox(parent), value_(std::move(value)), options_(std::move(options))
{
    if (options_.allFirst && !choices.contains(all()))
        choices.prepend(all());
    addItems(choices);
    setToolTip(options_.tip);
    if (options_.typedLength > 0) {
        setEditable(true);
        // By default Qt adds a text confirmed with Enter to the list; typed texts must not become
        // choices.
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setMaxLength(options_.typedLength);
        tellRefusedKeys(lineEdit());
        takeWhenLeft(lineEdit(), value_, [this] { emit accepted(currentText()); });
    }
    showValue();
    // activated also comes when the user picks the entry already shown, so accepted() may repeat
    // an unchanged value; currentTextChanged needs a different text.
    if (options_.everyChange)
        connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) {
            value_.store(text);
            emit accepted(text);
        });
    else
        connect(this, &QComboBox::activated, this, [this] {
            value_.store(currentText());
            emit accepted(currentText());
        });
}

BoundChoice::BoundChoice(QStringList choices, const SharedValue<QString>& shared, QWidget* parent,
                         Options options)
    : BoundChoice(std::move(choices), shared.value, parent, std::move(options))
{
    connect(shared.signal, &ValueSignal::changed, this, &BoundChoice::showValue);
}

void BoundChoice::showValue()
{
    const QString v = value_.load();
    const QString shown = options_.blankIsAll && v.isEmpty() ? all() : v;
    int at = findText(shown);
    // Once added, the value has an index, so with offersUnlisted set the first choice is not
    // proposed.
    if (at < 0 && options_.offersUnlisted) {
        addItem(shown);
        at = count() - 1;
    }
    // Shown again while its proposal is being told, it proposes no second time, whatever the value made of
    // it.
    const bool proposed = at < 0 && options_.proposesFirst && count() > 0 && !proposing_;
    // With choices A and B and a bound C, findText() gives -1; the index becomes 0, and A is
    // shown, stored and told.
    if (proposed)
        at = 0;
    {
        // Under everyChange, clearing the index to -1 would otherwise store a blank over the
        // unlisted value.
        const QSignalBlocker quiet(this);
        setCurrentIndex(at);
        // A text typed into a combination box is its value, whether a choice or not.
        if (at < 0 && isEditable())
            setEditText(shown);
    }
    if (proposed) {
        proposing_ = true;
        value_.store(currentText());
        emit accepted(currentText());
        proposing_ = false;
    }
}

BoundText::BoundText(Binding<QString> value, QWidget* parent, Options options)
    : QLineEdit(parent), value_(std::move(value))
{
    if (options.maxLength > 0)
        setMaxLength(options.maxLength);
    if (options.digitsOnly)
        acceptDigitsOnly(this);
    else
        tellRefusedKeys(this);
    // An average character of 7 pixels and widthChars 10 give at most 70 pixels, frame included.
    if (options.widthChars > 0)
        setMaximumWidth(fontMetrics().averageCharWidth() * options.widthChars);
    setToolTip(options.tip);
    showValue();
    // textEdited is not raised by setText(), so showValue() needs no signal blocker here.
    if (options.storeWhileTyping)
        connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
            storing_ = true;
            value_.store(typed);
            storing_ = false;
        });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // What the value makes of the text (blanks cut, say) decides whether it changed.
        const QString before = value_.load();
        storing_ = true;
        value_.store(text());
        storing_ = false;
        if (value_.load() != before)
            emit accepted(text());
    });
}

BoundText::BoundText(const SharedValue<QString>& shared, QWidget* parent, Options options)
    : BoundText(shared.value, parent, std::move(options))
{
    connect(shared.signal, &ValueSignal::changed, this, [this] {
        // A change signalled during the entry's own store is passed over, as setText() would move
        // the cursor while the user types.
        if (!storing_)
            showValue();
    });
}

void BoundText::showValue()
{
    if (const QString v = value_.load(); text() != v)
        setText(v);
}

} // namespace eira::ui
