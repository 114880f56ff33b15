/*
 * Builds a row of filter controls over bound values and tells its listeners through changed() when
 * a value has been taken. A control's handler stores the value through its Binding and then calls
 * accepted(), which shows the fields again from their bindings before it emits. Fields that carry
 * a value are registered in shown_ with a way to show the value, a way to read it and the value
 * last shown, which is how a change made outside the bar is noticed. The overloads for a
 * SharedValue add the plain field and then call follow(), which works on the field registered
 * last, so nothing may be registered between the two. The filter functions at the end wrap the
 * same calls in closures, to be run once the bar and its list exist.
 */
#include "ui/FilterBar.h"

#include "ui/BoundControls.h"

#include "ui/Choose.h"
#include "ui/EnterAccepts.h"

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "ui/Context.h"
#include "ui/Entries.h"
#include "ui/EntryValidator.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"
#include "ui/Picture.h"
#include "ui/TypedValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

namespace eira::ui {

namespace {

void narrow(QLineEdit* entry, int maxLength, int widthChars)
{
    // The limit is set before the width because keepWideEnough() reads it back from the entry. A
    // maxLength of 0 leaves the entry's own limit alone. With widthChars 4 and maxLength 10 the
    // entry gets room for 10 characters; with maxLength 60 it may reach 60 but is kept to at least
    // 40 (kWidestEntry).
    if (maxLength > 0)
        entry->setMaxLength(maxLength);
    // As wide as its longest value, never cut by the bar's company; no wider than asked.
    if (widthChars > 0)
        fitToCharacters(entry, std::max(widthChars, maxLength));
    else if (maxLength > 0)
        keepWideEnough(entry);
}

// The lookup's "...": the list opens on `code`, and a code chosen there becomes the value. Whether one was
// chosen.
QCoro::Task<bool> chooseCode(QPointer<FilterBar> bar, std::shared_ptr<Context> context,
                             Binding<QString> value, FilterBar::LookupOptions options, QString code)
{
    data::Record prime(context->data().file(options.table).table());
    const QVariantList within = options.within ? options.within() : QVariantList();
    // The values the list is confined to fill the leading components of the key, in order: two
    // values set components 0 and 1. Without a `within` function the record carries the code
    // alone.
    for (qsizetype i = 0; i < within.size(); ++i)
        prime.setKeyComponent(options.key, int(i), within[i]);
    prime.set(options.code, code);
    const Callee list = options.list;
    const std::optional<data::Record> chosen = co_await choose(context, list, prime);
    // The bar may have been destroyed while the list was open. The QPointer is null then, and
    // nothing is stored.
    if (!bar)
        co_return false;
    // Only the value is stored here; showing it and emitting changed() is left to the caller,
    // which has to call accepted() itself.
    if (chosen)
        value.store(chosen->text(options.code));
    co_return chosen.has_value();
}

// What a lookup's entry shows of a code, and what it keeps of a typed one.
QString shownCode(const FilterBar::LookupOptions& options, const QString& code)
{
    return options.justified ? options.justified->shown(code) : code;
}

QString keptCode(const FilterBar::LookupOptions& options, const QString& typed)
{
    // A text that cannot be put in the justified form is kept as it was typed, so the user's text
    // is not lost.
    return options.justified ? options.justified->stored(typed).value_or(typed) : typed;
}

// What a field of the bar shows, as it stands now: compared with what it showed last.
template <class T> std::function<QVariant()> loader(const Binding<T>& value)
{
    // Wrapping the value in a QVariant lets fields of different types stand in one list and be
    // compared in the same way. Only the load function is captured.
    return [load = value.load] { return QVariant::fromValue(load()); };
}

// The record of a code: as its records keep it (right-justified), else as it stands.
std::optional<data::Record> findCode(Context& context, const FilterBar::LookupOptions& options,
                                     const QString& code)
{
    data::FileManager& file = context.data().file(options.table);
    // The code comes after the `within` values, so the key's components must have that same order:
    // the confining fields first, then the code.
    const auto keyOf = [&options](const QString& c) {
        QVariantList values = options.within ? options.within() : QVariantList();
        values << c;
        return values;
    };
    // The justified form is tried first, and a miss falls through to the code as it stands, so a
    // record that keeps its code unjustified is found as well.
    if (options.justified)
        if (const std::optional<QString> kept = options.justified->stored(code))
            if (std::optional<data::Record> found = file.find(options.key, keyOf(*kept)))
                return found;
    return code.isEmpty() ? std::nullopt : file.find(options.key, keyOf(code));
}

// Whether a typed code that no record has is taken as it stands rather than chosen from the list.
bool takenAsTyped(const FilterBar::LookupOptions& options, const QString& typed)
{
    // With unknownOpensList set and partialBelow 3, "12" is taken as it stands, while "123" opens
    // the list. Blanks around the code do not count towards its length, and an empty text is
    // taken, which is how the user clears the filter.
    const QString code = typed.trimmed();
    return code.isEmpty() || !options.unknownOpensList || code.size() < options.partialBelow;
}

} // namespace

FilterBar::FilterBar(std::shared_ptr<Context> context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), row_(new QHBoxLayout(this))
{
    // A bar stands in its window's layout as a row of it would, without a margin of its own.
    row_->setContentsMargins(0, 0, 0, 0);
}

QToolButton* FilterBar::addRowAction(QStringView icon, const QString& tip, BrowseWindow* list,
                                     RowAction action)
{
    QToolButton* button = toolButton(QString(), tip);
    button->setIcon(Icons::get(icon));
    // The button acts on the list's row and holds no value, so it is not registered in shown_.
    bindRowAction(list, button, std::move(action));
    return button;
}

QLabel* FilterBar::addLabel(const QString& text)
{
    auto* label = new QLabel(text, this);
    row_->addWidget(label);
    return label;
}

void FilterBar::addWidget(QWidget* widget, int stretch)
{
    row_->addWidget(widget, stretch);
}

void FilterBar::addStretch(int stretch)
{
    row_->addStretch(stretch);
}

QToolButton* FilterBar::toolButton(const QString& text, const QString& tip)
{
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(tip);
    row_->addWidget(button);
    return button;
}

void FilterBar::accepted()
{
    // Shown before the signal goes out, so that a listener finds the controls in step with their
    // values and changedElsewhere() already reset. Storing has to come before this call, or the
    // old value would be put back in the control.
    showValues();
    emit changed();
}

void FilterBar::showValues()
{
    // Cleared before the fields are shown, so a change signalled while they are being shown is
    // still remembered.
    changedElsewhere_ = false;
    for (Shown& field : shown_) {
        field.show();
        field.at = field.value();
    }
}

bool FilterBar::changedElsewhere() const
{
    // The flag catches what the comparison cannot: a shared value that goes from "A" to "B" and
    // back to "A" equals what was last shown, but its signal has fired. The comparison in turn
    // catches bound values that have no signal.
    return changedElsewhere_ || std::any_of(shown_.begin(), shown_.end(),
                                            [](const Shown& field) { return field.value() != field.at; });
}

bool FilterBar::applyChangedElsewhere()
{
    if (!changedElsewhere())
        return false;
    // accepted() resets both the flag and the remembered values, so asking again straight away
    // gives false unless something has changed in the meantime.
    accepted();
    return true;
}

void FilterBar::keepShown(std::function<void()> show, std::function<QVariant()> value)
{
    // Read before `value` is moved into the list, since the moved-from function could no longer be
    // called. The current value is noted as already shown, so a field that needs its first text
    // must set it itself; nothing is shown here.
    QVariant at = value();
    shown_.push_back({std::move(show), std::move(value), std::move(at)});
}

QLineEdit* FilterBar::addEntry(const QString& label, const TextOptions& options)
{
    if (!label.isEmpty())
        addLabel(label);
    auto* entry = new QLineEdit(this);
    narrow(entry, options.maxLength, options.widthChars);
    entry->setToolTip(options.tip);
    entry->setObjectName(options.name);
    QString refusedKey;
    if (!options.pattern.isEmpty()) {
        auto* validator = new QRegularExpressionValidator(QRegularExpression(options.pattern), entry);
        entry->setValidator(validator);
        // Most patterns are a number's digits: the note says so.
        QString letter = QStringLiteral("x"), digit = QStringLiteral("1");
        // validate() takes its text and position by reference to non-const, hence the named
        // variables. The pattern "[0-9]{0,4}" finds "x" invalid and "1" not, so it gets the digits
        // note; a pattern that lets "x" through leaves the text empty, and tellRefusedKeys() falls
        // back on its general wording.
        int at = 0;
        if (validator->validate(letter, at) == QValidator::Invalid &&
            validator->validate(digit, at) != QValidator::Invalid)
            refusedKey = QString::fromUtf8(kDigitsOnlyNote);
    }
    tellRefusedKeys(entry, refusedKey);
    leaveBeforeOtherControls(entry);
    row_->addWidget(entry);
    // Entries that do not go through takeWhenLeft(), such as the year and the lookup, need the
    // property from here, or Enter in them would also press the window's default button.
    entry->setProperty(kEnterAcceptsEntry, true);
    return entry;
}

QLineEdit* FilterBar::addText(const QString& label, Binding<QString> value, TextOptions options)
{
    QLineEdit* entry = addEntry(label, options);
    entry->setText(value.load());
    if (!options.enabled)
        entry->setEnabled(false);
    // Enter stores and accepts even an unchanged text, while leaving the entry does so only when
    // the text differs from the value.
    takeWhenLeft(entry, value, [this] { accepted(); });
    keepShown([entry, value] { entry->setText(value.load()); }, loader(value));
    return entry;
}

QLineEdit* FilterBar::addYear(const QString& label, Binding<QString> value, YearOptions options)
{
    QLineEdit* entry = addEntry(label, {.maxLength = 4,
                                        .widthChars = options.widthChars,
                                        .tip = options.tip,
                                        .name = options.name,
                                        .pattern = QStringLiteral("[0-9]{0,4}")});
    entry->setText(value.load().trimmed());
    if (!options.enabled)
        entry->setEnabled(false);
    watchLeaving(entry);
    // Enter takes the year even when it is the same (the user asks for the lists again); leaving takes only
    // a year the value does not hold already. Enter leaves the entry as well: what it took is not taken
    // again.
    const auto take = [this, entry, value](bool always) {
        // An empty text is a valid answer and is stored as such; "1998" is taken; "19" is refused
        // and the value stays as it was. The stored value is trimmed in the comparison below, so a
        // value of blanks equals an empty entry and leaving it takes nothing.
        const QString typed = entry->text().trimmed();
        if (!typed.isEmpty() && typed.size() != 4) {
            refuseTyped(entry, QStringLiteral("%1 er intet gyldig år.|Skriv året med fire sifre, eller la "
                                              "feltet stå tomt.")
                                   .arg(typed));
            return;
        }
        // The mark has to go before accepted(), because the show function registered below leaves
        // a refused entry's text alone.
        clearRefused(entry);
        if (always || typed != value.load().trimmed()) {
            value.store(typed);
            accepted();
        }
    };
    connect(entry, &QLineEdit::returnPressed, this, [take, entry] {
        take(true);
        // QLineEdit emits editingFinished right after returnPressed. The text is noted after
        // take(), when accepted() may have rewritten it, so that the handler below recognises it.
        // A year refused on Enter is noted as well and is not refused a second time.
        entry->setProperty("eiraTakenByEnter", entry->text());
    });
    connect(entry, &QLineEdit::editingFinished, this, [take, entry] {
        const QVariant byEnter = entry->property("eiraTakenByEnter");
        // The note serves for one editingFinished only. When the user later leaves the entry with
        // the same text, it is judged afresh.
        entry->setProperty("eiraTakenByEnter", QVariant());
        if (!byEnter.isValid() || byEnter.toString() != entry->text())
            take(false);
    });
    // A refused year stays on screen for correction until it is mended or given up.
    keepShown(
        [entry, value] {
            if (!isRefused(entry))
                entry->setText(value.load().trimmed());
        },
        loader(value));
    return entry;
}

QComboBox* FilterBar::addChoice(const QString& label, QStringList choices, Binding<QString> value,
                                ChoiceOptions options)
{
    if (!label.isEmpty())
        addLabel(label);
    auto* box = new BoundChoice(std::move(choices), value, this,
                                {.allFirst = options.allFirst,
                                 .blankIsAll = options.blankIsAll,
                                 .offersUnlisted = options.offersUnlisted,
                                 .proposesFirst = options.proposesFirst,
                                 .everyChange = options.everyChange,
                                 .typedLength = options.typedLength,
                                 .tip = options.tip});
    if (!options.name.isEmpty())
        box->setObjectName(options.name);
    // The box starts on its first entry whatever the value is, and the blocked signals keep this
    // from counting as a choice. keepShown() still notes the real value, so the difference is not
    // taken for a change made elsewhere; the next showValues() asks the box to show the value
    // again.
    if (!options.showInitially) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(0);
    }
    row_->addWidget(box);
    connect(box, &BoundChoice::accepted, this, [this] { accepted(); });
    keepShown([box] { box->showValue(); }, loader(value));
    return box;
}

