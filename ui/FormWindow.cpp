#include "ui/FormWindow.h"

#include "ui/Choose.h"

#include "data/DataLayer.h"
#include "data/ErrorManager.h"
#include "data/FieldPicture.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RelationManager.h"
#include "data/RowSet.h"
#include "data/RowVersion.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "ui/BrowseWindow.h"
#include "ui/Entries.h"
#include "ui/EntryValidator.h"
#include "ui/FormEnvironment.h"
#include "ui/Icons.h"
#include "ui/RefusedWrite.h"
#include "ui/Tabs.h"
#include "ui/TypedValue.h"
#include "ui/WindowBody.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace eira::ui {

namespace {

// Of an entry of the form's: the user has typed in it since it was last left.
constexpr char kTyped[] = "eiraTyped";
// Of an entry of the form's, as it is left: whether a value was accepted there (typed, and not refused),
// rather than the entry left as it stood.
constexpr char kChangeAccepted[] = "eiraChangeAccepted";

// A form's pages. The window opens as tall as its tallest page wants, but a page takes no more room than it
// wants itself: a short page (a list with its buttons) fits the window, rather than scrolling down to its
// buttons past the room the tallest page's rows need. Where the window scrolls all the same, a page still
// gets what it wants (a memo its lines) as far as the tallest page's rows needed.
class FormTabs : public QTabWidget {
public:
    explicit FormTabs(QWidget* parent) : QTabWidget(parent)
    {
        connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
    }

    QSize minimumSizeHint() const override
    {
        QSize least = QTabWidget::minimumSizeHint();
        const auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
        const QWidget* page = currentWidget();
        if (!pages || !page)
            return least;
        const int all = pages->minimumSizeHint().height();
        // A page is a plain widget over its rows (addPage): its minimum size hint is what the rows need.
        const int own = std::max(page->minimumSizeHint().height(), std::min(page->sizeHint().height(), all));
        least.rheight() -= all - own;
        return least;
    }
};

} // namespace

FormWindow::FormWindow(std::shared_ptr<Context> context, FormSpec desc, QWidget* parent)
    : ProcedureWindow(std::move(context), desc.procedure, parent), spec_(std::move(desc)),
      request_(this->context().request())
{
    setWindowTitle(spec_.title);
    if (!spec_.icon.isEmpty())
        setWindowIcon(Icons::get(spec_.icon));
    if (spec_.rightsName.isEmpty())
        spec_.rightsName = this->context().data().catalogue().table(spec_.table.id).label;

    auto* layout = new QVBoxLayout(this);
    // The rows and pages scroll where the window has too little room; the buttons and message stay below.
    auto* body = new WindowBody(this);
    main_ = new QFormLayout(body->rows());
    main_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body, 1);
    message_ = new QLabel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(message_, 1);
    if (spec_.saveButton && request_ != Delete && request_ != View) {
        save_ = new QPushButton(Icons::get(u"save"), QString(), this);
        save_->setToolTip(QStringLiteral("Lagre uten å lukke vinduet"));
        buttons->addWidget(save_);
        connect(save_, &QPushButton::clicked, this, [this] { save(false); });
    }
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Avbryt"), this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { save(true); });
    connect(cancel_, &QPushButton::clicked, this, &FormWindow::cancel);
    leaveUnjudged(cancel_);

    data::FileManager& file = this->context().data().file(spec_.table);
    original_ = file.record();
    if (request_ == Insert) {
        // A new row starts from what its caller put into the buffer (a list's range and priming, a dropped
        // value, a copy): a row made from a list belongs to that list, whichever form it goes through.
        if (spec_.beforePriming)
            spec_.beforePriming(file.record());
        newRowRefused_ = file.prime(true) != data::Result::Ok;
        if (!newRowRefused_ && spec_.insertDefaults)
            spec_.insertDefaults(file.record());
    }
    if (request_ != Insert)
        stored_ = file.record();
    readOnly_ = request_ == Delete || request_ == View;
    setRequestText();
    followStored();
    if (!spec_.historyKey.isEmpty()) {
        auto* history = new QShortcut(spec_.historyKey, this);
        connect(history, &QShortcut::activated, this, &FormWindow::restoreFromHistory);
        connect(this, &FormWindow::saved, this, [this] {
            if (request_ != Delete)
                this->context().lastSaved.insert(procedureName(spec_.procedure), record());
        });
    }
}

FormWindow::~FormWindow()
{
    context().data().file(spec_.table).unfollow(follow_);
    stopWatchingMade();
}

bool FormWindow::writesStored() const
{
    // A delete is a write of the stored row too: refused, like a change, for another station's change since.
    return request_ == Delete || (request_ == Change && !readOnly_);
}

void FormWindow::followStored()
{
    if (follow_ == 0 && writesStored() && stored_)
        follow_ = context().data().file(spec_.table).follow(*stored_);
}

bool FormWindow::catchUp()
{
    return writesStored() && stored_ &&
           context().data().file(spec_.table).catchUp(follow_, record(), *stored_);
}

void FormWindow::noteMadeUnder(data::Record& made)
{
    if (stored_)
        context().data().file(data::TableRef{made.table().id}).madeUnder(made, *stored_);
}

void FormWindow::callReturned()
{
    if (!hasClosed() && catchUp())
        refreshControls();
}

data::Record& FormWindow::record()
{
    return context().record(spec_.table);
}

QCoro::Task<> FormWindow::run(std::shared_ptr<Context> context, FormSpec desc)
{
    if (desc.mayOpen && !desc.mayOpen(*context)) {
        context->answer(Cancelled);
        co_return;
    }
    const std::function<void(FormWindow&)> build = desc.build;
    auto* form = new FormWindow(context, std::move(desc));
    if (form->newRowRefused_) {
        // Told why already (its parent gone, no number to draw): a form whose row cannot be made would only
        // refuse what is typed in it. The caller's buffer gets back what it handed over.
        form->record() = form->original_;
        context->answer(Cancelled);
        delete form;
        co_return;
    }
    if (build)
        build(*form);
    form->refreshControls();
    co_await form->runModal();
}

