/*
 * Checks the code table lists through their windows: what each rights level allows, how rows are
 * added in place, how the filter matches and what a chosen row leaves for the caller. Four of the
 * lists are edited in place and share the entries of kInPlace, while building types are edited in
 * a separate form. Two of the four show the grades of one type at a time, so a test has to have
 * the right type chosen before it counts rows. Rights are set before the window that should obey
 * them is opened, and results are read both from the list and from the stored rows.
 */
#include "fdv/CodeTables.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "tests/fdv/FdvFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <utility>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace eira;
using data::Record;

namespace {

class CodeTablesTest : public test::FdvWindowFixture {
protected:
    // Chooses a type in a grade list's drop list, as the user does.
    static void chooseType(ui::BrowseWindow* list, const QString& name)
    {
        auto* types = list->findChild<QComboBox*>(QStringLiteral("type"));
        ASSERT_NE(types, nullptr);
        const int index = types->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        types->setCurrentIndex(index);
        // Setting the index in code does not send activated(), which Qt keeps for a choice made by
        // the user, so it is sent by hand.
        emit types->activated(index);
        test::settleUntil([] { return true; });
    }

    // Adds a row in place with the values of its edited columns, as typed and accepted.
    static bool addInPlace(ui::BrowseWindow* list, const QStringList& values)
    {
        // Returns false in two cases: when the list opens no row for editing, and when the typed
        // row is refused. In the second case the row may still be open, so the caller has to
        // cancel it before going on.
        list->insertRecord();
        const int row = list->model().editRow();
        if (row < 0)
            return false;
        // The values go to the columns from 0 upwards; columns beyond the end of the list are left
        // as they are.
        for (int c = 0; c < values.size(); ++c)
            list->model().setData(list->model().index(row, c), values[c], Qt::EditRole);
        return list->commitEdit();
    }
};

// The lists edited in place, each with the rights object that guards it.
struct InPlaceTable {
    ui::ProcedureId id;
    // Given separately because it need not match the procedure's name: BrowRisko_HMS is guarded by
    // "Risiko_HMS".
    const char* rights;
    data::TableRef table;
    // Null for a list that has no types to choose from.
    const char* type; // the type a grade list is set to first
};

const InPlaceTable kInPlace[] = {
    {fdv::ids::BrowNS3453, "NS3453", Tables::NS3453, nullptr},
    {fdv::ids::BrowNS3454, "NS3454", Tables::NS3454, nullptr},
    {fdv::ids::BrowNS3424, "NS3424", Tables::NS3424, "Tilstandsgrad"},
    {fdv::ids::BrowRisko_HMS, "Risiko_HMS", Tables::Risiko_HMS, "Sannsynlighet"},
};

} // namespace

