/*
 * Drives the list and the form of standard texts over three seeded texts in two categories. The
 * category travels in the caller's record buffer: openFor fills a new context and opens the list
 * from it, and a choice comes back through the same context. The tests press the windows' buttons
 * and read the outcome from the list's columns, the stored rows or the caller.
 */
#include "fdv/StandardTexts.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "tests/fdv/FdvFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace eira;
using data::Record;

namespace {

class StandardTextsTest : public test::FdvWindowFixture {
protected:
    // The tests expect these rows by exact count and order, so another seed row changes the
    // expected lists and the total of four after an insert.
    StandardTextsTest()
    {
        text("Tilstand01", "A", "Fukt", "Fuktskade i kjeller.");
        // Long enough to show a memo cut short on its way to the caller.
        text("Tiltak01", "A", "Drenering", QString(3000, QLatin1Char('x')));
        text("Tiltak01", "B", "Maling", "Male fasaden.");
    }

    void text(const QString& category, const QString& code, const QString& description, const QString& body)
    {
        addRow(Tables::Standardtekst, {{STT::KATEGORI, category},
                                       {STT::KODE, code},
                                       {STT::BESKRIVELSE, description},
                                       {STT::TEKST, body}});
    }

    // The list as a form opens it: the category in the caller's buffer first.
    ui::BrowseWindow* openFor(const QString& category, quint8 request = ui::NoRequest)
    {
        // The context is kept in the fixture because the test reads the response and the chosen
        // record from it after the list has worked.
        caller = newContext();
        caller->record(Tables::Standardtekst).set(STT::KATEGORI, category);
        return callList(fdv::ids::BrowStandardtekster, "BrowStandardtekster", request);
    }

    // Looked up anew on each call; null tells the tests that the form has closed.
    ui::FormWindow* form() const { return test::windowOf<ui::FormWindow>("FormStandardtekst"); }
};

} // namespace

TEST_F(StandardTextsTest, FromTheMenuEveryCategoryIsListed)
{
    ui::BrowseWindow* list = openFor(QString());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell standardtekster");
    // Category first, then code: Tilstand01 comes before Tiltak01, and within Tiltak01 A comes
    // before B.
    EXPECT_EQ(column(list), (QStringList{"Tilstand01", "Tiltak01", "Tiltak01"}));
    EXPECT_EQ(column(list, 2), (QStringList{"Fukt", "Drenering", "Maling"}));
}

TEST_F(StandardTextsTest, ACategoryListsItsOwnTextsAndANewTextTakesIt)
{
    ui::BrowseWindow* list = openFor("Tiltak01");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell standardtekster");
    EXPECT_EQ(column(list, 1), (QStringList{"A", "B"}));

    press(list, "&Ny");
    ui::FormWindow* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle().startsWith("Skjema standardtekst"), true);
    // The category is already filled in from the list, so the test types only the code, the
    // description and the text.
    EXPECT_EQ(f->control<QLineEdit>(STT::KATEGORI)->text(), "Tiltak01");
    test::typeInto(f->control<QLineEdit>(STT::KODE), "C");
    test::typeInto(f->control<QLineEdit>(STT::BESKRIVELSE), "Taktekking");
    f->control<QPlainTextEdit>(STT::TEKST)->setPlainText("Legge nytt tak.");
    press(f, "OK");
    // The form may still be closing when press returns, so wait for it to go before reading the
    // list.
    ASSERT_TRUE(test::settleUntil([&] { return form() == nullptr; }));
    EXPECT_EQ(column(list, 1), (QStringList{"A", "B", "C"}));
    const std::vector<Record> stored = storedRows(Tables::Standardtekst, STT::STANDARDTEKST_KEY);
    ASSERT_EQ(stored.size(), 4u);
    // Index 3 is the new row, as Tiltak01 with code C sorts last of the four.
    EXPECT_EQ(stored[3].text(STT::KATEGORI), "Tiltak01");
    EXPECT_EQ(stored[3].text(STT::TEKST), "Legge nytt tak.");

    // A second text of the same category and code is refused by the key; what was typed stays.
    press(list, "&Ny");
    f = form();
    ASSERT_NE(f, nullptr);
    // A small c collides with the stored C, so the key takes no account of letter case.
    test::typeInto(f->control<QLineEdit>(STT::KODE), "c");
    test::typeInto(f->control<QLineEdit>(STT::BESKRIVELSE), "Igjen");
    // Drops earlier messages, so that what is found below comes from this OK.
    messages.clear();
    press(f, "OK");
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(messages.last().text.contains("FormStandardtekst")) << messages.last().text.toStdString();
    ASSERT_EQ(form(), f);
    EXPECT_EQ(f->control<QLineEdit>(STT::BESKRIVELSE)->text(), "Igjen");
    EXPECT_EQ(storedRows(Tables::Standardtekst, STT::STANDARDTEKST_KEY).size(), 4u);
}

TEST_F(StandardTextsTest, ChoosingHandsTheWholeTextToTheCaller)
{
    ui::BrowseWindow* list = openFor("Tiltak01", ui::Select);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(test::buttonOf(list, "&Velg")->toolTip(), "Velg post");
    // Row 0 of this category is code A, the one with 3000 characters.
    list->setCurrentRow(0);
    press(list, "&Velg");
    EXPECT_EQ(caller->response(), ui::Completed);
    const Record& chosen = caller->record(Tables::Standardtekst);
    EXPECT_EQ(chosen.text(STT::KODE), "A");
    EXPECT_EQ(chosen.text(STT::TEKST), QString(3000, QLatin1Char('x'))) << "the memo comes along, all of it";
}

TEST_F(StandardTextsTest, TheFormAsksTheRightsOfStandardTexts)
{
    // In these rows level 1 may only read, level 2 may change and insert, and a delete takes level
    // 3. The flag is false where the text limits or denies access.
    expectRights(fdv::FormStandardtekst, "FormStandardtekst", "Standardtekst",
                 storedRows(Tables::Standardtekst, STT::STANDARDTEKST_KEY).front(),
                 {
                     {1, ui::Change, "Kun lesetilgang!", false},
                     {2, ui::Change, "Posten vil bli endret", true},
                     {2, ui::Delete, "Ikke slettetilgang!", false},
                     {3, ui::Delete, "Tast Ok for å slette!", true},
                     {1, ui::View, "Kun lesetilgang!", false},
                     {2, ui::Insert, "Ny post vil bli lagret", true},
                 });
}