void FormWindow::setRequestText()
{
    switch (request_) {
    case Insert:
        message_->setText(spec_.insertText);
        break;
    case Change:
        message_->setText(spec_.changeText);
        break;
    case Delete:
        message_->setText(spec_.deleteText);
        break;
    default:
        message_->setText(spec_.viewText);
        break;
    }
    // Asked in every mode: a user who may only read is told so when he views a record as well.
    const int rights = formEnvironment().rights(spec_.rightsName);
    QString refusal;
    if (rights < 2 || rights < spec_.requiredRights)
        refusal = QStringLiteral("Kun lesetilgang!");
    else if (request_ == Delete && rights < 3)
        refusal = QStringLiteral("Ikke slettetilgang!");
    if (!refusal.isEmpty()) {
        message_->setText(refusal);
        ok_->setEnabled(false);
        if (save_)
            save_->setEnabled(false);
        readOnly_ = true;
    }
}

QTabWidget* FormWindow::tabs()
{
    if (!tabs_) {
        tabs_ = new FormTabs(this);
        // Tab titles are never cut: the form is as wide as its tabs.
        tabs_->setElideMode(Qt::ElideNone);
        tabs_->setUsesScrollButtons(false);
        main_->addRow(tabs_);
    }
    return tabs_;
}

void FormWindow::showPage(QWidget* page, bool shown)
{
    if (QTabWidget* t = tabsHolding(page))
        t->setTabVisible(t->indexOf(page), shown);
}

void FormWindow::enablePage(QWidget* page, bool enabled)
{
    if (QTabWidget* t = tabsHolding(page))
        t->setTabEnabled(t->indexOf(page), enabled);
}

void FormWindow::setPageTitle(QWidget* page, const QString& title)
{
    if (QTabWidget* t = tabsHolding(page))
        t->setTabText(t->indexOf(page), title);
}

void FormWindow::markLastPage(bool marked)
{
    tabs()->setStyleSheet(marked ? QStringLiteral("QTabBar::tab:last { background: rgb(255,255,204); }")
                                 : QString());
}

QWidget* FormWindow::addPage(const QString& title, QWidget* within)
{
    if (!within) {
        auto* page = new QWidget;
        page->setLayout(new QFormLayout);
        tabs()->addTab(page, title);
        return page;
    }
    const auto held = std::find_if(innerTabs_.begin(), innerTabs_.end(),
                                   [within](const Tabs* t) { return t->parentWidget() == within; });
    Tabs* inner = held != innerTabs_.end() ? *held : nullptr;
    if (!inner) {
        // Qt's own way with long titles, unlike the form's tabs: on a page as wide as those, theirs have
        // room.
        inner = new Tabs(within);
        layoutOf(within)->addRow(inner);
        innerTabs_.push_back(inner);
    }
    QWidget* page = inner->addPage(title);
    page->setLayout(new QFormLayout);
    return page;
}

QTabWidget* FormWindow::tabsHolding(const QWidget* page) const
{
    if (tabs_ && tabs_->indexOf(page) >= 0)
        return tabs_;
    for (Tabs* inner : innerTabs_)
        if (inner->indexOf(page) >= 0)
            return inner;
    return nullptr;
}

void FormWindow::enableAfterFirstSave(QWidget* page)
{
    if (request_ != Insert)
        return;
    afterFirstSave_.append(page);
    enablePage(page, false);
}

QFormLayout* FormWindow::layoutOf(QWidget* page)
{
    return page ? static_cast<QFormLayout*>(page->layout()) : main_;
}

QLineEdit* FormWindow::addEntry(const QString& prompt, data::FieldRef field, const QString& picture,
                                QWidget* page)
{
    QLineEdit* entry = newEntry(field, picture);
    layoutOf(page)->addRow(prompt, entry);
    return entry;
}

QLineEdit* FormWindow::newEntry(data::FieldRef field, const QString& picture, int element)
{
    auto* entry = new QLineEdit(this);
    const data::TableDef& table = context().data().catalogue().table(field.table);
    const data::FieldDef& def = table.fields[size_t(field.field)];
    const Picture pic = picture.isEmpty() ? data::fieldPicture(table, field.field) : Picture(picture);
    const bool text = pic.kind() == Picture::Kind::Text;
    entry->setMaxLength(text && def.isText() && def.type != data::FieldType::Memo
                            ? std::min(pic.width(), def.textWidth())
                            : pic.typedWidth());
    entry->setAlignment(pic.alignment());
    fitToCharacters(entry, pic.width());
    EntryValidator* validator = nullptr;
    if (!text) {
        validator = new EntryValidator(pic, EntryValidator::rangeOf(def), entry);
        entry->setValidator(validator);
    } else {
        // A key beyond the field's width does not land, and the user sees why.
        tellRefusedKeys(entry);
    }
    entry->setReadOnly(readOnly_);
    watchLeaving(entry);
    bindings_.push_back({entry, field, pic, std::nullopt, element});
    connect(entry, &QLineEdit::textEdited, this, [entry] { entry->setProperty(kTyped, true); });
    // Connected before anything else hangs on the entry's leaving, so that what follows it (a lookup) finds
    // the value taken and knows whether a value was accepted.
    connect(entry, &QLineEdit::editingFinished, this, [this, entry, field, element, pic, validator, text] {
        const auto accepted = [entry](bool changed) {
            entry->setProperty(kTyped, false);
            entry->setProperty(kChangeAccepted, changed);
        };
        entry->setProperty(kChangeAccepted, false);
        // Leaving an entry as it was shown writes nothing: its shown form may
        // lack what the value holds (the leading blanks of a right-justified key).
        if (entry->text() == entry->property("eiraShown").toString()) {
            clearRefused(entry);
            // Typed over with what it held, the value is given again all the same.
            accepted(entry->property(kTyped).toBool());
            return;
        }
        const Binding* b = bindingOf(entry);
        if (b && b->justified) {
            const QString stored = record().value(field).toString();
            const std::optional<QString> justified =
                b->part >= 0 ? b->justified->withPart(stored, size_t(b->part), entry->text())
                             : b->justified->stored(entry->text());
            if (!justified) {
                entry->setText(shownText(*b));
                entry->setProperty("eiraShown", entry->text());
                accepted(false);
                platform::messages().ask(b->part >= 0 ? b->justified->partRule(size_t(b->part)).tooLongText()
                                                      : b->justified->tooLongText());
                return;
            }
            record().set(field, *justified);
            entry->setText(shownText(*b));
            entry->setProperty("eiraShown", entry->text());
            accepted(true);
            return;
        }
        const TypedValue typed =
            TypedValue::read(pic, validator ? validator->range() : std::nullopt, entry->text());
        if (!typed.value) {
            refuseTyped(entry, typed.refusal);
            return;
        }
        clearRefused(entry);
        record().set(field, *typed.value, element);
        // A date, time or number typed in any form the picture reads is shown in the picture's own.
        if (!text && b) {
            const QSignalBlocker quiet(entry);
            entry->setText(shownText(*b));
        }
        entry->setProperty("eiraShown", entry->text());
        accepted(true);
    });
    // A key typed anew takes what the lists made before the first save with it.
    connect(entry, &QLineEdit::editingFinished, this, [this, entry] {
        if (entry->property(kChangeAccepted).toBool())
            followTypedKey();
    });
    return entry;
}