TEST_F(CodeTablesTest, InPlaceEditsFollowTheRightsOnTheirTable)
{
    addRow(Tables::NS3453, {{N53::KONTO, "21"}, {N53::KONTOTEKST, "Grunn"}});
    addRow(Tables::NS3454, {{N54::KONTO, "1"}, {N54::KONTOTEKST, "Kapital"}});
    // The codes have to belong to the types named in kInPlace, T to "Tilstandsgrad" and S to
    // "Sannsynlighet", or the list would not show its one row.
    addRow(Tables::NS3424, {{NS24::TYPE, "T"}, {NS24::GRAD, "1"}, {NS24::BESKRIVELSE, "Lite"}});
    addRow(Tables::Risiko_HMS, {{R_H::TYPE, "S"}, {R_H::GRAD, "1"}, {R_H::BESKRIVELSE, "Lav"}});
    // Changing takes level 2 and deleting level 3; level 4 gives no more here. Where refusal is
    // null the delete is not tried, so the single row of each table lasts through all four levels
    // and is still counted at the end.
    const struct {
        int rights;
        bool change;
        bool remove;
        const char* refusal; // what a delete below its rights is told
    } cases[] = {
        {1, false, false, "Kun lesetilgang!"},
        {2, true, false, "Ikke slettetilgang!"},
        {3, true, true, nullptr},
        {4, true, true, nullptr},
    };
    for (const InPlaceTable& t : kInPlace) {
        // The name is passed with its length, so it need not end in a null character.
        const QString name = QString::fromLatin1(t.id.name().data(), qsizetype(t.id.name().size()));
        for (const auto& c : cases) {
            setRights(QString::fromLatin1(t.rights), c.rights);
            ui::BrowseWindow* list = callList(t.id, name);
            ASSERT_NE(list, nullptr) << t.rights;
            if (t.type)
                chooseType(list, QString::fromUtf8(t.type));
            ASSERT_EQ(list->model().rowCount(), 1) << t.rights;
            EXPECT_EQ(list->insertButton()->isEnabled(), c.change) << t.rights << " " << c.rights;
            EXPECT_EQ(list->changeButton()->isEnabled(), c.change) << t.rights << " " << c.rights;
            EXPECT_EQ(list->deleteButton()->isEnabled(), c.remove) << t.rights << " " << c.rights;
            messages.clear();
            // The change and the delete below work on the current row, so one must be selected
            // first.
            list->setCurrentRow(0);
            // Called directly and not through the button, so the list itself must refuse at level
            // 1, even though its button is disabled.
            list->changeRecord();
            EXPECT_EQ(list->model().editRow() >= 0, c.change) << t.rights << " " << c.rights;
            list->cancelEdit();
            if (c.refusal) {
                // A yes is laid ready, so if the row is still there it is because the rights
                // stopped the delete, not because a question was declined.
                messages.answer(1);
                list->deleteRecord();
                test::settleUntil([] { return true; });
                EXPECT_EQ(messages.last().text, QString::fromUtf8(c.refusal)) << t.rights << " " << c.rights;
                EXPECT_EQ(list->model().rowCount(), 1) << "nothing deleted";
            }
            list->close();
            closeWindows();
        }
        EXPECT_EQ(rightsAsked.contains(QString::fromLatin1(t.rights)), true) << t.rights;
        // Key 0 is named by number because the table changes with each turn of the loop.
        EXPECT_EQ(storedRows(t.table, data::KeyRef{t.table.id, 0}).size(), 1u) << t.rights;
    }
}

TEST_F(CodeTablesTest, AListInViewModeEditsNothingInPlace)
{
    addRow(Tables::NS3453, {{N53::KONTO, "21"}, {N53::KONTOTEKST, "Grunn"}});
    for (const InPlaceTable& t : kInPlace) {
        const QString name = QString::fromLatin1(t.id.name().data(), qsizetype(t.id.name().size()));
        ui::BrowseWindow* list = callList(t.id, name, ui::View);
        ASSERT_NE(list, nullptr) << t.rights;
        if (t.type)
            chooseType(list, QString::fromUtf8(t.type));
        // Insert is called past its button; no row may open for editing, so editRow() stays at -1.
        list->insertRecord();
        EXPECT_EQ(list->model().editRow(), -1) << t.rights;
        test::settleUntil([] { return true; });
        EXPECT_EQ(caller->response(), ui::Cancelled) << t.rights;
        closeWindows();
    }
    EXPECT_EQ(storedRows(Tables::NS3453, N53::NS3453_KEY).size(), 1u);
}

