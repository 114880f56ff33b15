#pragma once

#include "data/Fields.h"
#include "tests/app/FormInput.h"
#include "tests/app/KeyPaths.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/FormWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace eira::test {

// Gives the form what its table says a new record needs, as the user types it: each entry typed into and
// left with Tab, a drop list or an option chosen. A new lease object of a building is made for the seeded
// lease, whose number the user types.
inline void fillIn(ui::FormWindow* form, int& number)
{
    if (auto* lease = form->control<QLineEdit>(L_B::AVTALE_NR);
        lease && lease->isEnabled() && !lease->isReadOnly() && form->record().number(L_B::AVTALE_NR) == 0) {
        lease->setFocus();
        lease->selectAll();
        QTest::keyClicks(lease, QStringLiteral("1"));
        QTest::keyClick(lease, Qt::Key_Tab);
        runLoop(20);
    }
    const FormCase* known = formCaseOf(form->procedure());
    if (!known)
        return;
    for (const Typed& t : known->typed) {
        QWidget* control = formControl<QWidget>(form, QString::fromUtf8(t.prompt));
        if (!control)
            continue;
        const QString value = typedValue(t, number);
        if (auto* choice = qobject_cast<QComboBox*>(control)) {
            pick(choice, choice->findText(value, Qt::MatchStartsWith));
            continue;
        }
        if (QAbstractButton* option = buttonOf(control, value)) {
            option->click();
            continue;
        }
        auto* entry = qobject_cast<QLineEdit*>(control);
        if (!entry)
            entry = control->findChild<QLineEdit*>();
        if (!entry || (t.whenBlank && !entry->text().trimmed().isEmpty()))
            continue;
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, value);
        QTest::keyClick(entry, Qt::Key_Tab);
        runLoop(20);
    }
}

} // namespace eira::test