std::vector<QLineEdit*> FormWindow::addPartEntries(const QString& prompt, data::FieldRef field,
                                                   const RightJustified& parts, const EntryOptions& options)
{
    std::vector<QLineEdit*> made;
    for (size_t i = 0; i < parts.widths().size(); ++i) {
        // Made one after the other, the parts follow each other on Tab.
        QLineEdit* entry = newEntry(field, QString());
        Binding* b = bindingOf(entry);
        b->justified = parts;
        b->part = int(i);
        const RightJustified own = parts.partRule(i);
        // No length limit of the entry: it would cut a pasted text to another value, where the rule refuses
        // it.
        entry->setMaxLength(32767);
        entry->setValidator(own.validator(entry));
        tellRefusedKeys(entry, own.tooLongText());
        entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fitToCharacters(entry, own.width());
        if (!options.tip.isEmpty())
            entry->setToolTip(options.tip);
        if (made.empty())
            layoutOf(options.page)->addRow(prompt, entry);
        else
            addBeside(made.front(), entry);
        entry->setText(shownText(*b));
        entry->setProperty("eiraShown", entry->text());
        made.push_back(entry);
    }
    return made;
}

FormWindow::Binding* FormWindow::bindingOf(const QWidget* control)
{
    for (Binding& b : bindings_)
        if (b.control == control)
            return &b;
    return nullptr;
}

QString FormWindow::shownText(const Binding& b)
{
    const QVariant value = record().value(b.field, b.element);
    if (b.justified && b.part >= 0)
        return b.justified->part(value.toString(), size_t(b.part));
    if (b.justified)
        return b.justified->shown(value.toString());
    return b.picture->format(value).trimmed();
}

void FormWindow::justifyRight(QLineEdit* entry, RightJustified rule)
{
    Binding* b = bindingOf(entry);
    Q_ASSERT(b);
    if (!b)
        return;
    if (rule.widths().empty())
        rule = RightJustified({record().table().fields[size_t(b->field.field)].textWidth()});
    // No length limit of the entry: it would cut a pasted text to another value, where the rule refuses it.
    entry->setMaxLength(32767);
    entry->setValidator(rule.validator(entry));
    tellRefusedKeys(entry, rule.tooLongText());
    entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitToCharacters(entry, rule.shownWidth());
    b->justified = std::move(rule);
    entry->setText(shownText(*b));
    entry->setProperty("eiraShown", entry->text());
}

void FormWindow::setEntryRange(QLineEdit* entry, double lowest, double highest)
{
    if (auto* validator = qobject_cast<EntryValidator*>(const_cast<QValidator*>(entry->validator())))
        validator->setRange(EntryValidator::Range{lowest, highest});
}

QCheckBox* FormWindow::addCheck(const QString& text, data::FieldRef field, QWidget* page)
{
    auto* box = new QCheckBox(text, this);
    box->setEnabled(!readOnly_);
    layoutOf(page)->addRow(QString(), box);
    bindings_.push_back({box, field, std::nullopt});
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { record().set(field, on ? 1 : 0); });
    return box;
}

QPlainTextEdit* FormWindow::addMemo(const QString& prompt, data::FieldRef field, QWidget* page)
{
    auto* memo = new QPlainTextEdit(this);
    memo->setReadOnly(readOnly_);
    // A memo that can only be read looks as the form's entries that can only be read do.
    if (readOnly_)
        lookReadOnly(memo);
    // Left by Tab as every other entry is: a tab character is no part of what a memo is typed for.
    memo->setTabChangesFocus(true);
    layoutOf(page)->addRow(prompt, memo);
    bindings_.push_back({memo, field, std::nullopt});
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this, memo, field] { record().set(field, memo->toPlainText()); });
    return memo;
}

QComboBox* FormWindow::addDropList(const QString& prompt, data::FieldRef field, const QStringList& choices,
                                   QWidget* page)
{
    std::vector<Choice> same;
    for (const QString& c : choices)
        same.push_back({c, c});
    return addChoiceList(prompt, field, same, page);
}

QComboBox* FormWindow::addChoiceList(const QString& prompt, data::FieldRef field,
                                     const std::vector<Choice>& choices, QWidget* page)
{
    auto* combo = new QComboBox(this);
    // A value the choices lack is shown as well (see refreshControls), added after the list was first
    // shown: the box grows to show it whole rather than keep the width of the choices alone.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QStringList texts, values;
    for (const Choice& c : choices) {
        texts << c.text;
        values << c.value.toString();
    }
    combo->setProperty("eiraChoices", texts);
    combo->setProperty("eiraValues", values);
    for (qsizetype i = 0; i < texts.size(); ++i)
        combo->addItem(texts[i], values[i]);
    combo->setEnabled(!readOnly_);
    layoutOf(page)->addRow(prompt, combo);
    bindings_.push_back({combo, field, std::nullopt});
    connect(combo, &QComboBox::activated, this,
            [this, combo, field](int index) { record().set(field, combo->itemData(index).toString()); });
    return combo;
}

void FormWindow::addBeside(QWidget* control, QWidget* extra)
{
    // A control with company shares one holder with it, which stands in the control's row.
    QWidget* holder = control->parentWidget();
    if (!holder || !holder->property("eiraBeside").toBool()) {
        holder = new QWidget(this);
        holder->setProperty("eiraBeside", true);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        for (QFormLayout* candidate : findChildren<QFormLayout*>()) {
            int row = -1;
            QFormLayout::ItemRole role;
            candidate->getWidgetPosition(control, &row, &role);
            if (row >= 0) {
                candidate->removeWidget(control);
                candidate->setWidget(row, QFormLayout::FieldRole, holder);
                break;
            }
        }
        // The control keeps its own width (an entry is as wide as its picture) and its company
        // stands right after it, not spread over the row.
        h->addWidget(control);
        h->addStretch(1);
    }
    auto* h = static_cast<QHBoxLayout*>(holder->layout());
    h->insertWidget(h->count() - 1, extra);
}

