#include "ui/FormWindow.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "ui/FormEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace eira::ui {

FormWindow::FormWindow(std::shared_ptr<Context> context, FormSpec desc, QWidget* parent)
    : ProcedureWindow(std::move(context), desc.procedure, parent), spec_(std::move(desc)),
      request_(this->context().Foresporsel())
{
    setWindowTitle(spec_.title);
    if (spec_.rightsName.isEmpty())
        spec_.rightsName = this->context().data().catalogue().table(spec_.table.id).label;

    auto* layout = new QVBoxLayout(this);
    main_ = new QFormLayout;
    layout->addLayout(main_, 1);
    message_ = new QLabel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(message_, 1);
    if (spec_.saveButton && request_ != Delete && request_ != View) {
        save_ = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")), QString(), this);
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

    data::FileManager& file = this->context().data().file(spec_.table);
    original_ = file.record();
    if (request_ == Insert) {
        if (file.prime() == data::Result::Ok && spec_.insertDefaults)
            spec_.insertDefaults(file.record());
    }
    readOnly_ = request_ == Delete || request_ == View;
    setRequestText();
    if (!spec_.historyKey.isEmpty()) {
        auto* history = new QShortcut(spec_.historyKey, this);
        connect(history, &QShortcut::activated, this, &FormWindow::restoreFromHistory);
        connect(this, &FormWindow::saved, this, [this] {
            if (request_ != Delete)
                this->context().lastSaved.insert(spec_.procedure, record());
        });
    }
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
    if (build)
        build(*form);
    form->refreshControls();
    co_await form->runModal();
}

void FormWindow::setRequestText()
{
    switch (request_) {
    case Insert: message_->setText(spec_.insertText); break;
    case Change: message_->setText(spec_.changeText); break;
    case Delete: message_->setText(spec_.deleteText); break;
    default: message_->setText(spec_.viewText); break;
    }
    if (request_ == View)
        return;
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
        tabs_ = new QTabWidget(this);
        main_->addRow(tabs_);
    }
    return tabs_;
}

QWidget* FormWindow::addPage(const QString& title)
{
    auto* page = new QWidget;
    page->setLayout(new QFormLayout);
    tabs()->addTab(page, title);
    return page;
}

void FormWindow::enableAfterFirstSave(QWidget* page)
{
    if (request_ != Insert)
        return;
    afterFirstSave_.append(page);
    tabs()->setTabEnabled(tabs()->indexOf(page), false);
}

QFormLayout* FormWindow::layoutOf(QWidget* page)
{
    return page ? static_cast<QFormLayout*>(page->layout()) : main_;
}

QLineEdit* FormWindow::addEntry(const QString& prompt, data::FieldRef field, const QString& picture, QWidget* page)
{
    auto* entry = new QLineEdit(this);
    const Picture pic(picture);
    entry->setMaxLength(pic.width());
    entry->setAlignment(pic.alignment());
    entry->setReadOnly(readOnly_);
    layoutOf(page)->addRow(prompt, entry);
    bindings_.push_back({entry, field, pic});
    connect(entry, &QLineEdit::editingFinished, this, [this, entry, field, pic] {
        const std::optional<QVariant> value = pic.parse(entry->text());
        if (!value) {
            // Not a value of the field: the entry shows what the record holds.
            QApplication::beep();
            entry->setText(pic.format(record().value(field)).trimmed());
            return;
        }
        record().set(field, *value);
    });
    return entry;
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
    layoutOf(page)->addRow(prompt, memo);
    bindings_.push_back({memo, field, std::nullopt});
    connect(memo, &QPlainTextEdit::textChanged, this,
            [this, memo, field] { record().set(field, memo->toPlainText()); });
    return memo;
}

QComboBox* FormWindow::addDropList(const QString& prompt, data::FieldRef field, const QStringList& choices,
                                   QWidget* page)
{
    auto* combo = new QComboBox(this);
    combo->setProperty("eiraChoices", choices);
    combo->addItems(choices);
    combo->setEnabled(!readOnly_);
    layoutOf(page)->addRow(prompt, combo);
    bindings_.push_back({combo, field, std::nullopt});
    connect(combo, &QComboBox::activated, this,
            [this, combo, field](int index) { record().set(field, combo->itemText(index)); });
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
        h->addWidget(control, 1);
    }
    holder->layout()->addWidget(extra);
}

