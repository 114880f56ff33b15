/*
 * Drives the customer list, the customer form and the customer selection of the dataset form
 * through their buttons and fields, then compares the windows with the stored records. openList
 * starts the list with a fresh context, openForm presses one of that list's buttons, and
 * changeCustomer joins the two. Answers to questions are queued before the click that asks them,
 * and settle runs before a window is looked up or a saved record is read. The current dataset and
 * the shared filter are global state that the windows read.
 */
#include "lease/Customers.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/LeaseProcedures.h"
#include "shell/Datasets.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace eira;
using data::Record;
using eira::test::settle;
using eira::test::typeInto;

namespace {

// The customer register of a dataset on disk, its windows driven offscreen.
class CustomersTest : public test::LeaseWindowFixture {
protected:
    // The record is taken by reference, so these values go straight into the dataset in use. The
    // name is the key by which the dataset test later finds its stored record, and the web address
    // is the one the register lookup builds on.
    CustomersTest()
    {
        Record& dat = data::DataLayer::currentDataset();
        dat.set(DAT::DATASETT_NAVN, "Test");
        dat.set(DAT::BRONNOYSUND_WEB, "https://w2.brreg.no/enhet/sok/index.jsp");
    }

    // Each call makes a new context, so a response read later belongs to the list opened last. The
    // number is placed in the record before the call, because a choosing list looks there for its
    // starting row.
    ui::BrowseWindow* openList(quint8 request = 0, const QString& at = {})
    {
        context = ui::Context::create();
        context->record(Tables::Kunder).set(KUN::KUNDE_NR, at);
        ui::call(context, lease::BrowKunde, request);
        settle();
        return test::shownWindow<ui::BrowseWindow>("BrowKunde");
    }

    // The button has to belong to the list given. With an empty number the highlight stays where
    // it is, which suits a new customer; the other requests act on the highlighted row.
    ui::FormWindow* openForm(ui::BrowseWindow* list, QPushButton* button, const QString& at = {})
    {
        if (!at.isEmpty())
            list->locate(at);
        button->click();
        settle();
        return test::shownWindow<ui::FormWindow>("FormKunde");
    }

    ui::FormWindow* changeCustomer(const QString& number)
    {
        ui::BrowseWindow* list = openList();
        return list ? openForm(list, list->changeButton(), number) : nullptr;
    }