LookupControls FormWindow::addLookup(QLineEdit* entry, data::FieldRef field, Lookup lookup)
{
    LookupControls controls;
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setToolTip(lookup.tip);
    button->setEnabled(!readOnly_ && lookup.list.available());
    button->setProperty(kLookupWithoutList, !lookup.list.available());
    addBeside(entry, button);
    controls.button = button;
    if (lookup.showsName()) {
        controls.name = new QLabel(this);
        controls.name->setMinimumWidth(controls.name->fontMetrics().averageCharWidth() * 30);
        addBeside(entry, controls.name);
        const auto show = [this, entry, field, lookup, name = controls.name] {
            showLookedUpName(entry, field, lookup, name);
        };
        connect(this, &FormWindow::refreshed, controls.name, show);
        connect(entry, &QLineEdit::editingFinished, controls.name, show);
    }
    // A code is looked up when the user gives one: leaving an entry he only passed through (Tab, a click on
    // a tab of the form) looks up nothing, so that a code no list holds does not keep him from the rest of
    // the form. The entry's own leaving, before this, tells whether a value was accepted.
    Q_ASSERT(binds(entry));
    connect(entry, &QLineEdit::editingFinished, this, [this, entry, field, lookup] {
        if (!readOnly_ && entry->property(kChangeAccepted).toBool())
            lookUp(entry, field, lookup, false);
    });
    connect(button, &QToolButton::clicked, this,
            [this, entry, field, lookup] { lookUp(entry, field, lookup, true); });
    return controls;
}

void FormWindow::showLookedUpName(QLineEdit*, data::FieldRef field, const Lookup& lookup, QLabel* name)
{
    name->setText(lookup.nameFor(context().data(), record().value(field)));
}

QCoro::Task<> FormWindow::lookUp(QLineEdit* entry, data::FieldRef field, Lookup lookup, bool always)
{
    QPointer<FormWindow> self(this);
    auto keep = contextPointer();
    Context& ctx = *keep;
    const QVariant value = record().value(field);
    if (!always && value.toString().trimmed().isEmpty())
        co_return;
    data::FileManager& other = ctx.data().file(lookup.table);
    data::Record prime(other.table());
    for (const auto& [own, theirs] : lookup.together)
        prime.set(theirs, record().value(own));
    prime.set(lookup.keyField, value);
    if (!always) {
        QVariantList code; // the key's components as the record holds them, groups whole
        for (const int component : other.table().keys[size_t(lookup.key.key)].components)
            code << prime.value(data::FieldRef{lookup.table.id, component});
        if (other.available() && other.find(lookup.key, code))
            co_return;
    }
    // The list opening blocks the form, which takes the focus from the entry and
    // so accepts it once more: that must not open a second list.
    if (lookingUp_)
        co_return;
    lookingUp_ = true;
    // The list gives the focus back to whatever had it as it opened, and the window system restores the
    // focus its window last had once it is active again: both must find the entry, not "...".
    entry->setFocus(Qt::OtherFocusReason);
    const Callee list = lookup.list;
    const std::optional<data::Record> chosen = co_await choose(keep, list, prime);
    if (!self)
        co_return;
    lookingUp_ = false;
    if (chosen) {
        for (const auto& [own, theirs] : lookup.together)
            record().set(own, chosen->value(theirs));
        record().set(field, chosen->value(lookup.keyField));
        ctx.data().file(spec_.table).madeUnder(record(), *chosen);
        refreshControls();
    } else {
        entry->setFocus();
    }
}

namespace {

// A path as the file system takes it: stored paths may use "\\".
QString localPath(const QString& stored)
{
    QString path = data::Record::clipText(stored).trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// A filter of a file dialog that lets the user choose every file as well.
QString withAllFiles(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 1; i < parts.size(); i += 2)
        for (const QString& pattern : parts[i].split(QLatin1Char(';')))
            if (pattern.trimmed() == QLatin1String("*") || pattern.trimmed() == QLatin1String("*.*"))
                return filter;
    const QString all = QStringLiteral("Alle filer|*");
    return filter.isEmpty() ? all : filter + QLatin1Char('|') + all;
}

} // namespace

QToolButton* FormWindow::addPathChooser(QLineEdit* entry, data::FieldRef field, PathChoice choice)
{
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setToolTip(choice.tip);
    button->setEnabled(!readOnly_);
    addBeside(entry, button);
    connect(button, &QToolButton::clicked, this, [this, field, choice] {
        if (!takeOverEntry())
            return;
        platform::FileDialogRequest request;
        switch (choice.kind) {
        case PathChoice::Kind::Folder:
            request.kind = platform::FileDialogRequest::Kind::Folder;
            break;
        case PathChoice::Kind::OpenFile:
            request.kind = platform::FileDialogRequest::Kind::OpenFile;
            break;
        case PathChoice::Kind::SaveFile:
            request.kind = platform::FileDialogRequest::Kind::SaveFile;
            break;
        }
        request.title = choice.title;
        // A stored path opens through the workstation's prefix map, as every stored path does.
        request.start = platform::PathMap::workstation().toLocal(localPath(record().text(field)));
        if (request.start.isEmpty() && choice.startIn)
            request.start = choice.startIn();
        if (choice.kind != PathChoice::Kind::Folder) {
            request.filter = withAllFiles(choice.filter);
        }
        const QString suffix =
            choice.defaultSuffix.isEmpty() ? request.defaultSuffix() : choice.defaultSuffix;
        const std::optional<QString> chosen = platform::fileDialogs().choose(request);
        if (!chosen)
            return;
        QString path = *chosen;
        if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + suffix;
        // A path cut to the field's width would name another file: it is refused, the value stays.
        const data::FieldDef& def = record().table().fields[size_t(field.field)];
        if (def.isText() && path.size() > def.textWidth()) {
            platform::messages().ask(
                QStringLiteral("Stien er for lang! Feltet har plass til %1 tegn.").arg(def.textWidth()));
            return;
        }
        record().set(field, path);
        refreshControls();
    });
    return button;
}