void FormWindow::addLookup(QLineEdit* entry, data::FieldRef field, Lookup lookup)
{
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setEnabled(!readOnly_ && lookup.list.available());
    addBeside(entry, button);
    connect(entry, &QLineEdit::editingFinished, this, [this, entry, field, lookup] {
        if (!readOnly_)
            lookUp(entry, field, lookup, false);
    });
    connect(button, &QToolButton::clicked, this, [this, entry, field, lookup] { lookUp(entry, field, lookup, true); });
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
    other.record().clear();
    other.record().set(lookup.keyField, value);
    if (!always && other.tryFetch(lookup.key))
        co_return;
    const quint8 answer = co_await call(keep, lookup.list, Select);
    if (!self)
        co_return;
    if (answer == Completed) {
        record().set(field, other.record().value(lookup.keyField));
        refreshControls();
    } else {
        entry->setFocus();
    }
}

void FormWindow::refreshControls()
{
    const data::Record& r = record();
    for (const Binding& b : bindings_) {
        const QSignalBlocker block(b.control);
        if (auto* entry = qobject_cast<QLineEdit*>(b.control))
            entry->setText(b.picture->format(r.value(b.field)).trimmed());
        else if (auto* box = qobject_cast<QCheckBox*>(b.control))
            box->setChecked(r.value(b.field).toLongLong() != 0);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.control))
            memo->setPlainText(r.value(b.field).toString());
        else if (auto* combo = qobject_cast<QComboBox*>(b.control)) {
            QStringList items = combo->property("eiraChoices").toStringList();
            const QString value = r.value(b.field).toString();
            if (!value.isEmpty() && !items.contains(value))
                items.prepend(value);
            combo->clear();
            combo->addItems(items);
            combo->setCurrentIndex(int(items.indexOf(value)));
        }
    }
    emit refreshed();
}

void FormWindow::takeOverEntry()
{
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()); focused && isAncestorOf(focused))
        emit focused->editingFinished();
}

void FormWindow::focusOn(QWidget* control)
{
    for (QWidget* w = control; w && w != this; w = w->parentWidget()) {
        if (tabs_ && tabs_->indexOf(w) >= 0) {
            tabs_->setCurrentWidget(w);
            break;
        }
    }
    control->setFocus();
}

void FormWindow::restoreFromHistory()
{
    const auto last = context().lastSaved.constFind(spec_.procedure);
    if (last == context().lastSaved.cend() || readOnly_)
        return;
    QWidget* focused = QApplication::focusWidget();
    for (const Binding& b : bindings_) {
        if (b.control == focused) {
            record().set(b.field, last->value(b.field));
            refreshControls();
            return;
        }
    }
}

void FormWindow::stamp()
{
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
    // An entry being typed in is taken over before the record is written.
    takeOverEntry();
    if (request_ != Delete && spec_.validate && !spec_.validate(*this))
        return false;
    data::DataLayer& layer = context().data();
    data::Result result = data::Result::Failed;
    switch (request_) {
    case Insert:
        stamp();
        result = layer.file(spec_.table).insert();
        break;
    case Change:
        stamp();
        result = layer.relation(spec_.table).update();
        break;
    case Delete:
        result = layer.relation(spec_.table).remove(false);
        break;
    default:
        break;
    }
    if (result != data::Result::Ok)
        return false;
    context().answer(Completed);
    answered_ = true;
    if (close) {
        this->close();
    } else if (request_ == Insert) {
        request_ = Change;
        setRequestText();
    }
    for (QWidget* page : std::exchange(afterFirstSave_, {}))
        tabs()->setTabEnabled(tabs()->indexOf(page), true);
    original_ = record();
    refreshControls();
    emit saved();
    return true;
}

void FormWindow::cancel()
{
    data::FileManager& file = context().data().file(spec_.table);
    if (request_ == Insert && file.autoIncDone())
        file.cancelAutoInc();
    // The caller's buffer gets back what it handed over, or what was saved last.
    record() = original_;
    if (!answered_)
        context().answer(Cancelled);
    answered_ = true;
    close();
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    if (!answered_) {
        data::FileManager& file = context().data().file(spec_.table);
        if (request_ == Insert && file.autoIncDone())
            file.cancelAutoInc();
        record() = original_;
        context().answer(Cancelled);
        answered_ = true;
    }
    ProcedureWindow::closeEvent(event);
}

} // namespace eira::ui