QLabel* FilterBar::addDate(const QString& label, Binding<qint32> value, DateOptions options)
{
    if (!label.isEmpty())
        addLabel(label);
    auto* date = new QLabel(this);
    row_->addWidget(date);
    // A label cannot be typed in, so the date changes only through these buttons or from outside
    // the bar. No entry is passed, so "today" has nothing to give the focus to.
    addDateButtons(value, options);
    const auto show = [date, value] {
        date->setText(Picture(pictures::date).format(value.load()).trimmed());
    };
    show();
    keepShown(show, loader(value));
    return date;
}

PictureEntry* FilterBar::addDateEntry(const QString& label, Binding<qint32> value, DateOptions options)
{
    if (!label.isEmpty())
        addLabel(label);
    // The entry works through a pair of functions, one that reads the value and one that takes
    // what was typed. The typed value arrives as a variant and is narrowed to the 32-bit day
    // number that the binding holds.
    auto* date = new PictureEntry(options.picture.isEmpty() ? pictures::longDate : options.picture,
                                  {[value] { return QVariant(value.load()); },
                                   [this, value](const QVariant& typed) {
                                       value.store(qint32(typed.toLongLong()));
                                       accepted();
                                   }},
                                  this);
    row_->addWidget(date);
    addDateButtons(value, options, date);
    keepShown([date] { date->showValue(); }, loader(value));
    return date;
}