    // Gives the first child of the type with exactly this tooltip, or null. The type matters,
    // since the mail button has the same tip in both windows but is a QPushButton in the list and
    // a QToolButton in the form.
    template <class B> static B* buttonWithTip(QWidget* window, const QString& tip)
    {
        for (B* b : window->findChildren<B*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }

    // False means either a hidden tab or a title that no tab has.
    static bool tabShown(ui::FormWindow* form, const QString& title)
    {
        for (int i = 0; i < form->tabs()->count(); ++i)
            if (form->tabs()->tabText(i) == title)
                return form->tabs()->isTabVisible(i);
        return false;
    }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(CustomersTest, TheEmailButtonFollowsTheHighlightedCustomer)
{
    // The address is stored with two trailing blanks, and the mail link expected at the end has
    // none, so they are dropped on the way.
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"}, {KUN::NAVN, "Nordbygg"}, {KUN::EMAIL, "post@nordbygg.no  "}});
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K2"}, {KUN::NAVN, "Sørbygg"}});
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Kunder");
    EXPECT_EQ(list->selectButton(), nullptr) << "\"&Velg\" only when choosing";
    auto* mail = buttonWithTip<QPushButton>(list, "Send e-post til kunde");
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(mail->isEnabled());
    // Rows follow the customer number: row 1 is K2, without an address, and row 0 is K1. Going
    // back to K1 enables the button again for the click.
    list->setCurrentRow(1);
    EXPECT_FALSE(mail->isEnabled()) << "a customer without e-mail";
    list->setCurrentRow(0);
    mail->click();
    EXPECT_EQ(desktop.addresses(), QStringList{"mailto:post@nordbygg.no"});
}

// "Kopi" beside "Ny" opens the real form on a new customer holding the highlighted one's values but its
// number and stamp; the copy is stored under the number typed and the customer copied stays as it was.
TEST_F(CustomersTest, KopiMakesANewCustomerFromTheHighlightedOne)
{
    // The stamp is set to a user and a day that a save in this test would not give, so the checks
    // below can tell an old stamp from a new one.
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"},
                         {KUN::NAVN, "Nordbygg AS"},
                         {KUN::ADRESSE, "Storgata 1"},
                         {KUN::REG_IDENT, "KARI"},
                         {KUN::REG_DATO, 70000}});
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    auto* copy = buttonWithTip<QPushButton>(list, "Ny kunde som kopi av den merkede");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "&Kopi");
    EXPECT_TRUE(list->insertButton()->x() < copy->x() && copy->x() < list->changeButton()->x())
        << "between \"Ny\" and \"Endre\"";
    ui::FormWindow* form = openForm(list, copy, "K1");
    ASSERT_NE(form, nullptr);
    // The form runs as an insert although it starts from an existing customer. That is why the
    // number is empty and has to be typed before OK can store the copy beside K1.
    EXPECT_EQ(form->request(), ui::Insert);
    EXPECT_EQ(form->control<QLineEdit>(KUN::KUNDE_NR)->text(), "");
    EXPECT_EQ(form->control<QLineEdit>(KUN::NAVN)->text(), "Nordbygg AS");
    typeInto(form->control<QLineEdit>(KUN::KUNDE_NR), "K2");
    form->okButton()->click();
    settle();
    const std::optional<Record> made = fetch(Tables::Kunder, KUN::KUNDER_KEY, KUN::KUNDE_NR, "K2");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->text(KUN::ADRESSE), "Storgata 1");
    EXPECT_EQ(made->text(KUN::REG_IDENT), "VAKTER") << "stamped as a new customer";
    // K1 is read back as well, because a save under the wrong request would have changed the
    // customer copied from and given it a new stamp.
    const std::optional<Record> copied = fetch(Tables::Kunder, KUN::KUNDER_KEY, KUN::KUNDE_NR, "K1");
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(KUN::REG_IDENT), "KARI");
    EXPECT_EQ(copied->number(KUN::REG_DATO), 70000);
    EXPECT_EQ(list->model().rowCount(), 2) << "the list reads the new customer";
    closeWindows();

    // Opened for viewing, the list still has the copy button but keeps it disabled, as it would
    // add a customer.
    list = openList(ui::View);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(buttonWithTip<QPushButton>(list, "Ny kunde som kopi av den merkede")->isEnabled());
}

TEST_F(CustomersTest, ChoosingOpensAtTheNumberGivenAndTheSharedFilterComesAlong)
{
    for (const char* nr : {"K1", "K2", "K3"})
        add(Tables::Kunder, {{KUN::KUNDE_NR, nr}, {KUN::NAVN, QStringLiteral("Kunde %1").arg(nr)}});
    // No customer has the number k15. Compared without regard to case it falls after K1 and before
    // K2, so the highlight lands on K2.
    ui::BrowseWindow* list = openList(ui::Select, "k15");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(KUN::KUNDE_NR), "K2")
        << "the first at or after the number, any case";
    list->selectButton()->click();
    settle();
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_EQ(context->record(Tables::Kunder).text(KUN::NAVN), "Kunde K2");

    // The shared filter is set before the list opens and appears in its filter field, where k3
    // leaves one row. Typing a new text and pressing Return filters again, and "kunde" is in all
    // three names. The new text is also written back to the shared filter.
    shell::glo().Filter = QStringLiteral("k3");
    list = openList();
    EXPECT_EQ(list->filterEdit()->text(), "k3");
    ASSERT_EQ(list->model().rowCount(), 1);
    list->filterEdit()->setText("kunde");
    QTest::keyClick(list->filterEdit(), Qt::Key_Return);
    EXPECT_EQ(list->model().rowCount(), 3);
    EXPECT_EQ(shell::glo().Filter.text(), "kunde") << "the next list opens with it";
    list->closeButton()->click();
    settle();
    // This reads the context of the second list, since openList replaced the one that held the
    // choice.
    EXPECT_EQ(context->response(), ui::Completed) << "closed without choosing in a list that is not choosing";
}

