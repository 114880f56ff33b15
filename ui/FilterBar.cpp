#include "ui/FilterBar.h"

#include "ui/Choose.h"
#include "ui/EnterAccepts.h"

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "ui/Context.h"
#include "ui/Entries.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"
#include "ui/Picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>

namespace eira::ui {

namespace {

void narrow(QLineEdit* entry, int maxLength, int widthChars)
{
    if (maxLength > 0)
        entry->setMaxLength(maxLength);
    // As wide as its longest value, never cut by the bar's company; no wider than asked.
    if (widthChars > 0)
        fitToCharacters(entry, std::max(widthChars, maxLength));
    else if (maxLength > 0)
        keepWideEnough(entry);
}

// The lookup's "...": the list opens on the code typed, and a code chosen there becomes the value.
QCoro::Task<> chooseCode(QPointer<FilterBar> bar, std::shared_ptr<Context> context, Binding<QString> value,
                         FilterBar::LookupOptions options, std::function<void()> done)
{
    data::Record prime(context->data().file(options.table).table());
    prime.set(options.code, value.load());
    const Callee list = options.list;
    const std::optional<data::Record> chosen = co_await choose(context, list, prime);
    if (!bar)
        co_return;
    if (chosen)
        value.store(chosen->text(options.code));
    done();
}

} // namespace

FilterBar::FilterBar(std::shared_ptr<Context> context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), row_(new QHBoxLayout(this))
{
    // A bar stands in its window's layout as a row of it would, without a margin of its own.
    row_->setContentsMargins(0, 0, 0, 0);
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
    showValues();
    emit changed();
}

void FilterBar::showValues()
{
    for (const auto& show : shows_)
        show();
}

QLineEdit* FilterBar::addText(const QString& label, Binding<QString> value, TextOptions options)
{
    if (!label.isEmpty())
        addLabel(label);
    auto* entry = new QLineEdit(this);
    narrow(entry, options.maxLength, options.widthChars);
    entry->setToolTip(options.tip);
    entry->setObjectName(options.name);
    entry->setText(value.load());
    if (!options.pattern.isEmpty())
        entry->setValidator(new QRegularExpressionValidator(QRegularExpression(options.pattern), entry));
    row_->addWidget(entry);
    entry->setProperty(kEnterAcceptsEntry, true);
    if (options.onLeaving)
        connect(entry, &QLineEdit::editingFinished, this, [this, entry, value] {
            if (value.load() == entry->text())
                return;
            value.store(entry->text());
            accepted();
        });
    else
        connect(entry, &QLineEdit::returnPressed, this, [this, entry, value] {
            value.store(entry->text());
            accepted();
        });
    shows_.push_back([entry, value] { entry->setText(value.load()); });
    return entry;
}

QComboBox* FilterBar::addChoice(const QString& label, QStringList choices, Binding<QString> value,
                                ChoiceOptions options)
{
    const QString all = QStringLiteral("Alle");
    if (!label.isEmpty())
        addLabel(label);
    auto* box = new QComboBox(this);
    if (options.allFirst && !choices.contains(all))
        choices.prepend(all);
    box->addItems(choices);
    box->setToolTip(options.tip);
    row_->addWidget(box);
    const auto show = [box, value, all, blankIsAll = options.blankIsAll] {
        const QString v = value.load();
        box->setCurrentText(blankIsAll && v.isEmpty() ? all : v);
    };
    if (options.showInitially)
        show();
    connect(box, &QComboBox::activated, this, [this, box, value] {
        value.store(box->currentText());
        accepted();
    });
    shows_.push_back(show);
    return box;
}

QLabel* FilterBar::addDate(const QString& label, Binding<qint32> value, DateOptions options)
{
    if (!label.isEmpty())
        addLabel(label);
    auto* date = new QLabel(this);
    row_->addWidget(date);
    QToolButton* today = toolButton(QString(), QStringLiteral("Sett til dagens dato"));
    today->setIcon(Icons::get(u"IVARE.ICO"));
    QToolButton* calendar = toolButton(QStringLiteral("..."), options.calendarTip);
    connect(today, &QToolButton::clicked, this, [this, value] {
        value.store(platform::todayDayNumber());
        accepted();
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
    if (!options.clearTip.isEmpty()) {
        QToolButton* clear = toolButton(QString(), options.clearTip);
        clear->setIcon(Icons::get(u"RedCross.ico"));
        connect(clear, &QToolButton::clicked, this, [this, value] {
            value.store(0);
            accepted();
        });
    }
    const auto show = [date, value] {
        date->setText(Picture(pictures::date).format(value.load()).trimmed());
    };
    show();
    shows_.push_back(show);
    return date;
}

QCheckBox* FilterBar::addCheck(const QString& text, Binding<bool> value, CheckOptions options)
{
    auto* box = new QCheckBox(text, this);
    box->setToolTip(options.tip);
    box->setChecked(value.load());
    row_->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, value, refreshes = options.refreshes](bool on) {
        value.store(on);
        if (refreshes)
            accepted();
    });
    shows_.push_back([box, value] {
        // Showing the value is no change of the user's.
        const QSignalBlocker quiet(box);
        box->setChecked(value.load());
    });
    return box;
}

QLineEdit* FilterBar::addLookup(const QString& label, Binding<QString> value, LookupOptions options)
{
    QLineEdit* entry = addText(label, value,
                               {.maxLength = options.maxLength,
                                .widthChars = options.widthChars,
                                .tip = options.tip,
                                .name = options.entryName,
                                .onLeaving = options.onLeaving});
    QToolButton* more = toolButton(QStringLiteral("..."), options.listTip);
    more->setEnabled(options.list.available());
    auto* name = new QLabel(this);
    name->setObjectName(options.nameName);
    row_->addWidget(name, 1);
    const auto show = [context = context_, name, value, options] {
        const auto found = context->data().file(options.table).find(options.key, {value.load()});
        name->setText(found ? found->text(options.name) : QString());
    };
    show();
    shows_.push_back(show);
    connect(more, &QToolButton::clicked, this,
            [this, value, options] { chooseCode(this, context_, value, options, [this] { accepted(); }); });
    return entry;
}

} // namespace eira::ui