void FilterBar::addDateButtons(const Binding<qint32>& value, const DateOptions& options, QWidget* entry)
{
    QToolButton* today = toolButton(QString(), options.todayTip);
    today->setIcon(Icons::get(u"IVARE.ICO"));
    QToolButton* calendar = toolButton(QStringLiteral("..."), options.calendarTip);
    // Null when the caller gave no entry or does not want the focus moved, and null again if the
    // entry is destroyed before the button is pressed.
    const QPointer<QWidget> focus(options.todayFocusesEntry ? entry : nullptr);
    connect(today, &QToolButton::clicked, this, [this, value, focus] {
        // The day is worked out at the press, not when the bar is built, so a window left open
        // past midnight still gives the right date.
        value.store(platform::todayDayNumber());
        accepted();
        if (focus)
            focus->setFocus();
    });
    connect(calendar, &QToolButton::clicked, this, [this, value] {
        // Closed without a choice, the date stays as it was.
        const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
            QStringLiteral("Velg en dato"), platform::dateOfDayNumber(value.load()));
        if (!chosen)
            return;
        value.store(platform::dayNumber(*chosen));
        accepted();
    });
    // The tip doubles as the switch: without one there is no clear button, and the bar offers no
    // way of its own to set the day number back to 0.
    if (!options.clearTip.isEmpty()) {
        QToolButton* clear = toolButton(QString(), options.clearTip);
        clear->setIcon(Icons::get(u"RedCross.ico"));
        connect(clear, &QToolButton::clicked, this, [this, value] {
            value.store(0);
            accepted();
        });
    }
}