TEST_F(CustomersTest, TheInvoiceAddressIsCopiedOnYesKeptOnNoAndBlankedWhenCleared)
{
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"},
                         {KUN::NAVN, "Nordbygg AS"},
                         {KUN::KONTAKTPERSON, "Kari"},
                         {KUN::FUNKSJON, "Leder"},
                         {KUN::AVDELING, "Drift"},
                         {KUN::ADRESSE, "Storgata 1"},
                         {KUN::POSTNR, "0150"}});
    // The box is clicked four times: on with No, off, on with Yes, and off again. The tab follows
    // the box whatever the answer, while the copying depends on the answer.
    ui::FormWindow* form = changeCustomer("K1");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Skjema kunder");
    EXPECT_FALSE(tabShown(form, "Fakturaadresse"));
    auto* invoice = form->findChild<QCheckBox*>();
    ASSERT_NE(invoice, nullptr);

    // Queued before the click because the question is put while the click is being handled; there
    // is no settle between the click and the checks.
    messages.answer(2);
    invoice->click();
    EXPECT_EQ(messages.last().text, "Skal adressedata kopieres til fakturaadresse?");
    EXPECT_EQ(messages.last().title, "Fakturaadresse");
    EXPECT_EQ(messages.last().buttons, "Ja|Nei");
    EXPECT_TRUE(tabShown(form, "Fakturaadresse"));
    EXPECT_TRUE(form->record().text(KUN::FAK_NAVN).isEmpty()) << "no copy after no";

    invoice->click();
    EXPECT_FALSE(tabShown(form, "Fakturaadresse"));
    messages.answer(1);
    invoice->click();
    // One table serves both directions: after Yes the fields must hold these values, and after the
    // box is cleared the same fields must be empty.
    const std::pair<data::FieldRef, const char*> copied[] = {
        {KUN::FAK_NAVN, "Nordbygg AS"}, {KUN::FAK_KONTAKTPERSON, "Kari"}, {KUN::FAK_FUNKSJON, "Leder"},
        {KUN::FAK_AVDELING, "Drift"},   {KUN::FAK_ADRESSE, "Storgata 1"}, {KUN::FAK_POSTNR, "0150"},
    };
    for (const auto& [field, value] : copied)
        EXPECT_EQ(form->record().text(field), QString::fromUtf8(value));
    EXPECT_EQ(form->control<QLineEdit>(KUN::FAK_NAVN)->text(), "Nordbygg AS") << "the invoice tab shows them";

    invoice->click();
    for (const auto& [field, value] : copied)
        EXPECT_TRUE(form->record().text(field).isEmpty()) << value;
    EXPECT_FALSE(tabShown(form, "Fakturaadresse"));
    form->okButton()->click();
    settle();
    // Read back from the register to show that the cleared box reached the stored customer as 0,
    // along with the stamp of the user who saved.
    const std::optional<Record> saved = fetch(Tables::Kunder, KUN::KUNDER_KEY, KUN::KUNDE_NR, "K1");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->number(KUN::FAKTURAADRESSE), 0);
    EXPECT_EQ(saved->text(KUN::REG_IDENT), "VAKTER");
}