TEST_F(CodeTablesTest, TheConditionGradesStartEmptyAndTakeTheChosenType)
{
    // Both rows have grade 1. They can stand side by side because the type is part of the key.
    addRow(Tables::NS3424, {{NS24::TYPE, "T"}, {NS24::GRAD, "1"}, {NS24::BESKRIVELSE, "Lite avvik"}});
    addRow(Tables::NS3424, {{NS24::TYPE, "K"}, {NS24::GRAD, "1"}, {NS24::BESKRIVELSE, "Små konsekvenser"}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowNS3424, "BrowNS3424");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "NS3424 Tilstands/konsekvensklasser");
    EXPECT_EQ(list->model().rowCount(), 0) << "no type chosen yet";
    EXPECT_FALSE(list->insertButton()->isEnabled()) << "a row without a type would never be listed";
    EXPECT_TRUE(list->changeButton()->isEnabled());
    // Reached past the button, a row without a type is still refused.
    EXPECT_FALSE(addInPlace(list, {"9", "Uten type"}));
    EXPECT_EQ(messages.last().text, "Velg type først!");
    // The refused row is still open and has to be dropped before a type is chosen.
    list->cancelEdit();
    EXPECT_TRUE(storedRows(Tables::NS3424, NS24::NS3424_KEY).size() == 2u);

    chooseType(list, "Konsekvensgrad");
    EXPECT_EQ(column(list, 1), QStringList{QString::fromUtf8("Små konsekvenser")});
    EXPECT_TRUE(list->insertButton()->isEnabled());
    // Only the grade and the text are typed; the type K must come from the drop list, as the
    // stored row shows below.
    ASSERT_TRUE(addInPlace(list, {"2", "Middels konsekvenser"}));
    EXPECT_EQ(column(list), (QStringList{"1", "2"}));
    const std::vector<Record> stored = storedRows(Tables::NS3424, NS24::NS3424_KEY);
    ASSERT_EQ(stored.size(), 3u);
    // The key sorts by type and then grade, K/1, K/2, T/1, so the new row is at index 1.
    EXPECT_EQ(stored[1].text(NS24::TYPE), "K");
    EXPECT_EQ(stored[1].text(NS24::GRAD), "2");

    // The key refuses a second grade of the type; the typed row stays for correction.
    list->insertRecord();
    const int row = list->model().editRow();
    // Grade 2 of type K was stored just above, so this row collides with it.
    list->model().setData(list->model().index(row, 0), "2", Qt::EditRole);
    list->model().setData(list->model().index(row, 1), "Igjen", Qt::EditRole);
    EXPECT_FALSE(list->commitEdit());
    EXPECT_TRUE(messages.last().text.contains("BrowNS3424")) << messages.last().text.toStdString();
    ASSERT_GE(list->model().editRow(), 0);
    // The typed text is read from the record being edited, since the row never reached the table.
    EXPECT_EQ(list->model().editRecord().text(NS24::BESKRIVELSE), "Igjen");
    list->cancelEdit();

    // Only the T row may show, and the two K rows must be gone from the list.
    chooseType(list, "Tilstandsgrad");
    EXPECT_EQ(column(list, 1), QStringList{"Lite avvik"});
}

