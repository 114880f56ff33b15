#include "tests/app/RegisteredWindows.h"
#include "tests/support/TypedKeys.h"
#include "ui/EntryValidator.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

using namespace eira;

namespace {

// Types `keys` over the whole text of the entry, or after it; what the user then sees, and the note beside
// it.
std::pair<QString, QString> typedOver(QLineEdit* entry, const QString& keys, bool after = false)
{
    if (after)
        entry->end(false);
    else
        entry->selectAll();
    const QString note = test::typeKeys(entry, keys);
    return {entry->text(), note};
}

// What goes wrong when a user types into the entry what it cannot hold, key by key: a key that lands, or
// one refused in silence. Blank when nothing does.
QStringList wrongKeys(QLineEdit* entry)
{
    QStringList wrong;
    const QString shown = entry->text();
    entry->setFocus();
    const auto refused = [&](const QString& keys, const QString& before, const char* what,
                             bool after = false) {
        const auto [text, note] = typedOver(entry, keys, after);
        if (text != before)
            wrong << QStringLiteral("%1 lands (\"%2\")").arg(QString::fromLatin1(what), text);
        else if (note.isEmpty())
            wrong << QStringLiteral("%1 refused without a word").arg(QString::fromLatin1(what));
    };
    const auto* kit = qobject_cast<const ui::EntryValidator*>(entry->validator());
    if (!entry->inputMask().isEmpty() || qobject_cast<const QIntValidator*>(entry->validator()) ||
        qobject_cast<const QDoubleValidator*>(entry->validator()))
        wrong << QStringLiteral("takes numbers outside the kit");
    else
        refused(QStringLiteral("x"), shown, "a letter");
    if (kit && kit->picture().kind() == ui::Picture::Kind::Number) {
        if (!kit->picture().isSigned())
            refused(QStringLiteral("-"), shown, "a minus");
        // A decimal comma in a whole number stays with the digits after it, for the entry to refuse as it
        // is left: refused alone, the digits would run on into another number ("1,5" as 15).
        if (kit->picture().places() == 0) {
            const auto [typed, note] = typedOver(entry, QStringLiteral("1,5"));
            if (typed != QStringLiteral("1,5") && typed.contains(QLatin1Char('5')))
                wrong << QStringLiteral("a decimal comma is swallowed (\"%1\")").arg(typed);
        }
    }
    // What the user may have left typed is no change of his.
    entry->setText(shown);
    entry->setModified(false);
    return wrong;
}

// Whether the entry takes numbers only (or dates, times, digits): one of the kit's pictures other than a
// text, or a validator that refuses a letter.
bool takesNumbers(const QLineEdit* entry)
{
    if (const auto* kit = qobject_cast<const ui::EntryValidator*>(entry->validator()))
        return kit->picture().kind() != ui::Picture::Kind::Text;
    if (!entry->inputMask().isEmpty())
        return true;
    if (const QValidator* validator = entry->validator()) {
        QString letter = QStringLiteral("x");
        int at = 0;
        return validator->validate(letter, at) == QValidator::Invalid;
    }
    return false;
}

// A form's entry of a number field that reads no number: its text goes into the field as whatever of it is
// a number.
QStringList numberFieldsAsText(ui::FormWindow* form)
{
    QStringList wrong;
    const data::TableDef& table = form->record().table();
    for (int f = 0; f < int(table.fields.size()); ++f) {
        if (!table.fields[size_t(f)].isNumber())
            continue;
        auto* entry = qobject_cast<QLineEdit*>(form->control({table.id, f}));
        if (entry && !entry->isReadOnly() && !takesNumbers(entry))
            wrong << QStringLiteral("%1 (%2) reads the number field %3 as a text")
                         .arg(test::RegisteredWindows::nameOf(entry, form), form->windowTitle(),
                              table.fields[size_t(f)].name);
    }
    return wrong;
}

// An entry of a form made by hand rather than by the kit (bound to no field, no validator) whose window
// refuses a letter when it is left: it holds no text, yet it takes a letter as it is typed, where an entry of
// the kit's picture for its value would refuse the key. Blank when the entry is not such.
QString letterRefusedOnlyWhenLeft(ui::FormWindow* form, QLineEdit* entry,
                                  const platform::ScriptedMessageBox& boxes)
{
    if (form->binds(entry) || entry->validator() || !entry->inputMask().isEmpty())
        return {};
    const QString shown = entry->text();
    const qsizetype asked = boxes.asked().size();
    entry->setFocus();
    typedOver(entry, QStringLiteral("x"));
    emit entry->editingFinished();
    test::settle();
    const bool refused = boxes.asked().size() > asked;
    entry->setText(shown);
    entry->setModified(false);
    return refused
               ? QStringLiteral("takes numbers outside the kit: a letter lands as it is typed and is refused "
                                "only when the entry is left")
               : QString();
}

} // namespace

// Every entry of every registered window that takes numbers, dates or digits, on each of its tabs, typed into
// key by key as a user types: a letter never lands, nor a minus where the picture takes no negative number,
// and a decimal comma where it takes whole numbers only is never swallowed; and each refused key is told
// beside the entry. A
// form's entry made by hand, which takes a letter as it is typed only to refuse it when it is left, is named
// as well.
TEST(EntryTypingTest, EveryNumberEntryOfEveryWindowRefusesWhatItsPictureCannotHoldAsItIsTyped)
{
    test::RegisteredWindows windows;
    QStringList wrong;
    int tried = 0;
    windows.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        QSet<QLineEdit*> done;
        const auto tryShown = [&](const QString& tab) {
            for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
                // A spin box steps through the values it holds and shows no other.
                if (done.contains(e) || !e->isVisible() || !e->isEnabled() || e->isReadOnly() ||
                    qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                    continue;
                done.insert(e);
                QStringList found;
                if (takesNumbers(e)) {
                    ++tried;
                    found = wrongKeys(e);
                } else if (auto* form = qobject_cast<ui::FormWindow*>(window)) {
                    found << letterRefusedOnlyWhenLeft(form, e, windows.boxes);
                    found.removeAll(QString());
                }
                for (const QString& w : found)
                    wrong << QStringLiteral("%1 \"%2\"%3, %4: %5")
                                 .arg(name, window->windowTitle(),
                                      tab.isEmpty() ? QString() : QStringLiteral(" on \"%1\"").arg(tab),
                                      test::RegisteredWindows::nameOf(e, window), w);
            }
        };
        tryShown({});
        test::RegisteredWindows::eachTab(window, tryShown);
        if (auto* form = qobject_cast<ui::FormWindow*>(window))
            wrong << numberFieldsAsText(form);
    });
    EXPECT_GT(tried, 100) << "the windows' number entries were found";
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " entries:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}