TEST_F(CustomersTest, TheContactPersonIsSentAtOnceAndAnExistingContactOnlyAfterYes)
{
    // The contact has the same name as the customer's contact person but in another case, so it
    // must be recognised as existing. Its web address has no counterpart in the checks on the
    // customer and shows what a replacement leaves alone.
    add(Tables::Forbindelser,
        {{FRB::NAVN, "Kari Nordmann"}, {FRB::FIRMA, "Gammelt firma"}, {FRB::URL, "x.no"}});
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"},
                         {KUN::NAVN, "Nordbygg AS"},
                         {KUN::KONTAKTPERSON, "KARI NORDMANN"},
                         {KUN::TELEFON, "22 00 00 00"},
                         {KUN::LOKAL_EMAIL, "kari@lokal"}});
    ui::FormWindow* form = changeCustomer("K1");
    ASSERT_NE(form, nullptr);
    auto* send = buttonWithTip<QToolButton>(form, "Sendt kontaktperson til forbindelse");
    ASSERT_NE(send, nullptr);
    // ">>" and "E-post" are icons of their own, as the form names them.
    for (QToolButton* b : {send, buttonWithTip<QToolButton>(form, "Send e-post til kunde")}) {
        EXPECT_TRUE(b->text().isEmpty());
        ASSERT_FALSE(b->icon().isNull());
    }
    // The icons are compared as drawn images, because QIcon has no comparison of its own.
    EXPECT_EQ(send->icon().pixmap(16).toImage(), ui::Icons::get(u"Sendto.ico").pixmap(16).toImage());
    // It stands beside the customer's name, on its row.
    const auto rowOf = [form](QWidget* w) { return w->mapTo(form, w->rect().center()).y(); };
    const int nameRow = rowOf(form->control<QLineEdit>(KUN::NAVN));
    const int contactRow = rowOf(form->control<QLineEdit>(KUN::KONTAKTPERSON));
    EXPECT_LT(std::abs(rowOf(send) - nameRow), std::abs(rowOf(send) - contactRow));

    messages.answer(2);
    send->click();
    EXPECT_EQ(messages.last().text, "Forbindelse finnes fra før! Skal den erstattes?");
    EXPECT_EQ(messages.last().title, "Advarsel!");
    EXPECT_EQ(messages.last().icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages.last().defaultButton, 2);
    EXPECT_EQ(
        fetch(Tables::Forbindelser, FRB::FORBINDELSESE_KEY, FRB::NAVN, "Kari Nordmann")->text(FRB::FIRMA),
        "Gammelt firma");

    messages.answer(1);
    send->click();
    // Searching in lower case still finds the contact, whose name is now spelled as the customer
    // has it. The Yes answer has replaced the old record rather than added a second one under
    // another spelling.
    std::optional<Record> contact =
        fetch(Tables::Forbindelser, FRB::FORBINDELSESE_KEY, FRB::NAVN, "kari nordmann");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->text(FRB::NAVN), "KARI NORDMANN");
    EXPECT_EQ(contact->text(FRB::FIRMA), "Nordbygg AS");
    EXPECT_EQ(contact->text(FRB::TELEFON), "22 00 00 00");
    EXPECT_EQ(contact->text(FRB::LOKAL_EMAIL), "kari@lokal");
    EXPECT_EQ(contact->text(FRB::URL), "x.no") << "the address of its web page is its own";
    EXPECT_EQ(contact->text(FRB::REG_IDENT), "VAKTER");

    // Nobody is stored under the new name, so no answer is queued. The button takes the name from
    // the field as typed, before the customer is saved, and cancelling afterwards undoes the
    // customer's change but not the new contact.
    messages.clear();
    typeInto(form->control<QLineEdit>(KUN::KONTAKTPERSON), "Per Hansen");
    send->click();
    EXPECT_EQ(messages.last().text, "Ny forbindelse lagret!");
    form->cancelButton()->click();
    settle();
    EXPECT_TRUE(fetch(Tables::Forbindelser, FRB::FORBINDELSESE_KEY, FRB::NAVN, "Per Hansen"))
        << "the contact stays when the customer is not saved";
    EXPECT_EQ(fetch(Tables::Kunder, KUN::KUNDER_KEY, KUN::KUNDE_NR, "K1")->text(KUN::KONTAKTPERSON),
              "KARI NORDMANN");
}

TEST_F(CustomersTest, TheRequestTextsAndRightsOfTheCustomerForm)
{
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"}});
    // The rights build on each other: 1 reads, 2 also changes, 3 also deletes, and 4 is used for
    // the new customer. Deleting appears with both 3 and 2, on either side of its limit. OK is not
    // pressed here, so K1 lasts through the rounds.
    const struct {
        int rights;
        int button; // 0 new, 1 change, 2 delete
        const char* text;
        bool canSave;
    } cases[] = {
        {4, 0, "Ny post vilo bli lagret", true}, {2, 1, "Posten vil bli endret", true},
        {3, 2, "Tast Ok for å slette", true},    {2, 2, "Ikke slettetilgang!", false},
        {1, 1, "Kun lesetilgang!", false},
    };
    for (const auto& c : cases) {
        setRights(c.rights);
        ui::BrowseWindow* list = openList();
        // The order has to match the button codes in the table: 0 new, 1 change, 2 delete.
        QPushButton* buttons[] = {list->insertButton(), list->changeButton(), list->deleteButton()};
        ui::FormWindow* form = openForm(list, buttons[c.button], "K1");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(form->okButton()->isEnabled(), c.canSave) << c.text;
        // The form is closed before the list that opened it, and settle lets both finish before
        // the next round opens its own.
        form->cancelButton()->click();
        list->close();
        settle();
    }
    // setRights was given no register name above, so this checks that the rights were asked for
    // under the customer register's name.
    EXPECT_TRUE(rightsAsked.contains("Kunder"));
}