QToolButton* FormWindow::addMailButton(QLineEdit* entry, data::FieldRef field, const QString& tip,
                                       bool always)
{
    return addAddressButton(entry, field, Icons::get(u"mail"), tip, &platform::mailtoUrl,
                            always ? QUrl(QStringLiteral("mailto:")) : QUrl());
}

QToolButton* FormWindow::addWebButton(QLineEdit* entry, data::FieldRef field, const QString& tip)
{
    return addAddressButton(entry, field, Icons::get(u"web"), tip, &platform::webUrl);
}

QToolButton* FormWindow::addAddressButton(QLineEdit* entry, data::FieldRef field, const QIcon& icon,
                                          const QString& tip, QUrl (*address)(const QString&),
                                          const QUrl& whenBlank)
{
    auto* button = new QToolButton(this);
    button->setIcon(icon);
    button->setToolTip(tip);
    addBeside(entry, button);
    // Showing an address changes nothing, so the button works in every mode.
    if (!whenBlank.isValid()) {
        const auto follow = [this, button, field, address] {
            button->setEnabled(address(record().text(field)).isValid());
        };
        connect(this, &FormWindow::refreshed, button, follow);
        connect(entry, &QLineEdit::editingFinished, button, follow);
    }
    connect(button, &QToolButton::clicked, this, [this, field, address, whenBlank] {
        takeOverEntry();
        if (const QUrl url = address(record().text(field)); url.isValid())
            platform::desktop().open(url);
        else if (whenBlank.isValid())
            platform::desktop().open(whenBlank);
    });
    return button;
}

void FormWindow::addRegistration(QWidget* page, const QString& datePicture)
{
    const data::TableDef& t = context().data().catalogue().table(spec_.table.id);
    const std::pair<QString, QString> rows[] = {{QStringLiteral("Reg. dato:"), QStringLiteral("REG_DATO")},
                                                {QStringLiteral("Reg. ident:"), QStringLiteral("REG_IDENT")}};
    for (const auto& [prompt, name] : rows) {
        const int index = t.fieldIndex(name);
        if (index < 0)
            continue;
        const bool date = name == QLatin1String("REG_DATO");
        showAsReadOnly(addEntry(prompt, {t.id, index}, date ? datePicture : QString(), page));
    }
}

namespace {

// Calls back when a widget is shown again (its tab turned to).
class ShownAgain : public QObject {
public:
    ShownAgain(QWidget* watched, std::function<void()> shown) : QObject(watched), shown_(std::move(shown))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, shown_);
        return false;
    }

private:
    std::function<void()> shown_;
};

bool allBlank(const QVariantList& values)
{
    return std::all_of(values.begin(), values.end(), &data::Record::blankValue);
}

} // namespace

BrowseWindow* FormWindow::addChildList(QWidget* page, BrowseSpec desc,
                                       std::function<QVariantList(const data::Record&)> range, bool mayEdit,
                                       bool beforeFirstSave)
{
    if (desc.procedure.isNull())
        desc.procedure = spec_.procedure;
    // Known by its place: a list added later moves the vector.
    const size_t index = children_.size();
    children_.push_back({nullptr, range, beforeFirstSave});
    children_[index].table = desc.table;
    // What the list stores before the record's first save is the record's own, known by the rows
    // themselves: whatever another window or station stores under the same key is not.
    if (beforeFirstSave && request_ == Insert && !readOnly_)
        children_[index].watch =
            context().data().file(desc.table).watchAdded([this, index](const data::Record& added) {
                noteMade(children_[index], added);
            });
    // A list that serves a new record before its first save hangs on the key as it is typed; any other
    // waits for the record to be stored, and until then shows no row. Nothing hangs on a blank key.
    const auto rangeNow = [this, index] { return rangeOf(children_[index]); };
    desc.range = [this, range, rangeNow](Context&) {
        if (std::optional<QVariantList> now = rangeNow())
            return *now;
        // A range no row lies in.
        QVariantList none = range(record());
        for (QVariant& v : none)
            v = QVariant();
        return none;
    };
    const bool editable = mayEdit && !readOnly_;
    const bool load = desc.loadOnOpen;
    desc.loadOnOpen = false;
    // A list that may not be changed is made in view mode, which refuses every update, double clicks
    // included.
    auto* list =
        new BrowseWindow(contextPointer(), std::move(desc), page ? page : this, editable ? NoRequest : View);
    children_[index].list = list;
    list->closeButton()->hide();
    list->limitTo([this]() -> const data::Record* { return stored_ ? &*stored_ : nullptr; });
    layoutOf(page)->addRow(list);
    const bool reachable = list->desc().inPlace || list->desc().form.available();
    const auto enable = [list, editable, reachable, rangeNow] {
        const bool usable = editable && reachable && rangeNow().has_value();
        for (QPushButton* b : {list->insertButton(), list->changeButton(), list->deleteButton()})
            if (b)
                b->setEnabled(usable);
    };
    children_[index].enable = enable;
    enable();
    if (load)
        readChildList(list);
    if (beforeFirstSave)
        // Turned to before the first save, the list shows what hangs on the key as typed meanwhile.
        new ShownAgain(list, [this, list, enable] {
            if (stored_ || !list->isVisible())
                return;
            readChildList(list);
            enable();
        });
    connect(this, &FormWindow::saved, list, [this, list, enable] {
        readChildList(list);
        enable();
    });
    return list;
}

FormWindow::ChildList* FormWindow::childListOf(const BrowseWindow* list)
{
    for (ChildList& child : children_)
        if (child.list == list)
            return &child;
    return nullptr;
}

std::optional<QVariantList> FormWindow::childRange(const BrowseWindow* list)
{
    ChildList* child = list ? childListOf(list) : nullptr;
    return child ? rangeOf(*child) : std::nullopt;
}

std::optional<QVariantList> FormWindow::rangeOf(ChildList& child)
{
    if (stored_)
        return child.range(*stored_);
    return child.beforeFirstSave ? typedRange(child) : std::nullopt;
}