QCheckBox* FilterBar::addCheck(const QString& text, Binding<bool> value, CheckOptions options)
{
    auto* box = new BoundCheck(text, value, this, options.tip);
    row_->addWidget(box);
    // Without `refreshes` the box's acceptance is not passed on, so a click emits no changed(). If
    // the bound value has changed by then, changedElsewhere() reports it, and
    // applyChangedElsewhere() can pick it up later.
    if (options.refreshes)
        connect(box, &BoundCheck::accepted, this, [this] { accepted(); });
    keepShown([box] { box->showValue(); }, loader(value));
    return box;
}

QLineEdit* FilterBar::addLookup(const QString& label, Binding<QString> value, LookupOptions options)
{
    const std::optional<RightJustified>& justified = options.justified;
    // A right-justified code is limited by the width it is shown in, and options.maxLength is then
    // not used.
    QLineEdit* entry = addEntry(label, {.maxLength = justified ? justified->shownWidth() : options.maxLength,
                                        .widthChars = options.widthChars,
                                        .tip = options.tip,
                                        .name = options.entryName});
    // The validator can be set after addEntry() because the note about refused keys looks it up
    // when a key is refused, not when the entry is made.
    if (justified)
        entry->setValidator(justified->validator(entry));
    QToolButton* more = toolButton(QStringLiteral("..."), options.listTip);
    more->setEnabled(options.list.available());
    auto* name = new QLabel(this);
    name->setObjectName(options.nameName);
    // The name asks for its room but needs none: a long name found after the window opened is cut where its
    // row ends, whole in its tip, where it would otherwise widen the row past its window and push the entries
    // after it over their neighbours.
    name->setMinimumWidth(std::max(1, name->minimumSizeHint().width()));
    row_->addWidget(name, 1);
    const auto show = [context = context_, entry, name, value, options] {
        entry->setText(shownCode(options, value.load()));
        // The name is looked up again at every showing, so it follows the code however that was
        // changed. A code without a record leaves the name blank.
        const std::optional<data::Record> found = findCode(*context, options, value.load());
        name->setText(found ? found->text(options.name) : QString());
        name->setToolTip(name->text());
    };
    show();
    keepShown(show, loader(value));

    const auto take = [this, entry, value, options](bool leaving) {
        const QString typed = entry->text();
        // Its list, opened on a code that no record has, decides; Enter has left the entry as well.
        if (entry->property("eiraChoosing").toBool())
            return;
        // The comparison is with the code as shown, since that is the form the entry holds; the
        // stored form may be justified and differ from it. Enter skips this test, so an unchanged
        // code is taken again.
        if (leaving && typed == shownCode(options, value.load()))
            return;
        if (const std::optional<data::Record> found = findCode(*context_, options, typed)) {
            // The record's own code is stored, not the typed text, so a code found in its
            // justified form is kept just as the record has it.
            value.store(found->text(options.code));
        } else if (takenAsTyped(options, typed)) {
            value.store(keptCode(options, typed));
        } else {
            // The coroutine gets what it needs as parameters, which are copied into its frame.
            // Captures would live in the temporary lambda, which is gone once the list has
            // suspended the coroutine. The returned task may be dropped: QCoro tasks start at once
            // and run on without it.
            [](QPointer<FilterBar> bar, QPointer<QLineEdit> entry, std::shared_ptr<Context> context,
               Binding<QString> value, LookupOptions options, QString code) -> QCoro::Task<> {
                // Set before the list opens, because the opening can take the focus from the entry
                // and so make it emit editingFinished while the choice is still pending.
                entry->setProperty("eiraChoosing", true);
                const bool chosen = co_await chooseCode(bar, context, value, options, code);
                if (!bar)
                    co_return;
                if (entry)
                    entry->setProperty("eiraChoosing", false);
                // Closed without a choice, the code stays as typed and is the filter: the list shows what the
                // entry shows (nothing, for a code no record has), and leaving the entry again takes nothing
                // new, where a filter left as it was would open the list again at every leaving.
                if (!chosen)
                    value.store(code);
                bar->accepted();
                // The focus goes back so that the user can correct the code. Leaving the entry
                // untouched then takes nothing, since its text equals the code just stored.
                if (!chosen && entry)
                    entry->setFocus();
            }(this, entry, context_, value, options, keptCode(options, typed));
            // accepted() is left to the coroutine, which calls it when the list is closed; until
            // then the value is still the old one.
            return;
        }
        accepted();
    };
    // Enter leaves the entry as well: what it took is not taken again (a code no record has would open its
    // list a second time).
    connect(entry, &QLineEdit::returnPressed, this, [take, entry] {
        // Noted before take(), unlike in addYear(), because take() may open the list and the entry
        // may lose the focus during the call. If accepted() rewrites the text, the note no longer
        // matches, but take(true) then finds the text equal to the shown code and stops.
        entry->setProperty("eiraTakenByEnter", entry->text());
        take(false);
    });
    connect(entry, &QLineEdit::editingFinished, this, [take, entry] {
        const QVariant byEnter = entry->property("eiraTakenByEnter");
        entry->setProperty("eiraTakenByEnter", QVariant());
        if (!byEnter.isValid() || byEnter.toString() != entry->text())
            take(true);
    });
    connect(more, &QToolButton::clicked, this, [this, entry, value, options] {
        // Pressing this button first makes a changed entry take its text (see
        // leaveBeforeOtherControls). If that opened the list for an unknown code, the click that
        // follows must not open a second one.
        if (entry->property("eiraChoosing").toBool())
            return;
        [](QPointer<FilterBar> bar, std::shared_ptr<Context> context, Binding<QString> value,
           LookupOptions options) -> QCoro::Task<> {
            const QString code = value.load();
            co_await chooseCode(bar, context, value, options, code);
            // Called whether or not a code was chosen. After a closed list the value is as it was,
            // but the fields are shown again and changed() is emitted all the same.
            if (bar)
                bar->accepted();
        }(this, context_, value, options);
    });
    return entry;
}