TEST_F(CustomersTest, ANewCustomerIsStampedAndADuplicateNumberKeepsTheFormOpen)
{
    add(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}, {P_A::POSTSTED, "OSLO"}});
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"}});
    ui::BrowseWindow* list = openList();
    ui::FormWindow* form = openForm(list, list->insertButton());
    ASSERT_NE(form, nullptr);
    // The number differs from the stored K1 in case alone, and the key still counts it as a
    // duplicate.
    typeInto(form->control<QLineEdit>(KUN::KUNDE_NR), "k1");
    typeInto(form->control<QLineEdit>(KUN::NAVN), "Vestbygg");
    QLineEdit* postal = form->control<QLineEdit>(KUN::POSTNR);
    typeInto(postal, "0150");
    settle();
    // The place name stands in a label that shares a parent with the postal code field. It comes
    // from the postal register, so settle runs between the typing and the check.
    EXPECT_EQ(postal->parentWidget()->findChild<QLabel*>()->text(), "OSLO");
    form->okButton()->click();
    settle();
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(messages.last().text.contains("Nøkkel på kundenr"));
    EXPECT_TRUE(messages.last().text.contains("FormKunde"));
    EXPECT_TRUE(form->isVisible());

    // The same form is used again after the refusal. Just the number is typed anew, and the name
    // and postal code checked below are those entered before the failed save.
    typeInto(form->control<QLineEdit>(KUN::KUNDE_NR), "K9");
    form->okButton()->click();
    settle();
    const std::optional<Record> saved = fetch(Tables::Kunder, KUN::KUNDER_KEY, KUN::KUNDE_NR, "K9");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text(KUN::NAVN), "Vestbygg");
    EXPECT_EQ(saved->text(KUN::POSTNR), "0150");
    EXPECT_EQ(saved->text(KUN::REG_IDENT), "VAKTER");
    EXPECT_GT(saved->number(KUN::REG_DATO), 0);
}

TEST_F(CustomersTest, TheFormLooksTheCustomerUpAndWritesToIt)
{
    add(Tables::Kunder,
        {{KUN::KUNDE_NR, "987654321"}, {KUN::NAVN, "Nordbygg AS"}, {KUN::EMAIL, "post@nordbygg.no"}});
    ui::FormWindow* form = changeCustomer("987654321");
    ASSERT_NE(form, nullptr);
    QPushButton* lookUp = nullptr;
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == "Slå opp i enhetsregisteret")
            lookUp = b;
    // The lookup button has no tooltip to search by here, so it is found by its text. The customer
    // number doubles as the organisation number in the address opened, and the links are expected
    // in the order of the clicks.
    ASSERT_NE(lookUp, nullptr);
    lookUp->click();
    buttonWithTip<QToolButton>(form, "Send e-post til kunde")->click();
    EXPECT_EQ(desktop.addresses(), (QStringList{"https://w2.brreg.no/enhet/sok/detalj.jsp?orgnr=987654321",
                                                "mailto:post@nordbygg.no"}));
}

// The form's mail button is there for a customer without an address too: it starts a message to be addressed
// by hand, and one to the address once it is typed.
TEST_F(CustomersTest, TheFormsMailButtonIsAlwaysEnabled)
{
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K5"}, {KUN::NAVN, "Uten post"}});
    ui::FormWindow* form = changeCustomer("K5");
    ASSERT_NE(form, nullptr);
    auto* mail = buttonWithTip<QToolButton>(form, "Send e-post til kunde");
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(mail->isEnabled());
    // With no address stored the click gives a bare mail link. The second click uses the address
    // just typed, although the customer has not been saved.
    mail->click();
    typeInto(form->control<QLineEdit>(KUN::EMAIL), "post@uten.no");
    EXPECT_TRUE(mail->isEnabled());
    mail->click();
    EXPECT_EQ(desktop.addresses(), (QStringList{"mailto:", "mailto:post@uten.no"}));
}

