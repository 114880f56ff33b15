/*
 * Drives the contract party list and form as real windows and checks what they leave behind:
 * stored records, messages asked and the answer in the shared context. openList calls the list
 * procedure with a fresh context, and openForm goes on from that list by pressing one of its
 * buttons. Rights, queued answers and the shared filter are set before the window opens. Tests
 * that loop over cases close their windows before the next round looks up a window of the same
 * name.
 */
#include "lease/ContractParties.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/ContractParties.h"
#include "platform/core/DayNumber.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace eira;
using data::Record;
using eira::test::settle;

namespace {

class ContractPartiesTest : public test::LeaseWindowFixture {
protected:
    // Runs before each test, since Google Test builds a new fixture for every one. Three names
    // carry a percent sign, an underscore and an apostrophe for the filter cases, and XAB2 can be
    // matched from its second character. Expected rows follow the number order, so a party added
    // here changes them.
    ContractPartiesTest()
    {
        add(Tables::Avtalepart,
            {{A_P::AVTALEPARTNUMMER, "P1"}, {A_P::NAVN, "Nordbygg AS"}, {A_P::KONTAKTPERSON, "Kari"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "P3"}, {A_P::NAVN, "50% Rabatt"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "P4"}, {A_P::NAVN, "Under_strek"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "P5"}, {A_P::NAVN, "O'Brien Eiendom"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "XAB2"}, {A_P::NAVN, "Holding"}});
    }

    // The number goes into the context's record before the call, as that is where the list finds
    // its starting row. settle lets the procedure get as far as showing its window before the
    // lookup by name. Callers check the result for null.
    ui::BrowseWindow* openList(quint8 request = ui::NoRequest, const QString& at = {})
    {
        context = newContext();
        context->record(Tables::Avtalepart).set(A_P::AVTALEPARTNUMMER, at);
        ui::call(context, lease::BrowAvtalepart, request);
        settle();
        return test::shownWindow<ui::BrowseWindow>("BrowAvtalepart");
    }