std::optional<QVariantList> FormWindow::typedRange(ChildList& child)
{
    const QVariantList typed = child.range(record());
    if (allBlank(typed) && std::exchange(keyTold_, false))
        setRequestText();
    if (allBlank(typed) || !child.list || movingMade_)
        return std::nullopt;
    // Another record's key would show its rows, and what is made there would be its own: refused before
    // anything hangs on it, as the key refuses the record at OK.
    if (keyTaken())
        return std::nullopt;
    if (child.typedKey == typed)
        return typed;
    // What the list made moves along; whatever else lies under either key stays where it is.
    if (child.typedKey && !moveMadeHere(child, typed))
        return std::nullopt;
    child.typedKey = typed;
    return typed;
}

bool FormWindow::keyTaken()
{
    data::FileManager& file = context().data().file(spec_.table);
    const int key = file.duplicatedKey(record());
    const bool taken = key >= 0;
    if (taken)
        message_->setText(
            data::ErrorManager::headline({.kind = data::FileError::DuplicateKey,
                                          .subject = file.table().keys[size_t(key)].messageName()}));
    else if (keyTold_)
        setRequestText();
    keyTold_ = taken;
    return taken;
}

void FormWindow::noteMade(ChildList& child, const data::Record& added)
{
    if (stored_)
        return;
    data::FileManager& file = context().data().file(child.table);
    // Known as stored, for what a cascade may carry into it later to be told from what another stores.
    data::Record known = added;
    if (file.readStored(added.position, known) != data::Result::Ok)
        known = added;
    // A place taken again (a row undone with its transaction and added anew) is the row added last.
    if (const auto before = child.made.find(added.position); before != child.made.end())
        file.unfollow(before->second.follow);
    Made& made = child.made[added.position];
    made = Made();
    made.follow = file.follow(known);
    made.known = std::move(known);
}

std::optional<std::vector<FormWindow::MadeRow>> FormWindow::madeHere(ChildList& child)
{
    std::vector<MadeRow> found;
    if (!child.typedKey || !child.list || child.made.empty())
        return found;
    data::FileManager& file = context().data().file(child.table);
    std::vector<data::Record> under;
    const data::RowSet set{.key = child.list->model().key(), .range = *child.typedKey};
    const auto note = [&](const data::Record& r) {
        if (child.made.contains(r.position))
            under.push_back(r);
        return true;
    };
    if (file.each(set, note) != data::Result::Ok)
        return std::nullopt;
    for (const data::Record& now : under) {
        Made& made = child.made.at(now.position);
        // Another row in its place (the one made deleted, the place taken by another's) is not the one made.
        if (!data::sameRowSince(made.known.version, now.version))
            continue;
        data::Record taken = made.known;
        if (now.version != made.known.version && !file.catchUp(made.follow, taken, made.known)) {
            // Not this connection's writes alone. Links a cascade carried store nothing of anyone's; what
            // else was stored there is another's, which the form neither deletes nor loses.
            if (!made.changedElsewhere && !file.onlyCarriedSince(made.known, now)) {
                made.changedElsewhere = true;
                made.oursUpTo = made.known.version;
            }
            made.known = now;
            file.unfollow(made.follow);
            made.follow = file.follow(now);
        }
        found.push_back({now, made.changedElsewhere});
    }
    return found;
}

bool FormWindow::moveMadeHere(ChildList& child, const QVariantList& to)
{
    if (child.made.empty())
        return true;
    const QScopedValueRollback moving(movingMade_, true);
    data::DataLayer& layer = context().data();
    // Read where no other station writes before they move: each moves as it is stored, all of them or none,
    // so that they stay under one key. A row another has stored into moves with what he stored.
    if (!layer.beginRelatedRun({child.table}))
        return false;
    bool moved = false;
    std::vector<data::Record> written;
    if (const std::optional<std::vector<MadeRow>> found = madeHere(child)) {
        const data::KeyRef key = child.list->model().key();
        std::vector<data::Record> rows;
        for (const MadeRow& made : *found) {
            rows.push_back(made.row);
            for (qsizetype i = 0; i < to.size(); ++i)
                rows.back().setKeyComponent(key, int(i), to[i]);
        }
        moved = writeEach(
            child.table, rows, [](data::RelationManager& r) { return r.update(); }, written);
    }
    moved = layer.endRun(moved) && moved;
    if (moved)
        for (data::Record& row : written)
            child.made.at(row.position).known = std::move(row);
    return moved;
}

bool FormWindow::writeEach(data::TableRef table, const std::vector<data::Record>& rows,
                           const std::function<data::Result(data::RelationManager&)>& write,
                           std::vector<data::Record>& written)
{
    data::DataLayer& layer = context().data();
    data::FileManager& file = layer.file(table);
    // The register's own buffer is its list's form's: it is as it was when the rows are written.
    const data::Record kept = file.record();
    bool done = true;
    for (const data::Record& row : rows) {
        file.record() = row;
        if (write(layer.relation(table)) != data::Result::Ok) {
            done = false;
            break;
        }
        written.push_back(file.record());
    }
    file.record() = kept;
    return done;
}

void FormWindow::stopWatchingMade()
{
    for (ChildList& child : children_) {
        if (child.watch == 0)
            continue;
        data::FileManager& file = context().data().file(child.table);
        file.unwatchAdded(std::exchange(child.watch, 0));
        for (const auto& [position, made] : child.made)
            file.unfollow(made.follow);
        child.made.clear();
    }
}

namespace {

// A row as the user knows it: its register and its number.
QString rowName(const data::Record& row)
{
    const data::TableDef& t = row.table();
    const auto numbered =
        std::find_if(t.keys.begin(), t.keys.end(), [](const data::KeyDef& k) { return k.autoComponent > 0; });
    QStringList shown;
    if (!t.keys.empty())
        for (const int component : (numbered != t.keys.end() ? *numbered : t.keys.front()).components)
            if (const QString v = row.value(data::FieldRef{t.id, component}).toString().trimmed();
                !v.isEmpty())
                shown << v;
    return data::registerName(t.label) + QLatin1Char(' ') + shown.join(QLatin1Char('/'));
}

} // namespace