TEST_F(CustomersTest, TheDatasetFormTakesTheCustomerChosenInTheCustomerSelection)
{
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"}, {KUN::NAVN, "Nordbygg"}, {KUN::AVDELING, "Drift"}});
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K2"}, {KUN::NAVN, "Sørbygg"}, {KUN::AVDELING, "Eiendom"}});
    {
        // Stores the dataset in use, now with customer K1, through a data layer that lasts for
        // this block alone. The record is detached before it is filled and changed.
        data::DataLayer programDir;
        data::FileManager& datasets = programDir.file(Tables::Datasett);
        datasets.detachBuffer();
        datasets.record() = data::DataLayer::currentDataset();
        datasets.record().set(DAT::KUNDE_NR, "K1");
        ASSERT_EQ(datasets.insert(), data::Result::Ok);
    }
    // No key is set first: the fetch relies on the dataset name already held in the record, and
    // brings the stored customer number K1 into it.
    ASSERT_EQ(layer->file(Tables::Datasett).fetch(DAT::DATASETT_KEY), data::Result::Ok)
        << "it is the one in use";
    // Comes before the dataset windows open, so that the button beside the customer number has the
    // selection to call.
    lease::registerLeaseProcedures();
    auto caller = ui::Context::create();
    shell::BrowDatasett(caller);
    settle();
    auto* datasets = test::shownWindow<ui::BrowseWindow>("BrowDatasett");
    ASSERT_NE(datasets, nullptr);
    datasets->changeButton()->click();
    settle();
    auto* form = test::shownWindow<ui::FormWindow>("FormDatasett");
    ASSERT_NE(form, nullptr);
    QLineEdit* number = form->control<QLineEdit>(DAT::KUNDE_NR);
    // Name and department are found by object name, while the number is found by its dataset
    // field. They show what the customer register holds for that number.
    EXPECT_EQ(form->findChild<QLineEdit*>("kundenavn")->text(), "Nordbygg");

    number->parentWidget()->findChild<QToolButton*>()->click();
    settle();
    auto* select = test::shownWindow<ui::BrowseWindow>("SelectKunde");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->windowTitle(), "Velg kunde");
    EXPECT_EQ(select->insertButton(), nullptr) << "a plain selection";
    ASSERT_NE(select->currentRecord(), nullptr);
    EXPECT_EQ(select->currentRecord()->text(KUN::KUNDE_NR), "K1") << "it opens at the dataset's customer";
    EXPECT_FALSE(form->isEnabled()) << "the form waits for the choice";
    // Row 1 is K2. Choosing it brings the number back to the form together with the name and
    // department that belong to it.
    select->setCurrentRow(1);
    select->selectButton()->click();
    settle();
    EXPECT_EQ(number->text(), "K2");
    EXPECT_EQ(form->findChild<QLineEdit*>("kundenavn")->text(), "Sørbygg");
    EXPECT_EQ(form->findChild<QLineEdit*>("kundeavdeling")->text(), "Eiendom");
    form->okButton()->click();
    settle();
    datasets->closeButton()->click();
    settle();

    // A fresh data layer reads the stored record by its name, so the check does not rest on what
    // the windows held. The last line then looks at the dataset in use, which must have taken over
    // the new number without being opened again.
    data::DataLayer check;
    data::FileManager& stored = check.file(Tables::Datasett);
    stored.detachBuffer();
    stored.record().set(DAT::DATASETT_NAVN, "Test");
    ASSERT_EQ(stored.fetch(DAT::DATASETT_KEY), data::Result::Ok);
    EXPECT_EQ(stored.record().text(DAT::KUNDE_NR), "K2");
    EXPECT_EQ(data::DataLayer::currentDataset().text(DAT::KUNDE_NR), "K2")
        << "the dataset in use follows its stored record";
}