void FilterBar::follow(ValueSignal* signal)
{
    if (signal) {
        // shown_.back() is the field added just before, so follow() must come directly after the
        // add call. A signal updates the control at once but emits no changed(); that waits for
        // applyChangedElsewhere(). When the bar's own store sets off the signal, the accepted()
        // that follows clears the flag again.
        connect(signal, &ValueSignal::changed, this, shown_.back().show);
        connect(signal, &ValueSignal::changed, this, [this] { changedElsewhere_ = true; });
    }
}

QLineEdit* FilterBar::addText(const SharedValue<QString>& value, TextOptions options)
{
    // A length of 0 means that the caller set none, and the shared value's own width becomes the
    // limit. A length given by the caller wins.
    if (options.maxLength == 0)
        options.maxLength = value.width;
    QLineEdit* entry = addText(value.label, value.value, std::move(options));
    follow(value.signal);
    return entry;
}

QLineEdit* FilterBar::addYear(const SharedValue<QString>& value, YearOptions options)
{
    QLineEdit* entry = addYear(value.label, value.value, std::move(options));
    follow(value.signal);
    return entry;
}

QComboBox* FilterBar::addChoice(const SharedValue<QString>& value, QStringList choices, ChoiceOptions options)
{
    QComboBox* box = addChoice(value.label, std::move(choices), value.value, std::move(options));
    follow(value.signal);
    return box;
}

