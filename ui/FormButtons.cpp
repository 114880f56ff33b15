/*
 * Puts buttons beside a form's fields: "..." picks that fill the form's record from a list, and
 * buttons that run a step or an action. A click and a typed code both end in runPick, which opens
 * the list unconditionally for the first and only for an unknown code for the second. Field pairs
 * carry values both ways: from the form into the record the list opens on, and from the chosen
 * record back. Each click handler calls takeOverEntry first and stops when that fails.
 */
#include "ui/FormButtons.h"

#include "data/FileManager.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace eira::ui {

// All pairs prime the list and give the key values for the look-up, so their order matters; only
// those from takenFrom on are written back. With three pairs and takenFrom 2, three are primed and
// the third alone is taken. takenFrom may not exceed the number of pairs.
Pick keyedPick(Callee list, data::TableRef table, data::KeyRef key, const FieldPairs& fields,
               std::function<bool(const data::Record& own)> blank, const QString& tip, size_t takenFrom)
{
    return {.list = list,
            .table = table,
            .tip = tip,
            .prime = fields,
            .take = FieldPairs(fields.begin() + qsizetype(takenFrom), fields.end()),
            .check = key,
            .blank = std::move(blank)};
}

// The returned function holds its own copy of the pick and reads the form's record at each call. A
// blank code or one without a record gives an empty text. The pick must have its check key set.
std::function<QString(FormWindow&)> pickedText(const Pick& pick, data::FieldRef field)
{
    return [pick, field](FormWindow& form) {
        const data::Record& own = form.record();
        if (pick.blank && pick.blank(own))
            return QString();
        QVariantList values;
        for (const auto& [mine, theirs] : pick.prime)
            values << own.value(mine);
        const std::optional<data::Record> found =
            form.context().data().file(pick.table).find(*pick.check, values);
        return found ? found->text(field) : QString();
    };
}

QToolButton* FormWindow::addPick(QWidget* beside, Pick pick)
{
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setToolTip(pick.tip);
    // anyMode keeps the button usable in a read-only form, but a list that is not available
    // disables it in either case.
    button->setEnabled((pick.anyMode || !readOnly_) && pick.list.available());
    addBeside(beside, button);
    // The pick is moved from here on, so its tip and list are read above. Both handlers and a
    // running runPick share this one copy.
    auto shared = std::make_shared<const Pick>(std::move(pick));
    const QPointer<QWidget> entry(beside);
    connect(button, &QToolButton::clicked, this, [this, shared, entry] {
        if (!takeOverEntry())
            return;
        if (shared->before && !shared->before(*this))
            return;
        runPick(shared, entry, true);
    });
    // A code the user typed is looked up once he leaves it, also where the form shows it anew as it takes
    // it (a number, a right-justified key).
    if (auto* line = qobject_cast<QLineEdit*>(beside); line && (shared->check || shared->found)) {
        afterTyping(line, [this, shared, entry](FormWindow&) {
            if (shared->list.available())
                runPick(shared, entry, false);
        });
    }
    return button;
}

QCoro::Task<> FormWindow::runPick(std::shared_ptr<const Pick> pick, QPointer<QWidget> entry, bool always)
{
    if (readOnly_ && !pick->anyMode)
        co_return;
    // The form may be destroyed while the list is open: self tells of that after the wait, and
    // keep holds the context meanwhile.
    QPointer<FormWindow> self(this);
    auto keep = contextPointer();
    if (!always) {
        const data::Record& own = record();
        QVariantList values;
        for (const auto& [ours, theirs] : pick->prime)
            values << own.value(ours);
        // The pick's own test goes before the key look-up, so check is needed only where found is
        // not set.
        const bool found = pick->found ? pick->found(*this)
                                       : bool(keep->data().file(pick->table).find(*pick->check, values));
        if ((pick->blank && pick->blank(own)) || found) {
            refreshControls();
            co_return;
        }
    }
    // The list opening blocks the form and takes the focus from the entry, which accepts it once more:
    // that must not open a second list.
    if (lookingUp_)
        co_return;
    lookingUp_ = true;
    data::Record primed = keep->record(pick->table);
    primed.clear();
    for (const auto& [ours, theirs] : pick->prime)
        primed.set(theirs, record().value(ours));
    // Runs after the pairs, so it can replace what they set.
    if (pick->primeWith)
        pick->primeWith(primed, record());
    // The focus comes back to whatever had it as the list opened: the entry, not "...".
    if (entry)
        entry->setFocus(Qt::OtherFocusReason);
    const Callee list = pick->list;
    const std::optional<data::Record> chosen = co_await choose(keep, list, primed);
    if (!self)
        co_return;
    lookingUp_ = false;
    if (chosen) {
        // takeNotFound replaces the usual taking only for a typed code; a click on the button
        // always copies the pairs.
        if (!always && pick->takeNotFound) {
            pick->takeNotFound(record(), *chosen);
        } else {
            for (const auto& [ours, theirs] : pick->take)
                record().set(ours, chosen->value(theirs));
            if (pick->takeWith)
                pick->takeWith(record(), *chosen);
        }
        keep->data().file(spec_.table).madeUnder(record(), *chosen);
    }
    // Called after a cancelled list too, and before the controls are refreshed.
    if (pick->afterList)
        pick->afterList(*this);
    refreshControls();
    if (!chosen && entry)
        entry->setFocus();
}

QAbstractButton* FormWindow::newButton(const ButtonLook& look)
{
    QAbstractButton* button = nullptr;
    if (look.push) {
        button = new QPushButton(look.text, this);
    } else {
        auto* tool = new QToolButton(this);
        tool->setText(look.text);
        // A tool button shows only its icon by default, which would hide the text.
        if (!look.text.isEmpty() && !look.icon.isEmpty())
            tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button = tool;
    }
    if (!look.icon.isEmpty())
        button->setIcon(Icons::get(look.icon));
    button->setToolTip(look.tip);
    button->setObjectName(look.name);
    return button;
}

QAbstractButton* FormWindow::addCompute(QWidget* beside, const ButtonLook& look,
                                        std::function<void(data::Record&)> step)
{
    QAbstractButton* button = newButton(look);
    button->setEnabled(!readOnly_);
    addBeside(beside, button);
    connect(button, &QAbstractButton::clicked, this, [this, step] {
        if (!takeOverEntry())
            return;
        step(record());
        refreshControls();
    });
    return button;
}

// Unlike addCompute, this leaves the button enabled in a read-only form and does not refresh the
// controls after the action.
QAbstractButton* FormWindow::addButton(QWidget* beside, const ButtonLook& look, std::function<void()> action)
{
    QAbstractButton* button = newButton(look);
    addBeside(beside, button);
    connect(button, &QAbstractButton::clicked, this, [this, action] {
        if (takeOverEntry())
            action();
    });
    return button;
}

} // namespace eira::ui