    // Highlights the party in the list, then presses the button that fits the request. Whatever is
    // neither Insert nor Delete falls to the change button, so View cannot be asked for here.
    // openList has replaced the context, which belongs to the list and not to the form.
    ui::FormWindow* openForm(quint8 request, const QString& number)
    {
        ui::BrowseWindow* list = openList();
        if (!list)
            return nullptr;
        list->locate(number);
        QPushButton* b = request == ui::Insert   ? list->insertButton()
                         : request == ui::Delete ? list->deleteButton()
                                                 : list->changeButton();
        b->click();
        settle();
        return test::shownWindow<ui::FormWindow>("FormAvtalepart");
    }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(ContractPartiesTest, TheSharedFilterFindsTextAnywhereInTheRecordAndTakesWildcardsAsText)
{
    struct Case {
        const char* filter;
        QStringList listed;
    };
    // Rows are compared in order as well as content. Taken as a pattern, a percent sign or an
    // underscore would match all five parties, so a single hit shows that it was compared as plain
    // text.
    const Case cases[] = {
        {"", {"P1", "P3", "P4", "P5", "XAB2"}},
        {"ab2 ", {"XAB2"}}, // from the second character, trailing blanks dropped
        {"KARI", {"P1"}},   // a contact person, in another case
        {"%", {"P3"}},      // a wildcard of SQL is a character like any
        {"_", {"P4"}},
        {"'", {"P5"}},
        {" eiendom", {"P5"}}, // a leading blank counts: it stands before the word in the name
        {" P1", {}},          // nothing stands before the number at the start of the record
        {"nordbygg", {"P1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        shell::glo().Filter = QString::fromUtf8(c.filter);
        ui::BrowseWindow* list = openList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(column(list, A_P::AVTALEPARTNUMMER), c.listed);
        closeWindows();
    }
}

TEST_F(ContractPartiesTest, TheListAlternatesItsRowsAndChoosesAtTheNumberGiven)
{
    // P4 is the fourth row, so a list that ignored the number and opened at the top would give P1.
    ui::BrowseWindow* list = openList(ui::Select, "P4");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell avtaleparter");
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(A_P::AVTALEPARTNUMMER), "P4");
    EXPECT_TRUE(list->table()->alternatingRowColors());
    EXPECT_EQ(list->table()->palette().color(QPalette::AlternateBase), QColor(236, 255, 217));
    list->selectButton()->click();
    settle();
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_EQ(context->record(Tables::Avtalepart).text(A_P::AVTALEPARTNUMMER), "P4");
}

TEST_F(ContractPartiesTest, ThePartyIsSentToTheSuppliersOnlyWithRightsAndAfterYes)
{
    add(Tables::Lever, {{LEV::LEVER_NR, "P5"}, {LEV::NAVN, "Gammelt navn"}, {LEV::FUNKSJON, "Eier"}});
    struct Case {
        const char* name;
        const char* party;
        int rights;
        int answer; // 0: no question expected
        lease::SendOutcome outcome;
        const char* storedName; // nullptr: no supplier
        const char* message;
    };
    // P5 is tried with No before Yes, and the order matters: the first of these rounds expects the
    // old supplier name, which the second overwrites. Answers count the buttons from one, so 1 is
    // yes and 2 is no.
    const Case cases[] = {
        {"new supplier", "P1", 4, 0, lease::SendOutcome::Added, "Nordbygg AS", nullptr},
        {"existing, No", "P5", 4, 2, lease::SendOutcome::Declined, "Gammelt navn",
         "Leverandør finnes fra før.|Skal den oppdateres?"},
        {"existing, Yes", "P5", 4, 1, lease::SendOutcome::Replaced, "O'Brien Eiendom",
         "Leverandør finnes fra før.|Skal den oppdateres?"},
        {"no rights", "P3", 1, 0, lease::SendOutcome::NotAllowed, nullptr,
         "Du har ikke skrivetilgang til leverandørregisteret!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied first, so that the message count below covers this round alone.
        messages.clear();
        if (c.answer)
            messages.answer(c.answer);
        // These are rights to the supplier register, not to the parties: the form still opens in
        // the round without them, and the refusal comes when the button is pressed.
        setRights(QStringLiteral("Leverand"), c.rights);
        ui::FormWindow* form = openForm(ui::Change, c.party);
        ASSERT_NE(form, nullptr);
        QToolButton* send = withTip<QToolButton>(form, "Send til leverandører");
        ASSERT_NE(send, nullptr);
        send->click();
        settle();
        // The supplier is looked up under the party's own number. This read comes before the form
        // is cancelled, so what it finds was written by the button and not by saving the party.
        const auto stored = fetch(Tables::Lever, LEV::LEVER_KEY1, LEV::LEVER_NR, c.party);
        EXPECT_EQ(stored.has_value(), c.storedName != nullptr);
        if (stored && c.storedName) {
            EXPECT_EQ(stored->text(LEV::NAVN), c.storedName);
        }
        if (c.message) {
            ASSERT_EQ(messages.asked().size(), 1);
            EXPECT_EQ(messages.last().text, c.message);
        } else {
            EXPECT_TRUE(messages.asked().isEmpty()) << "a new supplier is added without a word";
        }
        form->cancel();
        closeWindows();
    }
    EXPECT_EQ(fetch(Tables::Lever, LEV::LEVER_KEY1, LEV::LEVER_NR, "P5")->text(LEV::FUNKSJON), "Eier")
        << "what a party has no place for stays";
}

TEST_F(ContractPartiesTest, AChosenSupplierFillsTheFormAndAClosedListLeavesIt)
{
    add(Tables::Lever, {{LEV::LEVER_NR, "L9"},
                        {LEV::NAVN, "Byggmester Hansen"},
                        {LEV::TELEFON, "22334455"},
                        {LEV::GIRO, "12345678901"},
                        {LEV::AVDELING, "Drift"}});
    const Record supplier = *fetch(Tables::Lever, LEV::LEVER_KEY1, LEV::LEVER_NR, "L9");
    // Both rounds work on P1. Cancelling the form leaves the number L9 unsaved, so P1 can be
    // opened again.
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "closed");
        // Puts a procedure that answers at once in place of the supplier list, registered anew
        // with each round's choice. The record goes into the context before the answer is given.
        // Both values are captured by copy because the registration outlives the loop body.
        ui::registerProcedure(fdv::ids::BrowLeverand,
                              [supplier, choose](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                                  if (choose)
                                      c->record(Tables::Lever) = supplier;
                                  c->answer(choose ? ui::Completed : ui::Cancelled);
                                  co_return;
                              });
        ui::FormWindow* form = openForm(ui::Change, "P1");
        ASSERT_NE(form, nullptr);
        QToolButton* pick = withTip<QToolButton>(form, "Tabell leverandører");
        ASSERT_NE(pick, nullptr);
        ASSERT_TRUE(pick->isEnabled());
        pick->click();
        settle();
        const Record& r = form->record();
        EXPECT_EQ(r.text(A_P::AVTALEPARTNUMMER), choose ? "L9" : "P1");
        EXPECT_EQ(r.text(A_P::NAVN), choose ? "Byggmester Hansen" : "Nordbygg AS");
        EXPECT_EQ(r.text(A_P::GIRO), choose ? "12345678901" : "");
        if (choose) {
            EXPECT_EQ(r.number(A_P::REG_DATO), platform::todayDayNumber());
            EXPECT_EQ(r.text(A_P::REG_IDENT), "VAKTER");
        }
        form->cancel();
        closeWindows();
    }
}

TEST_F(ContractPartiesTest, TheFormSaysItsRequestAndALandlordOfALeaseIsNotDeleted)
{
    add(Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::UTLEIER_NR, "P1"}, {L_A::LEIETAKER_NR, "T1"}});
    struct Case {
        quint8 request;
        int rights;
        const char* text;
        bool ok;
    };
    // Rights 4 allow both requests, 2 stop short of deleting and 1 allow reading alone.
    const Case cases[] = {
        {ui::Change, 4, "Posten vil bli endret", true},
        {ui::Delete, 4, "Tast Ok for å slette!", true},
        {ui::Change, 1, "Kun lesetilgang!", false},
        {ui::Delete, 2, "Ikke slettetilgang!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setRights(QStringLiteral("Avtalepart"), c.rights);
        ui::FormWindow* form = openForm(c.request, "P1");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Skjema avtalepart");
        // The party's addresses are typed, with no button of their own to write to or open them.
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            EXPECT_TRUE(b->toolTip() != "Send e-post til avtalepart" && b->toolTip() != "Åpne hjemmesiden")
                << b->toolTip().toStdString();
        EXPECT_EQ(form->actionMessage()->text(), c.text);
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok);
        // The lease added above names P1 as landlord, and that is found out on OK, not when the
        // form opens. P1 has to survive this round, because the two after it open the form on it
        // again.
        if (c.request == ui::Delete && c.ok) {
            form->okButton()->click();
            settle();
            EXPECT_TRUE(
                fetch(Tables::Avtalepart, A_P::AVTALEPART_KEY1, A_P::AVTALEPARTNUMMER, "P1").has_value())
                << "the landlord of a lease stays";
            EXPECT_FALSE(messages.asked().isEmpty());
        }
        form->cancel();
        closeWindows();
    }
    ui::FormWindow* view = nullptr;
    {
        ui::BrowseWindow* list = openList();
        ASSERT_NE(list, nullptr);
        // openForm cannot ask for View, so the form is called directly in the list's context, with
        // the record filled in first. Row 0 is P1, the lowest number.
        context->record(Tables::Avtalepart) = list->model().recordAt(0);
        ui::call(context, lease::FormAvtalepart, ui::View);
        settle();
        view = test::shownWindow<ui::FormWindow>("FormAvtalepart");
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->actionMessage()->text(), "Se p posten");
}