QLabel* FilterBar::addDate(const SharedValue<qint32>& value, DateOptions options)
{
    QLabel* date = addDate(value.label, value.value, std::move(options));
    follow(value.signal);
    return date;
}

PictureEntry* FilterBar::addDateEntry(const SharedValue<qint32>& value, DateOptions options)
{
    PictureEntry* date = addDateEntry(value.label, value.value, std::move(options));
    follow(value.signal);
    return date;
}

QCheckBox* FilterBar::addCheck(const SharedValue<bool>& value, CheckOptions options)
{
    QCheckBox* box = addCheck(value.label, value.value, std::move(options));
    follow(value.signal);
    return box;
}

QLineEdit* FilterBar::addLookup(const SharedValue<QString>& value, LookupOptions options)
{
    if (options.maxLength == 0)
        options.maxLength = value.width;
    QLineEdit* entry = addLookup(value.label, value.value, std::move(options));
    follow(value.signal);
    return entry;
}

FilterField filterText(const QString& label, Binding<QString> value, FilterBar::TextOptions options)
{
    // The arguments are captured by copy, since the closure runs after this function has returned.
    // It can be run for more than one bar, each getting its own control over the same binding.
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addText(label, value, options); }};
}

FilterField filterYear(const QString& label, Binding<QString> value, FilterBar::YearOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addYear(label, value, options); }};
}

