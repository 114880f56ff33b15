/*
 * Checks when a form runs the follow-up that afterTyping() ties to an entry. The test types dates
 * into a form on a stored building and emits editingFinished itself to stand for leaving the
 * entry. Each follow-up appends the record's date to a list, whose length tells how often it ran.
 * The steps build on one another, so their order matters.
 */
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "tests/support/EventLoop.h"
#include "tests/ui/FormKitFixture.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

using FormFollowUpTest = test::FormKitFixture;

// What a typed value suggests runs once it is left, once for each spell of typing, and never for a value the
// form shows or one the entry refused.
TEST_F(FormFollowUpTest, AValueTypedAndLeftIsFollowedUpOnceAndARefusedOneNot)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}});
    fetchBuilding("1");
    QLineEdit* date = nullptr;
    std::vector<qint32> followed; // the date the record held at each follow-up
    FormWindow* form = open(Change, [&](FormWindow& f) {
        date = f.addEntry("Indeksdato:", BYG::INDEKS_DATO, "@d6");
        f.addEntry("Navn:", BYG::BYGGNAVN);
        f.afterTyping(date, [&](FormWindow& self) {
            // Reads the record, not the entry, so the noted date shows that the value was stored
            // before the follow-up ran.
            followed.push_back(qint32(self.record().number(BYG::INDEKS_DATO)));
        });
    });
    ASSERT_NE(form, nullptr);
    form->show();
    settle();
    const auto type = [&](const char* text) {
        date->setFocus();
        // Selecting everything makes the keys replace the old text instead of adding to it.
        date->selectAll();
        QTest::keyClicks(date, QString::fromUtf8(text));
        emit date->editingFinished();
    };

    type("15.3.01");
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0], platform::dayNumber(QDate(2001, 3, 15))) << "after the typed date was taken";
    emit date->editingFinished();
    EXPECT_EQ(followed.size(), 1u) << "left again without typing";

    // The script's list of messages grows through the test, so the refusal is counted from here.
    const qsizetype asked = script.asked().size();
    type("31.02.2026");
    EXPECT_EQ(script.asked().size(), asked + 1) << "the refusal is told";
    EXPECT_EQ(followed.size(), 1u) << "a refused text suggests nothing";
    // QLineEdit does not report setText() as an edit by the user, so the follow-up that comes now
    // stems from the refused typing before it.
    date->setText("01.04.2026"); // mended
    emit date->editingFinished();
    ASSERT_EQ(followed.size(), 2u) << "the typing that was refused is followed up once it is mended";
    EXPECT_EQ(followed[1], platform::dayNumber(QDate(2026, 4, 1)));

    form->refreshControls();
    emit date->editingFinished();
    EXPECT_EQ(followed.size(), 2u) << "a value the form shows is no typing";
}