TEST_F(CodeTablesTest, TheHmsGradesOpenOnProbability)
{
    addRow(Tables::Risiko_HMS, {{R_H::TYPE, "S"}, {R_H::GRAD, "1"}, {R_H::BESKRIVELSE, "Usannsynlig"}});
    addRow(Tables::Risiko_HMS, {{R_H::TYPE, "K"}, {R_H::GRAD, "1"}, {R_H::BESKRIVELSE, "Ufarlig"}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowRisko_HMS, "BrowRisko_HMS");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell risikoklasser HMS");
    // No type has been chosen in this test yet, so showing the S row alone proves the type the
    // list starts with.
    EXPECT_EQ(column(list, 1), QStringList{"Usannsynlig"});
    EXPECT_EQ(list->model().index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    chooseType(list, "Konsekvens");
    ASSERT_TRUE(addInPlace(list, {"2", "Skade"}));
    EXPECT_EQ(column(list, 1), (QStringList{"Ufarlig", "Skade"}));
    // In key order the rows are K/1, K/2 and S/1; index 1 is the row just added, stored under the
    // type chosen in the list.
    EXPECT_EQ(storedRows(Tables::Risiko_HMS, R_H::RISIKO_HMS_KEY)[1].text(R_H::TYPE), "K");
}

TEST_F(CodeTablesTest, TheFilterMatchesWhatIsTypedLiterally)
{
    // Each of the first four texts holds one character with a meaning in SQL patterns or strings:
    // the wildcards % and _, the quote and the backslash. They get accounts 10 to 14 in this
    // order.
    const char* texts[] = {"100% tett", "1_0 vegg", "O'Neil tak", "a\\b rør", "Yttervegg"};
    int n = 10;
    for (const char* t : texts)
        addRow(Tables::NS3453, {{N53::KONTO, QString::number(n++)}, {N53::KONTOTEKST, QString::fromUtf8(t)}});
    // As a wildcard, "_" would match every text, but only account 11 contains one. "%T" finds
    // nothing because a space follows the percent sign in "100% tett"; read as a pattern it would
    // match. "VEGG" and "RØR" show that case is ignored, also for Ø, and an empty filter lists all
    // rows.
    const struct {
        const char* filter;
        QStringList accounts;
    } cases[] = {
        {"%", {"10"}},          {"_", {"11"}},
        {"'", {"12"}},          {"\\", {"13"}},
        {"VEGG", {"11", "14"}}, {"", {"10", "11", "12", "13", "14"}},
        {"RØR", {"13"}},        {"%T", {}},
    };
    ui::BrowseWindow* list = callList(fdv::ids::BrowNS3453, "BrowNS3453");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "NS3453");
    for (const auto& c : cases) {
        list->filterEdit()->setText(QString::fromUtf8(c.filter));
        // The filter takes effect on Return. The same list is used for all cases, so each filter
        // must fully replace the one before.
        QTest::keyClick(list->filterEdit(), Qt::Key_Return);
        EXPECT_EQ(column(list), c.accounts) << c.filter;
    }
}

TEST_F(CodeTablesTest, ChoosingLeavesTheRowInTheCallersBuffer)
{
    addRow(Tables::NS3454, {{N54::KONTO, "1"}, {N54::KONTOTEKST, "Kapital"}});
    addRow(Tables::NS3454, {{N54::KONTO, "2"}, {N54::KONTOTEKST, "Forsikring"}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowNS3454, "BrowNS3454", ui::Select);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell NS3454");
    EXPECT_EQ(list->deleteButton()->text(), "&Slette");
    // Row 1 is account 2; a list that always handed over its first row would leave account 1.
    list->setCurrentRow(1);
    press(list, "&Velg");
    EXPECT_EQ(caller->response(), ui::Completed);
    // The result is read from the caller's own record for the table, where the list has put the
    // whole row and not just its key.
    EXPECT_EQ(caller->record(Tables::NS3454).text(N54::KONTO), "2");
    EXPECT_EQ(caller->record(Tables::NS3454).text(N54::KONTOTEKST), "Forsikring");
}

TEST_F(CodeTablesTest, BuildingTypesShowBlankAmountsAndAreEditedInTheirForm)
{
    addRow(Tables::NS3457, {{NS3::BYGNINGSTYPE, "111"},
                            {NS3::BESKRIVELSE, "Enebolig"},
                            {NS3::INVESTERINGSKOSTNAD, 0},
                            {NS3::FDV_KOSTNAD, 250},
                            {NS3::KOMMENTAR, "Tall fra 2019"}});
    // Needed further down, where the form has to show this name once KPI is typed as the index
    // type.
    addRow(Tables::I_Type, {{I_T::INDEKS_TYPE, "KPI"}, {I_T::BETEGNELSE, "Konsumprisindeks"}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowNS3457, "BrowNS3457");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(list, 2), QStringList{""}) << "an amount of 0 is blank";
    EXPECT_EQ(column(list, 3), QStringList{"250"});
    // The free text is looked for in the building type's record, not in its comment.
    for (const auto& [word, rows] : {std::pair{"enebolig", 1}, std::pair{"tall fra", 0}, std::pair{"", 1}}) {
        // "tall fra" stands only in the comment of the one row and must find nothing, while
        // "enebolig" finds it in spite of the capital letter. The empty word brings the row back.
        list->filterEdit()->setText(QString::fromUtf8(word));
        QTest::keyClick(list->filterEdit(), Qt::Key_Return);
        EXPECT_EQ(list->model().rowCount(), rows) << word;
    }

    ui::FormWindow* form = callForm(fdv::FormNS3457, "FormNS3457", ui::Change,
                                    storedRows(Tables::NS3457, NS3::NS3457_KEY).front());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().startsWith("NS3457 bygningsfunksjon"))
        << form->windowTitle().toStdString();
    form->cancel();
    closeWindows();
    expectRights(fdv::FormNS3457, "FormNS3457", "NS3457", storedRows(Tables::NS3457, NS3::NS3457_KEY).front(),
                 {
                     {1, ui::Change, "Kun lesetilgang!", false},
                     {2, ui::Change, "Posten vil bli endret", true},
                     {2, ui::Delete, "Ikke slettetilgang!", false},
                     {3, ui::Delete, "Tast Ok for å slette", true},
                     {1, ui::View, "Kun lesetilgang!", false},
                 });

    // A change is stamped; the index type's name stands beside it.
    setRights(QStringLiteral("NS3457"), 4);
    // The fixture's user, set before the change is saved so that REG_IDENT can be compared with it
    // afterwards.
    ident = QStringLiteral("OLA");
    list = callList(fdv::ids::BrowNS3457, "BrowNS3457");
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);
    press(list, "&Endre");
    form = test::windowOf<ui::FormWindow>("FormNS3457");
    ASSERT_NE(form, nullptr);
    test::typeInto(form->control<QLineEdit>(NS3::INDEKS_TYPE), "KPI");
    // Typing only fills the entry; the refresh makes the form show the name that goes with the
    // code.
    form->refreshControls();
    // The label is found by its text among all labels of the form, and polled for because the name
    // may turn up later.
    EXPECT_TRUE(test::settleUntil([&] {
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->text() == "Konsumprisindeks")
                return true;
        return false;
    }));
    test::typeInto(form->control<QLineEdit>(NS3::INVESTERINGSKOSTNAD), "12000");
    press(form, "OK");
    // The insert button being enabled again is taken as the sign that the form is finished and the
    // list is back in use; only then are the table and the list read.
    ASSERT_TRUE(test::settleUntil([&] { return list->insertButton()->isEnabled(); }));
    const Record stored = storedRows(Tables::NS3457, NS3::NS3457_KEY).front();
    EXPECT_EQ(stored.number(NS3::INVESTERINGSKOSTNAD), 12000);
    EXPECT_EQ(stored.text(NS3::INDEKS_TYPE), "KPI");
    EXPECT_EQ(stored.text(NS3::REG_IDENT), "OLA");
    // The date depends on the day the test runs, so it is only checked to be filled in.
    EXPECT_NE(stored.number(NS3::REG_DATO), 0);
    EXPECT_EQ(column(list, 2), QStringList{"12000"});

    // A second building type of the same code is refused by the key; the form keeps what was typed.
    press(list, "&Ny");
    form = test::windowOf<ui::FormWindow>("FormNS3457");
    ASSERT_NE(form, nullptr);
    test::typeInto(form->control<QLineEdit>(NS3::BYGNINGSTYPE), "111");
    test::typeInto(form->control<QLineEdit>(NS3::BESKRIVELSE), "Tomannsbolig");
    messages.clear();
    press(form, "OK");
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(messages.last().text.contains("FormNS3457")) << messages.last().text.toStdString();
    // Compares the pointers: it must be the very same window, not a new form opened after the
    // refusal.
    EXPECT_EQ(test::windowOf<ui::FormWindow>("FormNS3457"), form) << "still open";
    EXPECT_EQ(form->control<QLineEdit>(NS3::BESKRIVELSE)->text(), "Tomannsbolig");
    EXPECT_EQ(storedRows(Tables::NS3457, NS3::NS3457_KEY).size(), 1u);
}