FilterField filterLookup(const QString& label, Binding<QString> value, FilterBar::LookupOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addLookup(label, value, options); }};
}

FilterField filterCheck(const QString& text, Binding<bool> value, FilterBar::CheckOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addCheck(text, value, options); }};
}

FilterField filterChoice(const QString& label, QStringList choices, Binding<QString> value,
                         FilterBar::ChoiceOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addChoice(label, choices, value, options); }};
}

FilterField filterDate(const QString& label, Binding<qint32> value, FilterBar::DateOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addDate(label, value, options); }};
}

FilterField filterDateEntry(const QString& label, Binding<qint32> value, FilterBar::DateOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addDateEntry(label, value, options); }};
}

FilterField filterText(const SharedValue<QString>& value, FilterBar::TextOptions options)
{
    // The overload for shared values also follows the value's signal, so the source of that signal
    // must still exist when the closure is run.
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addText(value, options); }};
}

FilterField filterYear(const SharedValue<QString>& value, FilterBar::YearOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addYear(value, options); }};
}

FilterField filterLookup(const SharedValue<QString>& value, FilterBar::LookupOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addLookup(value, options); }};
}

FilterField filterCheck(const SharedValue<bool>& value, FilterBar::CheckOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addCheck(value, options); }};
}

FilterField filterChoice(const SharedValue<QString>& value, QStringList choices,
                         FilterBar::ChoiceOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addChoice(value, choices, options); }};
}

FilterField filterDate(const SharedValue<qint32>& value, FilterBar::DateOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addDate(value, options); }};
}

FilterField filterDateEntry(const SharedValue<qint32>& value, FilterBar::DateOptions options)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addDateEntry(value, options); }};
}

FilterField filterLabel(const QString& text)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addLabel(text); }};
}

FilterField filterRowAction(QStringView icon, const QString& tip, RowAction action)
{
    // A QStringView does not own its characters, so the icon's name is copied into a QString that
    // lives in the closure. The button acts on the list handed in with the bar, which is why this
    // closure uses its second argument.
    return {[icon = icon.toString(), tip, action](FilterBar& bar, BrowseWindow& list) {
        bar.addRowAction(icon, tip, &list, action);
    }};
}

FilterField filterStretch(int stretch)
{
    return {[=](FilterBar& bar, BrowseWindow&) { bar.addStretch(stretch); }};
}

} // namespace eira::ui
