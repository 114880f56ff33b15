#include "ui/TypedValue.h"

#include "platform/core/MessageBox.h"
#include "ui/Entries.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalBlocker>

namespace eira::ui {

namespace {

// A limit as the user types it: a decimal comma, no thousands marks.
QString rangeNumber(double value, const Picture& picture)
{
    return QString::number(value, 'f', picture.places()).replace(QLatin1Char('.'), QLatin1Char(','));
}

const char* const kUnjudged = "eiraLeftUnjudged";

bool unjudged(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget->property(kUnjudged).toBool())
            return true;
    return false;
}

// Notes how an entry was left last, so that leaving it for another window is told from leaving it within
// its own.
class LeavingWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            watched->setProperty("eiraLeftBy", QVariant());
            return false;
        }
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        watched->setProperty("eiraLeftBy", int(reason));
        auto* entry = qobject_cast<QLineEdit*>(watched);
        if (!entry)
            return false;
        // Left for the window's "Avbryt", or with the window as it goes: the text goes unjudged, without a
        // box in the way of the click or over the window that comes forward.
        if (unjudged(entry) || unjudged(QApplication::focusWidget())) {
            const QSignalBlocker quiet(entry);
            static_cast<QObject*>(entry)->event(event);
            return true;
        }
        if (!isRefused(entry) || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The toolkit says an entry is finished only when it was typed into since it said so last: a refused
        // text left once more as it was would go by unjudged, and the window would go on with it. It is
        // judged every time the user leaves it within its window.
        bool finished = false;
        const QMetaObject::Connection seen =
            connect(entry, &QLineEdit::editingFinished, this, [&finished] { finished = true; });
        static_cast<QObject*>(entry)->event(event);
        disconnect(seen);
        if (!finished)
            emit entry->editingFinished();
        return true;
    }
};

} // namespace

void watchLeaving(QLineEdit* entry)
{
    static LeavingWatch* watch = new LeavingWatch(qApp);
    entry->installEventFilter(watch);
}

void leaveUnjudged(QWidget* widget, bool unjudged)
{
    widget->setProperty(kUnjudged, unjudged);
}

TypedValue TypedValue::read(const Picture& picture, const std::optional<EntryValidator::Range>& range,
                            const QString& text)
{
    const QString shown = text.trimmed();
    const std::optional<QVariant> value = picture.parse(text);
    switch (picture.kind()) {
    case Picture::Kind::Date:
        if (!value)
            return {std::nullopt, QStringLiteral("%1 er ingen gyldig dato.|Skriv datoen som %2.")
                                      .arg(shown, picture.width() == 10 ? QStringLiteral("dd.mm.åååå")
                                                                        : QStringLiteral("dd.mm.åå"))};
        break;
    case Picture::Kind::DayMonth:
        if (!value)
            return {
                std::nullopt,
                QStringLiteral("%1 er ingen dag og måned.|Skriv dag og måned som dd.mm (01.04).").arg(shown)};
        break;
    case Picture::Kind::Time:
        if (!value)
            return {std::nullopt,
                    QStringLiteral("%1 er intet gyldig klokkeslett.|Skriv det som tt:mm.").arg(shown)};
        break;
    case Picture::Kind::Number:
        if (!value)
            return {std::nullopt,
                    QStringLiteral("%1 er intet gyldig tall her.|Feltet tar %2%3.")
                        .arg(shown,
                             picture.places() > 0
                                 ? QStringLiteral("tall med inntil %1 sifre før komma og %2 etter")
                                       .arg(picture.wholeDigits())
                                       .arg(picture.places())
                                 : QStringLiteral("hele tall med inntil %1 sifre").arg(picture.wholeDigits()),
                             picture.isSigned() ? QString() : QStringLiteral(", ikke negative tall"))};
        if (range && (value->toDouble() < range->lowest || value->toDouble() > range->highest))
            return {
                std::nullopt,
                QStringLiteral("%1 er utenfor det feltet kan ta.|Tast et tall fra %2 til %3.")
                    .arg(shown, rangeNumber(range->lowest, picture), rangeNumber(range->highest, picture))};
        break;
    case Picture::Kind::Pattern:
    case Picture::Kind::Text:
        if (!value)
            return {std::nullopt, QStringLiteral("%1 passer ikke i feltet.").arg(shown)};
        break;
    }
    return {value, {}};
}

void refuseTyped(QLineEdit* entry, const QString& refusal)
{
    entry->setProperty("eiraRefused", true);
    entry->setModified(true);
    // Left for another window: the text waits there, and is judged when the user comes back and leaves
    // it or saves, not in a box over the window he went to.
    const QVariant leftBy = entry->property("eiraLeftBy");
    if (leftBy.isValid() &&
        (leftBy.toInt() == Qt::ActiveWindowFocusReason || leftBy.toInt() == Qt::PopupFocusReason))
        return;
    // Told once for a text: Enter both leaves the entry and presses the window's default button.
    entry->setProperty("eiraRefusedTold", entry->text());
    // The box takes the focus from the entry: leaving it then is no second refusal.
    const QSignalBlocker quiet(entry);
    platform::messages().ask(refusal, QStringLiteral("Ugyldig verdi"), platform::MessageIcon::Exclamation);
    entry->setModified(true);
    if (QWidget* window = entry->window(); window && window->isVisible()) {
        window->activateWindow();
        entry->setFocus(Qt::OtherFocusReason);
        entry->selectAll();
    }
}

bool isRefused(const QLineEdit* entry)
{
    return entry->property("eiraRefused").toBool();
}

bool refusalTold(const QLineEdit* entry)
{
    const QVariant told = entry->property("eiraRefusedTold");
    return isRefused(entry) && told.isValid() && told.toString() == entry->text();
}

void clearRefused(QLineEdit* entry)
{
    entry->setProperty("eiraRefused", false);
    entry->setProperty("eiraRefusedTold", QVariant());
}

PictureEntry::PictureEntry(const QString& picture, Binding<QVariant> value, QWidget* parent,
                           std::optional<EntryValidator::Range> range)
    : QLineEdit(parent), picture_(picture), value_(std::move(value)),
      validator_(picture_.kind() == Picture::Kind::Text ? nullptr : new EntryValidator(picture_, range, this))
{
    setMaxLength(picture_.typedWidth());
    setAlignment(picture_.alignment());
    fitToCharacters(this, picture_.width());
    if (validator_)
        setValidator(validator_);
    else
        tellRefusedKeys(this);
    watchLeaving(this);
    leaveBeforeOtherControls(this);
    connect(this, &QLineEdit::editingFinished, this, [this] { takeOver(); });
    showValue();
}

void PictureEntry::showValue()
{
    const QSignalBlocker quiet(this);
    accepted_ = value_.load ? value_.load() : QVariant();
    shown_ = picture_.format(accepted_).trimmed();
    setText(shown_);
    setModified(false);
    clearRefused(this);
}

bool PictureEntry::takeOver()
{
    if (text() == shown_ && !isRefused(this))
        return true;
    const TypedValue typed =
        TypedValue::read(picture_, validator_ ? validator_->range() : std::nullopt, text());
    if (!typed.value) {
        refuseTyped(this, typed.refusal);
        return false;
    }
    if (value_.store)
        value_.store(*typed.value);
    showValue();
    return true;
}

void PictureEntry::storeWhileTyping()
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (!value_.store)
            return;
        const TypedValue read =
            TypedValue::read(picture_, validator_ ? validator_->range() : std::nullopt, typed);
        value_.store(read.value ? *read.value : accepted_);
    });
}

} // namespace eira::ui