bool FormWindow::giveUpMadeHere()
{
    if (stored_)
        return true;
    data::DataLayer& layer = context().data();
    QStringList kept;
    bool keptHere = true;
    for (ChildList& child : children_) {
        if (child.made.empty())
            continue;
        if (!layer.beginRelatedRun({child.table}))
            return false;
        bool removed = false;
        std::vector<data::Record> others;
        if (const std::optional<std::vector<MadeRow>> found = madeHere(child)) {
            std::vector<data::Record> ours;
            for (const MadeRow& made : *found)
                (made.changedElsewhere ? others : ours).push_back(made.row);
            std::vector<data::Record> written;
            removed = writeEach(
                child.table, ours, [](data::RelationManager& r) { return r.remove(false); }, written);
        }
        if (!layer.endRun(removed) || !removed)
            return false;
        // What another station or window stored into a row made here is his: it stays, and the user is
        // told, rather than have it deleted unseen.
        data::FileManager& file = layer.file(child.table);
        for (const data::Record& row : others) {
            kept << rowName(row);
            keptHere = keptHere &&
                       file.writtenHereSince(row.position, child.made.at(row.position).oursUpTo, row.version);
        }
        for (const auto& [position, made] : child.made)
            file.unfollow(made.follow);
        child.made.clear();
        child.typedKey.reset();
    }
    if (!kept.isEmpty())
        platform::messages().ask(QStringLiteral("%1 er endret%2 etter at du laget %3, og er ikke slettet.")
                                     .arg(kept.join(QStringLiteral(", ")),
                                          keptHere ? QString() : QStringLiteral(" på en annen stasjon"),
                                          kept.size() == 1 ? QStringLiteral("den") : QStringLiteral("dem")),
                                 QString(), platform::MessageIcon::Information);
    return true;
}

void FormWindow::followTypedKey()
{
    if (stored_)
        return;
    for (ChildList& child : children_) {
        if (!child.beforeFirstSave || !child.list)
            continue;
        if (child.list->isVisible())
            readChildList(child.list);
        else
            typedRange(child);
        child.enable();
    }
}

void FormWindow::readChildList(BrowseWindow* list)
{
    // The form's lists are read in one step (as it opens, after a save): once one of them is refused and
    // told, the others are left unread for the user's next step rather than telling it again, box by box.
    if (childRefused_) {
        list->leaveUnread();
        return;
    }
    list->refresh();
    if (list->readRefused()) {
        childRefused_ = true;
        QTimer::singleShot(0, this, [this] { childRefused_ = false; });
    }
}

void FormWindow::refreshControls()
{
    const data::Record& r = record();
    for (const Binding& b : bindings_) {
        const QSignalBlocker block(b.control);
        if (auto* entry = qobject_cast<QLineEdit*>(b.control)) {
            // A text refused and told stays for the user to correct: the record still holds the old value,
            // and showing it would take away what was typed.
            if (isRefused(entry))
                continue;
            entry->setText(shownText(b));
            entry->setProperty("eiraShown", entry->text());
            clearRefused(entry);
            // The start of a long text is what the user reads first; the whole of it is in the tip.
            entry->setCursorPosition(0);
            if (entry->toolTip().isEmpty() || entry->property("eiraTextTip").toBool()) {
                const bool cut = entry->fontMetrics().horizontalAdvance(entry->text()) + 12 > entry->width();
                entry->setToolTip(cut ? entry->text() : QString());
                entry->setProperty("eiraTextTip", true);
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(b.control))
            box->setChecked(r.value(b.field).toLongLong() != 0);
        else if (auto* spin = qobject_cast<QSpinBox*>(b.control))
            spin->setValue(int(r.value(b.field).toLongLong()));
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.control))
            memo->setPlainText(r.value(b.field).toString());
        else if (auto* combo = qobject_cast<QComboBox*>(b.control)) {
            QStringList texts = combo->property("eiraChoices").toStringList();
            QStringList values = combo->property("eiraValues").toStringList();
            const QString value = r.value(b.field).toString();
            if (!value.isEmpty() && !values.contains(value)) {
                texts.prepend(value);
                values.prepend(value);
            }
            combo->clear();
            for (qsizetype i = 0; i < texts.size(); ++i)
                combo->addItem(texts[i], values[i]);
            combo->setCurrentIndex(int(values.indexOf(value)));
        }
    }
    emit refreshed();
}

bool FormWindow::takeOverEntry()
{
    // Only what was typed: an entry that shows the record as it is would write back
    // its shown form (a number's leading blanks trimmed, say) over the value.
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        focused && isAncestorOf(focused) && focused->isModified()) {
        // A refusal the user has just been told of (Enter leaves the entry and presses OK) is not told twice.
        if (refusalTold(focused))
            return false;
        emit focused->editingFinished();
        if (isRefused(focused))
            return false;
    }
    // A text refused while the user was in another window is judged again: it still stands there.
    for (const Binding& b : bindings_) {
        auto* entry = qobject_cast<QLineEdit*>(b.control);
        if (entry && isRefused(entry)) {
            focusOn(entry);
            emit entry->editingFinished();
            if (isRefused(entry))
                return false;
        }
    }
    return true;
}

void FormWindow::focusOn(QWidget* control)
{
    // A page within a page comes forward with the page it lies on.
    for (QWidget* w = control; w && w != this; w = w->parentWidget())
        if (QTabWidget* t = tabsHolding(w))
            t->setCurrentWidget(w);
    control->setFocus();
}

void FormWindow::restoreFromHistory()
{
    const auto last = context().lastSaved.constFind(procedureName(spec_.procedure));
    if (last == context().lastSaved.cend() || readOnly_)
        return;
    QWidget* focused = QApplication::focusWidget();
    for (const Binding& b : bindings_) {
        if (b.control == focused) {
            record().set(b.field, last->value(b.field, b.element), b.element);
            refreshControls();
            return;
        }
    }
}

void FormWindow::stamp()
{
    if (!spec_.registrationStamp || (spec_.stampOnSaveButtonOnly && saveCloses_))
        return;
    const data::TableDef& t = context().data().catalogue().table(spec_.table.id);
    const int date = t.fieldIndex(QStringLiteral("REG_DATO"));
    const int ident = t.fieldIndex(QStringLiteral("REG_IDENT"));
    if (date >= 0)
        record().set(data::FieldRef{t.id, date}, platform::todayDayNumber());
    if (ident >= 0)
        record().set(data::FieldRef{t.id, ident}, formEnvironment().ident());
}

