#include "ui/Entries.h"

#include "ui/EnterAccepts.h"
#include "ui/EntryValidator.h"
#include "ui/KeyNote.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>

namespace eira::ui {

int entryWidth(const QLineEdit* entry, int characters)
{
    // One character more than the value, for the cursor; a digit is the widest common character of codes.
    const QFontMetrics metrics = entry->fontMetrics();
    const int text = metrics.horizontalAdvance(QLatin1Char('0')) * (characters + 1);
    const QMargins margins = entry->textMargins();
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth =
        entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry) : 0;
    return entry->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option,
                           QSize(text + margins.left() + margins.right() + 4, metrics.height()), entry)
        .width();
}

void fitToCharacters(QLineEdit* entry, int characters)
{
    entry->setMaximumWidth(entryWidth(entry, characters));
    // Never squeezed below its value by its row's company, up to a sensible width: beyond it a long text
    // scrolls in its entry.
    entry->setMinimumWidth(entryWidth(entry, std::min(characters, kWidestEntry)));
}

void keepWideEnough(QLineEdit* entry)
{
    entry->setMinimumWidth(entryWidth(entry, std::min(entry->maxLength(), kWidestEntry)));
}

void showAsReadOnly(QLineEdit* entry)
{
    entry->setReadOnly(true);
    entry->setFocusPolicy(Qt::ClickFocus);
    lookReadOnly(entry);
}

void lookReadOnly(QWidget* control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    control->setPalette(palette);
}

void acceptDigitsOnly(QLineEdit* entry)
{
    static const QRegularExpression digits(QStringLiteral(" *[0-9]* *"));
    entry->setValidator(new QRegularExpressionValidator(digits, entry));
    tellRefusedKeys(entry, QString::fromUtf8(kDigitsOnlyNote));
}

void tellRefusedKeys(QLineEdit* entry, const QString& why)
{
    entry->setProperty("eiraRefusedKeyText", why);
    if (entry->property("eiraTellsRefusedKeys").toBool())
        return;
    entry->setProperty("eiraTellsRefusedKeys", true);
    QObject::connect(entry, &QLineEdit::inputRejected, entry, [entry] {
        QString note;
        if (const auto* validator = qobject_cast<const EntryValidator*>(entry->validator()))
            note = validator->refusal();
        // The entry may still hold the refused key as it tells the refusal: a key its validator refuses is
        // refused for what it is, however full the entry is.
        QString text = entry->text();
        int at = entry->cursorPosition();
        const bool keyRefused =
            entry->validator() && entry->validator()->validate(text, at) == QValidator::Invalid;
        if (note.isEmpty() && !keyRefused && entry->text().size() >= entry->maxLength() &&
            !entry->hasSelectedText())
            note = QStringLiteral("Feltet har ikke plass til flere tegn.");
        if (note.isEmpty())
            note = entry->property("eiraRefusedKeyText").toString();
        if (note.isEmpty())
            note = QStringLiteral("Tegnet passer ikke i feltet.");
        KeyNote::showFor(entry, note);
    });
}

namespace {

// Sees every press of the program before the control pressed does, and leaves the entry that has the focus
// first when it takes its value on leaving and the press is elsewhere.
class LeaveBeforePress : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::Shortcut)
            return false;
        auto* entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!entry || watched == entry || !entry->isModified() ||
            !entry->property("eiraLeaveBeforePress").toBool())
            return false;
        // A press inside the entry (its own menu, its clear button) does not leave it.
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (w == entry)
                return false;
        emit entry->editingFinished();
        return false;
    }
};

} // namespace

void leaveBeforeOtherControls(QLineEdit* entry)
{
    static LeaveBeforePress* watch = [] {
        auto* w = new LeaveBeforePress(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    (void)watch;
    entry->setProperty("eiraLeaveBeforePress", true);
}

void takeWhenLeft(QLineEdit* entry, Binding<QString> value, std::function<void()> taken)
{
    leaveBeforeOtherControls(entry);
    entry->setProperty(kEnterAcceptsEntry, true);
    QObject::connect(entry, &QLineEdit::returnPressed, entry, [entry, value, taken] {
        value.store(entry->text());
        taken();
    });
    QObject::connect(entry, &QLineEdit::editingFinished, entry, [entry, value, taken] {
        if (value.load() == entry->text())
            return;
        value.store(entry->text());
        taken();
    });
}

void narrowWithWholeEntries(QComboBox* box, int characters)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(characters);
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
}

} // namespace eira::ui