bool FormWindow::save(bool close)
{
    if (request_ == View) {
        if (close)
            this->close();
        return false;
    }
    if (!ok_->isEnabled())
        return false;
    // An entry being typed in is taken over before the record is written; a text refused there stops the
    // save, so that nothing is stored but what the user sees.
    if (!takeOverEntry())
        return false;
    // What a window this one called has stored in its row since is taken up, with what the user typed kept.
    if (catchUp())
        refreshControls();
    saveCloses_ = close;
    if ((request_ != Delete || spec_.validateDelete) && spec_.validate && !spec_.validate(*this))
        return false;
    if (spec_.beforeSave && !spec_.beforeSave(*this))
        return false;
    // What the lists made before the first save is stored under the key the record is stored with, or
    // the record waits with it (told): a key another record has is refused by the write itself.
    if (request_ == Insert && !stored_)
        for (ChildList& child : children_)
            if (child.typedKey && !typedRange(child) && !keyTold_ && !allBlank(child.range(record())))
                return false;
    data::DataLayer& layer = context().data();
    data::Result result = data::Result::Failed;
    // What goes with the write is one transaction with it; undone, the record
    // is as it was before the write (its row version included), so that the
    // next save is not taken for another station's change.
    const bool together = spec_.withWrite || spec_.beforeWrite;
    const data::Record beforeWrite = record();
    if (together && !layer.beginRelatedRun({spec_.table}))
        return false;
    if (spec_.beforeWrite && !spec_.beforeWrite(*this)) {
        layer.endRun(false);
        record() = beforeWrite;
        return false;
    }
    switch (request_) {
    case Insert:
        stamp();
        result = layer.file(spec_.table).insert();
        break;
    case Change:
        stamp();
        // Whether the user changed anything: a refusal of a record left as read speaks of no changes.
        result = layer.relation(spec_.table)
                     .update(stored_ && beforeWrite == *stored_ ? data::Edits::None : data::Edits::Unknown);
        break;
    case Delete:
        result = layer.relation(spec_.table).remove(false);
        break;
    default:
        break;
    }
    if (together) {
        const bool kept = result == data::Result::Ok && (!spec_.withWrite || spec_.withWrite(*this));
        if (!layer.endRun(kept) || !kept)
            result = data::Result::Failed;
    }
    if (result != data::Result::Ok) {
        // Undone, the record is as it was before the write, unless another station's write is the reason:
        // then the form shows the row as stored now, or that it is gone.
        if (together)
            record() = beforeWrite;
        refused(beforeWrite);
        return false;
    }
    if (request_ == Insert) {
        // Stored anew, the record may have another number: what its lists made goes with it.
        for (ChildList& child : children_)
            if (child.typedKey && child.range(record()) != *child.typedKey)
                moveMadeHere(child, child.range(record()));
        stopWatchingMade();
        if (layer.file(spec_.table).insertedAnew())
            tellStoredAnew(beforeWrite);
    }
    context().answer(Completed);
    answered_ = true;
    if (close) {
        this->close();
    } else if (request_ == Insert) {
        request_ = Change;
        setRequestText();
    }
    for (QWidget* page : std::exchange(afterFirstSave_, {}))
        enablePage(page, true);
    original_ = record();
    if (request_ != Delete)
        stored_ = record();
    followStored();
    refreshControls();
    emit saved();
    return true;
}

void FormWindow::tellStoredAnew(const data::Record& drawn)
{
    // Nobody but this station read the record, and nothing typed is lost: the user learns only where it is,
    // with the form showing it there.
    refreshControls();
    const QString now = rowName(record());
    const QString then = rowName(drawn);
    platform::messages().ask(
        now == then ? QStringLiteral("Den nye posten var ikke lenger lagret!|"
                                     "Den er lagret på nytt som %1, med det du skrev.")
                          .arg(now)
                    : QStringLiteral("Den nye posten var ikke lenger lagret, og nummeret er tatt av en annen "
                                     "post!|Den er lagret som %1 i stedet for %2, med det du skrev.")
                          .arg(now, then),
        QString(), platform::MessageIcon::Information);
}

void FormWindow::refused(const data::Record& written)
{
    AfterRefusal then;
    // What the next OK stores is what the form shows: the row as another station stored it.
    then.changed = [this](const data::Record&) {
        stored_ = record();
        context().data().file(spec_.table).unfollow(std::exchange(follow_, 0));
        followStored();
        refreshControls();
        // Renumbered meanwhile, the record's rows went with it: its lists show them where they are now.
        for (ChildList& child : children_) {
            if (!child.list)
                continue;
            readChildList(child.list);
            child.enable();
        }
    };
    then.deleted = [this, position = written.position, version = written.version] {
        // The drawn row of a new record held nothing but its number: the next OK stores what was typed anew,
        // and what refused this one has been told.
        if (request_ == Insert)
            return;
        if (request_ == Delete) {
            // What the user asked for is done: the list the form came from reads again without the row.
            context().answer(Completed);
            answered_ = true;
            close();
            return;
        }
        // Nothing of it can be stored: the form keeps what was typed for the user to see, and is left with
        // Avbryt.
        // Another window of this program may have deleted it: then no station is named.
        message_->setText(
            context().data().file(spec_.table).writtenHereSince(position, version, data::FileManager::kGone)
                ? QStringLiteral("Posten er slettet.")
                : QStringLiteral("Posten er slettet på en annen stasjon."));
        ok_->setEnabled(false);
        if (save_)
            save_->setEnabled(false);
    };
    afterRefusedWrite(context().data().file(spec_.table), written, then);
}

void FormWindow::cancel()
{
    leaveUnjudged(this);
    data::FileManager& file = context().data().file(spec_.table);
    // The row drawn for the new record, and what the lists made under it, stay behind when they cannot be
    // removed: the form stays open with them, to be stored or given up again.
    if (request_ == Insert &&
        (!giveUpMadeHere() || (file.autoIncDone() && file.cancelAutoInc() != data::Result::Ok))) {
        leaveUnjudged(this, false);
        return;
    }
    emit givingUp();
    // The caller's buffer gets back what it handed over, or what was saved last.
    record() = original_;
    if (!answered_)
        context().answer(Cancelled);
    answered_ = true;
    close();
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    leaveUnjudged(this);
    if (!answered_) {
        data::FileManager& file = context().data().file(spec_.table);
        if (request_ == Insert &&
            (!giveUpMadeHere() || (file.autoIncDone() && file.cancelAutoInc() != data::Result::Ok))) {
            leaveUnjudged(this, false);
            event->ignore();
            return;
        }
        emit givingUp();
        record() = original_;
        context().answer(Cancelled);
        answered_ = true;
    }
    ProcedureWindow::closeEvent(event);
}

} // namespace eira::ui
