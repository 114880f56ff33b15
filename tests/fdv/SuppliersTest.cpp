/*
 * Works the supplier and contact windows as a user would, from seeded rows to what is stored. The
 * helpers write rows, open a list or form over them and find its buttons; the tests then click or
 * type and read list columns, the form's record, stored rows, messages or the addresses handed to
 * the desktop. An answer to a question must be queued before the action that asks it. Messages and
 * opened addresses pile up until cleared, so a test clears them where only the next step should
 * count.
 */
#include "fdv/Suppliers.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/Contacts.h"
#include "fdv/core/FdvProcedureIds.h"
#include "tests/fdv/FdvFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace eira;
using data::Record;

namespace {

class SuppliersTest : public test::FdvWindowFixture {
protected:
    SuppliersTest()
    {
        // The register lookup keeps this address up to its last part and puts there the page for a
        // number or for a name, so the lookup test depends on it.
        data::DataLayer::currentDataset().set(DAT::BRONNOYSUND_WEB,
                                              "https://w2.brreg.no/enhet/sok/index.jsp");
    }

    // Adds the supplier with number and name, then writes any further fields as an update of the
    // stored row. A failed ASSERT leaves only this helper, and the calling test runs on.
    void supplier(const QString& number, const QString& name,
                  std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        addRow(Tables::Lever, {{LEV::LEVER_NR, number}, {LEV::NAVN, name}});
        if (more.size() == 0)
            return;
        auto c = newContext();
        data::FileManager& file = c->data().file(Tables::Lever);
        // The fetch finds its row by the key field in the buffer, so the number has to be set
        // first.
        file.record().set(LEV::LEVER_NR, number);
        ASSERT_TRUE(file.tryFetch(LEV::LEVER_KEY1));
        // Set after the fetch, which fills the buffer from the stored row and would overwrite
        // them.
        for (const auto& [field, value] : more)
            file.record().set(field, value);
        ASSERT_EQ(file.update(), data::Result::Ok);
    }

    // The number must match exactly, letter case included. ASSERT cannot be used in a function
    // that returns a value, so a missing supplier is recorded as a failure and an empty record is
    // returned.
    Record storedSupplier(const QString& number)
    {
        for (const Record& r : storedRows(Tables::Lever, LEV::LEVER_KEY1))
            if (r.text(LEV::LEVER_NR) == number)
                return r;
        ADD_FAILURE() << "no supplier " << number.toStdString();
        return {};
    }

    ui::BrowseWindow* openList() { return callList(fdv::ids::BrowLeverand, "BrowLeverand"); }

    // Reads the stored row on each call, so the form starts from the latest save. Tests that
    // expect no form pass a shorter wait, so as not to sit out the full one.
    ui::FormWindow* changeSupplier(const QString& number, quint8 request = ui::Change, int wait = 5000)
    {
        return callForm(fdv::FormLeverand, "FormLeverand", request, storedSupplier(number), wait);
    }

    // Searches all descendants for an exact tip and gives the first match, or null. The default
    // type takes in push buttons and tool buttons alike.
    template <class B = QAbstractButton> static B* withTip(QWidget* window, const QString& tip)
    {
        for (B* b : window->findChildren<B*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }

    // Emits the header's own signal, so no mouse position or visible heading is needed.
    static void clickHeading(ui::BrowseWindow* list, int column)
    {
        emit list->table()->horizontalHeader()->sectionClicked(column);
    }

    // Counts exact matches since the last clear, which lets a test show that a question was not
    // asked again.
    int timesAsked(const QString& text) const
    {
        int n = 0;
        for (const auto& m : messages.asked())
            n += m.text == text ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(SuppliersTest, TheMailButtonNeedsAGeneralAddressAndWritesToTheLocalOneFirst)
{
    // One supplier for each combination, numbered so that they land on rows 0, 1 and 2 of the
    // list.
    supplier("1", "Bare lokal", {{LEV::LOKAL_EMAIL, "ola@lokal.no"}});
    supplier("2", "Bare generell", {{LEV::EMAIL, "post@generell.no"}});
    supplier("3", "Begge", {{LEV::LOKAL_EMAIL, "kari@begge.no"}, {LEV::EMAIL, "post@begge.no"}});
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Leverandører");
    auto* mail = withTip<QPushButton>(list, QString::fromUtf8("Send E-mail til leveradør"));
    ASSERT_NE(mail, nullptr);
    const struct {
        int row;
        bool enabled;
        const char* address;
    } cases[] = {
        {0, false, nullptr}, {1, true, "mailto:post@generell.no"}, {2, true, "mailto:kari@begge.no"}};
    for (const auto& c : cases) {
        list->setCurrentRow(c.row);
        EXPECT_EQ(mail->isEnabled(), c.enabled) << c.row;
        // A disabled button ignores click, so there is no address to compare.
        if (!c.enabled)
            continue;
        // Cleared for each row, so that the comparison sees only this click's address.
        desktop.opened.clear();
        mail->click();
        EXPECT_EQ(desktop.addresses(), QStringList{QString::fromLatin1(c.address)}) << c.row;
    }
}

TEST_F(SuppliersTest, TheFilterSearchesTheWholeRecordWithWhatIsTypedLiterally)
{
    // Each supplier can be found through a different field: the invoice address, the giro, and the
    // name or address with its special characters.
    supplier("1", "Rør AS", {{LEV::FAK_ADRESSE, "Postboks 7"}});
    supplier("2", "Maling AS", {{LEV::GIRO, "12345678901"}});
    supplier("3", "100% Bygg", {{LEV::ADRESSE, "O'Neils vei 1_2"}});
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    // As SQL wildcards % and _ would match every supplier, and a bare quote would end a text
    // literal; here each finds supplier 3 alone. 45678 shows a match inside the giro, postboks one
    // that ignores letter case, and the empty filter brings all three back.
    const struct {
        const char* filter;
        QStringList numbers;
    } cases[] = {
        {"postboks", {"1"}}, {"45678", {"2"}}, {"%", {"3"}},          {"'", {"3"}},
        {"1_2", {"3"}},      {"_", {"3"}},     {"", {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        list->filterEdit()->setText(QString::fromUtf8(c.filter));
        // Return is what applies the typed filter.
        QTest::keyClick(list->filterEdit(), Qt::Key_Return);
        EXPECT_EQ(column(list), c.numbers) << c.filter;
    }
    EXPECT_EQ(list->filterEdit()->maxLength(), 50);
}

TEST_F(SuppliersTest, AHeadingClickSortsAndASecondReverses)
{
    // The numbers, names and places mix capitals and small letters, so that a plain character-code
    // sort would give other orders than those expected. The two suppliers called Alfa show how
    // ties are broken.
    supplier("b2", "Alfa", {{LEV::TELEFON, "333"}, {LEV::POSTNR, "0150"}});
    // No postal code, so its place is blank and sorts first under heading 4.
    supplier("A1", "beta", {{LEV::TELEFON, "111"}});
    supplier("a3", "Alfa", {{LEV::TELEFON, "222"}, {LEV::POSTNR, "1430"}});
    supplier("C9", QString::fromUtf8("Ærlig"), {{LEV::TELEFON, "444"}, {LEV::POSTNR, "5003"}});
    addRow(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}, {P_A::POSTSTED, "OSLO"}});
    addRow(Tables::Postadresser, {{P_A::POSTNUMMER, "1430"}, {P_A::POSTSTED, QString::fromUtf8("ÅS")}});
    addRow(Tables::Postadresser, {{P_A::POSTNUMMER, "5003"}, {P_A::POSTSTED, "bergen"}});
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(list), (QStringList{"A1", "a3", "b2", "C9"})) << "in the key's order at first";
    EXPECT_EQ(column(list, 4), (QStringList{"", QString::fromUtf8("ÅS"), "OSLO", "bergen"}))
        << "the postal place of each row";
    // The clicks run in turn on one list, so each row builds on those before it. A click on
    // another heading starts ascending and a repeat reverses: after the two on heading 4, heading
    // 5 begins again with A1, whose phone is 111.
    const struct {
        int heading;
        QStringList numbers; // after the click
    } clicks[] = {
        {1, {"a3", "b2", "A1", "C9"}}, // name, then number, letter case aside; Æ after Z
        {1, {"C9", "A1", "b2", "a3"}}, // the same again: reversed, both parts
        {0, {"A1", "a3", "b2", "C9"}}, // the number, letter case aside
        {0, {"C9", "b2", "a3", "A1"}}, {5, {"A1", "a3", "b2", "C9"}}, // the phone: a field no key holds
        {4, {"A1", "C9", "b2", "a3"}}, // the postal place looked up, letter case aside; Å last
        {4, {"a3", "b2", "C9", "A1"}}, {5, {"A1", "a3", "b2", "C9"}}, {5, {"C9", "b2", "a3", "A1"}},
    };
    for (const auto& c : clicks) {
        clickHeading(list, c.heading);
        EXPECT_EQ(column(list), c.numbers) << c.heading;
    }
    // The order holds through a filter and a change made in the form.
    list->filterEdit()->setText("alfa");
    QTest::keyClick(list->filterEdit(), Qt::Key_Return);
    // The last click left the phones descending, so 333 for b2 comes before 222 for a3, while the
    // other two names do not match the filter.
    EXPECT_EQ(column(list), (QStringList{"b2", "a3"}));
    EXPECT_TRUE(list->table()->horizontalHeader()->isSortIndicatorShown());
    // The indicator still stands at the phone heading after the filter has run.
    EXPECT_EQ(list->table()->horizontalHeader()->sortIndicatorSection(), 5);
}

TEST_F(SuppliersTest, TheInvoiceTickCopiesOnYesKeepsOnNoAndBlanksWhenCleared)
{
    // The invoice name is filled although the tick is not set, so that the test can tell keeping
    // from copying and from blanking.
    supplier("1", "Rør AS",
             {{LEV::KONTAKTPERSON, "Kari"},
              {LEV::ADRESSE, "Storgata 1"},
              {LEV::POSTNR, "0150"},
              {LEV::FAK_NAVN, "Gammel fakturamottaker"}});
    ui::FormWindow* form = changeSupplier("1");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().startsWith("Skjema leverandør"));
    auto* tick = form->control<QCheckBox>(LEV::FAKTURAADRESSE);
    ASSERT_NE(tick, nullptr);
    QTabWidget* tabs = form->tabs();
    // Finds the tab by its title, so that its position may change; -1 makes the assertion below
    // fail.
    const int invoiceTab = [&] {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == "Fakturaadresse")
                return i;
        return -1;
    }();
    ASSERT_GE(invoiceTab, 0);
    EXPECT_FALSE(tabs->isTabEnabled(invoiceTab));

    const QString question = QStringLiteral("Skal adressedata kopieres til fakturaadresse?");
    // Queued first, because the question comes up inside the click.
    messages.answer(2); // Nei
    tick->click();
    ASSERT_EQ(timesAsked(question), 1);
    EXPECT_EQ(messages.last().title, "Fakturaadresse");
    EXPECT_EQ(form->record().text(LEV::FAK_NAVN), "Gammel fakturamottaker")
        << "Nei leaves the invoice address";
    // The tab follows the tick and not the answer, so it opens after a No as well.
    EXPECT_TRUE(tabs->isTabEnabled(invoiceTab));

    tick->click(); // cleared: blanked at once, without a question
    EXPECT_EQ(timesAsked(question), 1);
    // The old name is now gone from the record, so the value found after the next tick can only
    // come from the copy.
    EXPECT_EQ(form->record().text(LEV::FAK_NAVN), "");
    EXPECT_FALSE(tabs->isTabEnabled(invoiceTab));

    messages.answer(1); // Ja
    tick->click();
    EXPECT_EQ(timesAsked(question), 2);
    // The copy overwrites the four invoice fields with the supplier's own name, contact person,
    // address and postal code.
    EXPECT_EQ(form->record().text(LEV::FAK_NAVN), "Rør AS");
    EXPECT_EQ(form->record().text(LEV::FAK_KONTAKTPERSON), "Kari");
    EXPECT_EQ(form->record().text(LEV::FAK_ADRESSE), "Storgata 1");
    EXPECT_EQ(form->record().text(LEV::FAK_POSTNR), "0150");
    press(form, "OK");
    // Read back from the table, as the checks above saw only the form's unsaved record.
    const Record stored = storedSupplier("1");
    EXPECT_EQ(stored.number(LEV::FAKTURAADRESSE), 1);
    EXPECT_EQ(stored.text(LEV::FAK_NAVN), "Rør AS");
    // The test neither types nor seeds this field.
    EXPECT_EQ(stored.text(LEV::REG_IDENT), "VAKTER");
}

TEST_F(SuppliersTest, SendingTheContactPerson)
{
    // The one contact there at the start. It has no firm, so an empty firm afterwards shows that a
    // No left it alone.
    addRow(Tables::Forbindelser,
           {{FRB::NAVN, "Per Hansen"}, {FRB::FUNKSJON, "Montør"}, {FRB::AVDELING, "Drift"}});
    const QString existsQuestion = QStringLiteral("Forbindelse finnes fra før! Skal den erstattes?");
    const QString added = QStringLiteral("Ny forbindelse lagret!");
    // The cases run in order over the same contacts. The first adds one, the second declines to
    // replace the seeded one, and the third replaces it under a name in capitals. The last three
    // must store nothing: too low a right, a form opened for viewing, and a failed write.
    const struct {
        const char* contact;
        // Level 2 is enough to store a contact. At level 1 the button can still be pressed and the
        // refusal comes as a message.
        int forbindelserRights;
        quint8 request;
        int answer;          // to the question whether to replace; 0 when none is asked
        bool failing;        // the write fails
        bool enabled;        // whether the button may be pressed
        const char* message; // the last message; none when nothing is shown
        // An empty text and null differ: the first expects a contact without a firm, the second no
        // contact at all.
        const char* firm;    // the stored contact's firm afterwards; none when there is no such contact
    } cases[] = {
        {"Kari Rør", 2, ui::Change, 0, false, true, "Ny forbindelse lagret!", "Rør AS"},
        {"Per Hansen", 2, ui::Change, 2, false, true, "Forbindelse finnes fra før! Skal den erstattes?", ""},
        {"PER HANSEN", 2, ui::Change, 1, false, true, "Forbindelse finnes fra før! Skal den erstattes?",
         "Rør AS"},
        {"Ny Person", 1, ui::Change, 0, false, true, "Du har ikke skrivetilgang til forbindelsesregisteret!",
         nullptr},
        {"Ny Person", 4, ui::View, 0, false, false, nullptr, nullptr},
        {"Ny Person", 4, ui::Change, 0, true, true, "Feil ved lagring av forbindelse!", nullptr},
    };
    for (const auto& c : cases) {
        supplier("S", "Rør AS",
                 {{LEV::KONTAKTPERSON, QString::fromUtf8(c.contact)}, {LEV::EMAIL, "post@ror.no"}});
        // Set before the form opens, so that the form works under this case's rights from the
        // start.
        setRights(QStringLiteral("Forbindelser"), c.forbindelserRights);
        ui::FormWindow* form = changeSupplier("S", c.request);
        ASSERT_NE(form, nullptr) << c.contact;
        auto* send = withTip(form, QStringLiteral("Send til forbindelse"));
        ASSERT_NE(send, nullptr);
        EXPECT_EQ(send->isEnabled(), c.enabled) << c.contact << " " << c.forbindelserRights;
        messages.clear();
        if (c.answer)
            messages.answer(c.answer);
        // The form's own context, so the hook strikes the writes made by the form and not those of
        // the test's other contexts.
        auto* data = &form->context().data();
        if (c.failing)
            data->setWriteHook(
                [](const data::TableDef&, data::WriteKind) { throw std::runtime_error("disk full"); });
        // In the viewing case the button is disabled and the click does nothing, which is why no
        // message is expected.
        send->click();
        // Taken off at once, so that the failure stays with this click.
        data->setWriteHook({});
        if (c.message) {
            ASSERT_FALSE(messages.asked().isEmpty()) << c.contact;
            EXPECT_TRUE(messages.last().text.contains(QString::fromUtf8(c.message)))
                << c.contact << ": " << messages.last().text.toStdString();
        } else {
            EXPECT_TRUE(messages.asked().isEmpty()) << c.contact;
        }
        if (c.answer) {
            // The question is the first message, whatever may follow it.
            EXPECT_EQ(messages.asked().front().title, "Advarsel!");
            EXPECT_EQ(messages.asked().front().icon, platform::MessageIcon::Exclamation);
            EXPECT_EQ(messages.asked().front().defaultButton, 2) << "No unless the user says otherwise";
        }
        // Exact count: the message for a new contact must come once in the first case and not at
        // all when one is replaced.
        EXPECT_EQ(timesAsked(added), c.message && QString::fromUtf8(c.message) == added ? 1 : 0) << c.contact;
        const std::vector<Record> contacts = storedRows(Tables::Forbindelser, FRB::FORBINDELSESE_KEY);
        // Points into contacts, which must therefore outlive it.
        const Record* found = nullptr;
        // Letter case is ignored, as the third case meets the contact under the spelling of the
        // seed and replaces it.
        for (const Record& r : contacts)
            if (r.text(FRB::NAVN).compare(QString::fromUtf8(c.contact), Qt::CaseInsensitive) == 0)
                found = &r;
        EXPECT_EQ(found != nullptr, c.firm != nullptr) << c.contact;
        if (found && c.firm) {
            EXPECT_EQ(found->text(FRB::FIRMA), QString::fromUtf8(c.firm)) << c.contact;
        }
        // The windows go before the supplier they show is removed.
        form->cancel();
        closeWindows();
        auto context = newContext();
        data::FileManager& suppliers = context->data().file(Tables::Lever);
        // The remove takes its row from the buffer. Without it the next case could not add number
        // S again.
        suppliers.record() = storedSupplier("S");
        ASSERT_EQ(suppliers.remove(), data::Result::Ok);
    }
    const std::vector<Record> contacts = storedRows(Tables::Forbindelser, FRB::FORBINDELSESE_KEY);
    // The seeded contact and the one added by the first case; neither the refused nor the failed
    // send left a row.
    ASSERT_EQ(contacts.size(), 2u);
    // The replacement also took over the spelling in capitals.
    EXPECT_EQ(contacts[1].text(FRB::NAVN), "PER HANSEN");
    EXPECT_EQ(contacts[1].text(FRB::FUNKSJON), "") << "a send blanks the function";
    EXPECT_EQ(contacts[1].text(FRB::AVDELING), "Drift") << "and keeps the department";
}

TEST_F(SuppliersTest, AGiroIsElevenDigitsAndAnOddStoredOneIsKept)
{
    // Nine digits with blanks between them, a value the field would not accept if typed.
    supplier("1", "Rør AS", {{LEV::GIRO, "1234 567 89"}});
    ui::FormWindow* form = changeSupplier("1");
    ASSERT_NE(form, nullptr);
    auto* giro = form->control<QLineEdit>(LEV::GIRO);
    ASSERT_NE(giro, nullptr);
    EXPECT_EQ(giro->text(), "1234 567 89");
    // Another field is changed, so that the OK has something to save while the giro is left
    // untouched.
    test::typeInto(form->control<QLineEdit>(LEV::TELEFON), "22 22 22 22");
    press(form, "OK");
    EXPECT_EQ(storedSupplier("1").text(LEV::GIRO), "1234 567 89") << "never cut nor changed";
    EXPECT_EQ(storedSupplier("1").text(LEV::TELEFON), "22 22 22 22");

    form = changeSupplier("1");
    ASSERT_NE(form, nullptr);
    // The reopened form has its own controls, so the field is fetched again.
    giro = form->control<QLineEdit>(LEV::GIRO);
    // With the old text selected, the first key replaces it instead of adding to it.
    giro->selectAll();
    giro->setFocus();
    // The letter is dropped, which leaves 1234567890123, and the field stops after eleven digits
    // at 12345678901.
    QTest::keyClicks(giro, "12a34567890123");
    EXPECT_EQ(giro->text(), "12345678901") << "digits only, eleven at most";
    press(form, "OK");
    EXPECT_EQ(storedSupplier("1").text(LEV::GIRO), "12345678901");
}

TEST_F(SuppliersTest, ADeleteTellsHowManyAgreementsGoAndTakesThemInOneStep)
{
    supplier("S1", "Rør AS");
    supplier("S2", "Maling AS");
    // Two agreements for S1 and one for S2, with a document on the first. S2's must survive when
    // S1 is deleted.
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"}, {SER::AVTALE_NR, 1}, {SER::LEVER_NR, "S1"}});
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"}, {SER::AVTALE_NR, 2}, {SER::LEVER_NR, "S1"}});
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"}, {SER::AVTALE_NR, 3}, {SER::LEVER_NR, "S2"}});
    addRow(Tables::Dokumenter,
           {{DOK::REL_AAR, "2024"}, {DOK::AVTALE_NR_SERVICE, 1}, {DOK::BESKRIVELSE, "Avtale"}});
    // Reads the table on each call and gives the supplier of each agreement in key order, so one
    // list shows both how many are left and whose they are.
    const auto agreements = [this] {
        QStringList out;
        for (const Record& r : storedRows(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY))
            out << r.text(SER::LEVER_NR);
        return out;
    };
    const QString question =
        QStringLiteral("Leverandøren har 2 serviceavtaler.|De slettes sammen med leverandøren, med sine "
                       "dokumenter og loggposter.|Vil du slette leverandøren?");

    // No: the form does not open, nothing goes.
    messages.answer(2);
    // Null is the expected result, hence the short wait.
    EXPECT_EQ(changeSupplier("S1", ui::Delete, 300), nullptr);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, question);
    EXPECT_EQ(messages.last().title, "Advarsel!");
    EXPECT_EQ(agreements(), (QStringList{"S1", "S1", "S2"}));

    // A failed write is reported and undoes the whole delete.
    messages.clear();
    messages.answer(1);
    // The question is asked while the form is being opened, so the Yes queued above is spent here.
    ui::FormWindow* form = changeSupplier("S1", ui::Delete);
    messages.answer(2); // the failure offers another try: no
    ASSERT_NE(form, nullptr);
    // Only writes to the documents fail. Whatever the delete has written to other tables by then
    // must be rolled back, or the counts below would fall short.
    form->context().data().setWriteHook([](const data::TableDef& t, data::WriteKind) {
        if (t.label == QLatin1String("Dokumenter"))
            throw std::runtime_error("disk full");
    });
    press(form, "OK");
    EXPECT_TRUE(messages.last().text.contains("disk full")) << messages.last().text.toStdString();
    EXPECT_EQ(agreements(), (QStringList{"S1", "S1", "S2"}));
    EXPECT_EQ(storedRows(Tables::Lever, LEV::LEVER_KEY1).size(), 2u);
    // Taken off before the form closes, so that the failure does not reach past this attempt.
    form->context().data().setWriteHook({});
    form->cancel();
    closeWindows();

    messages.clear();
    messages.answer(1);
    form = changeSupplier("S1", ui::Delete);
    ASSERT_NE(form, nullptr);
    press(form, "OK");
    // Agreements, supplier and document are gone together, while the agreement of S2 stands.
    EXPECT_EQ(agreements(), QStringList{"S2"});
    EXPECT_EQ(storedRows(Tables::Lever, LEV::LEVER_KEY1).size(), 1u);
    EXPECT_TRUE(storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY6).empty());

    // One agreement is named as one; a supplier without agreements is deleted as any record is.
    messages.clear();
    // No Yes is queued, and the form does not open.
    EXPECT_EQ(changeSupplier("S2", ui::Delete, 300), nullptr);
    // The full stop right after the word tells the singular from the plural.
    EXPECT_TRUE(messages.last().text.startsWith("Leverandøren har 1 serviceavtale.|"))
        << messages.last().text.toStdString();
    supplier("S3", "Tom AS");
    messages.clear();
    form = changeSupplier("S3", ui::Delete);
    ASSERT_NE(form, nullptr);
    // With no agreements there is nothing to warn about, so the form opens straight away.
    EXPECT_TRUE(messages.asked().isEmpty());
    form->cancel();
}

TEST_F(SuppliersTest, TheFormLooksUpTheRegisterAndOpensMailAndWeb)
{
    // The web address is stored without a scheme; the form puts one in front when it opens it.
    supplier("987654321", "Rør AS", {{LEV::EMAIL, "post@ror.no"}, {LEV::URL, "www.ror.no"}});
    ui::FormWindow* form = changeSupplier("987654321");
    ASSERT_NE(form, nullptr);
    test::buttonOf(form, "Slå opp i enhetsregisteret")->click();
    withTip(form, QString::fromUtf8("Dend e-post til leverandør"))->click();
    withTip(form, QString::fromUtf8("Åpne leverandørens web-side"))->click();
    // The desktop lists the addresses in the order of the three clicks above.
    EXPECT_EQ(desktop.addresses(), (QStringList{"https://w2.brreg.no/enhet/sok/detalj.jsp?orgnr=987654321",
                                                "mailto:post@ror.no", "http://www.ror.no"}));
    form->cancel();
    closeWindows();

    // Without a number the register is searched by the name.
    desktop.opened.clear();
    form = changeSupplier("987654321");
    ASSERT_NE(form, nullptr);
    // The lookup goes by what stands in the form now, so the number can be emptied without a save.
    test::typeInto(form->control<QLineEdit>(LEV::LEVER_NR), "");
    test::typeInto(form->control<QLineEdit>(LEV::NAVN), "Navnløs AS");
    test::buttonOf(form, "Slå opp i enhetsregisteret")->click();
    // The name is percent-encoded as UTF-8: ø becomes %C3%B8 and the blank %20.
    EXPECT_EQ(desktop.addresses(),
              QStringList{"https://w2.brreg.no/enhet/sok/treffliste.jsp?navn=Navnl%C3%B8s%20AS"});
}

TEST_F(SuppliersTest, TheFormAsksTheSupplierRightsAndTheKeyRefusesASecondNumber)
{
    supplier("1", "Rør AS");
    expectRights(fdv::FormLeverand, "FormLeverand", "Leverand", storedSupplier("1"),
                 {
                     {1, ui::Change, "Kun lesetilgang!", false},
                     {2, ui::Change, "Posten vil bli endret", true},
                     {2, ui::Delete, "Ikke slettetilgang!", false},
                     {3, ui::Delete, "Tast Ok for å slette", true},
                     {1, ui::View, "Kun lesetilgang!", false},
                 });
    // The rights check has been through several levels, so the level is set again before the
    // insert; 2 allows it.
    setRights(QStringLiteral("Leverand"), 2);
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    press(list, "&Ny");
    auto* form = test::windowOf<ui::FormWindow>("FormLeverand");
    ASSERT_NE(form, nullptr);
    // Already taken by the seeded supplier, so the first OK has to be refused.
    test::typeInto(form->control<QLineEdit>(LEV::LEVER_NR), "1");
    test::typeInto(form->control<QLineEdit>(LEV::NAVN), "Maling AS");
    messages.clear();
    press(form, "OK");
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(messages.last().text.contains("FormLeverand")) << messages.last().text.toStdString();
    // The very same window must still be open, not a new one.
    ASSERT_EQ(test::windowOf<ui::FormWindow>("FormLeverand"), form);
    EXPECT_EQ(form->control<QLineEdit>(LEV::NAVN)->text(), "Maling AS");
    // Only the number is corrected. The name typed earlier is saved with it.
    test::typeInto(form->control<QLineEdit>(LEV::LEVER_NR), "2");
    press(form, "OK");
    // Wait for the form to close before reading the list, which should then hold the new row.
    ASSERT_TRUE(test::settleUntil([] { return test::windowOf<ui::FormWindow>("FormLeverand") == nullptr; }));
    EXPECT_EQ(column(list), (QStringList{"1", "2"}));
}

TEST_F(SuppliersTest, ChoosingLeavesTheSupplierInTheCallersBuffer)
{
    supplier("1", "Rør AS");
    supplier("2", "Maling AS");
    caller = newContext();
    // Number 2 sorts last, so a list that ignored the buffer and opened at its first row would be
    // caught.
    caller->record(Tables::Lever).set(LEV::LEVER_NR, "2");
    ui::BrowseWindow* list = callList(fdv::ids::BrowLeverand, "BrowLeverand", ui::Select);
    ASSERT_NE(list, nullptr);
    // Checked first, as the next line reads through the pointer.
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(LEV::LEVER_NR), "2") << "opens at the caller's supplier";
    press(list, "&Velg");
    EXPECT_EQ(caller->response(), ui::Completed);
    // The caller's buffer held only the number, so the name shows that the chosen record was
    // handed back.
    EXPECT_EQ(caller->record(Tables::Lever).text(LEV::NAVN), "Maling AS");
}

TEST_F(SuppliersTest, ContactsSortByNameOrFirmAndMailWithoutAnAddress)
{
    // One contact with a general address, one with only a local one and two with none, spread over
    // two firms.
    addRow(Tables::Forbindelser, {{FRB::NAVN, "Ola"}, {FRB::FIRMA, "Rør AS"}, {FRB::EMAIL, "ola@ror.no"}});
    addRow(Tables::Forbindelser,
           {{FRB::NAVN, "Anne"}, {FRB::FIRMA, "Rør AS"}, {FRB::LOKAL_EMAIL, "anne@lokal"}});
    addRow(Tables::Forbindelser, {{FRB::NAVN, "Bjørn"}, {FRB::FIRMA, "Kommunen"}});
    addRow(Tables::Forbindelser, {{FRB::NAVN, "Anne B"}, {FRB::FIRMA, "Kommunen"}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowForbindelser, "BrowForbindelser");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Forbindelser");
    // Each heading names both lines of its column.
    QStringList headings;
    for (int c = 0; c < list->model().columnCount(); ++c)
        headings << list->model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headings,
              (QStringList{"Navn\nFunksjon", "Firma/virksomhet\nAvdeling", "Telefon\nMobiltelefon"}));
    EXPECT_EQ(column(list), (QStringList{"Anne", "Anne B", "Bjørn", "Ola"}));
    // By firm, Kommunen with Anne B and Bjørn comes before Rør AS with Anne and Ola. The second
    // click turns both parts round, and moving to the name heading starts ascending again.
    const struct {
        int heading;
        QStringList names;
    } clicks[] = {
        {1, {"Anne B", "Bjørn", "Anne", "Ola"}}, // firm, then name: the people of one firm together
        {1, {"Ola", "Anne", "Bjørn", "Anne B"}},
        {0, {"Anne", "Anne B", "Bjørn", "Ola"}},
        {0, {"Ola", "Bjørn", "Anne B", "Anne"}},
    };
    for (const auto& c : clicks) {
        clickHeading(list, c.heading);
        EXPECT_EQ(column(list), c.names) << c.heading;
    }
    auto* mail = withTip<QPushButton>(list, "Send E-mail til forbindelse");
    ASSERT_NE(mail, nullptr);
    // The last click left the names descending, so the rows run Ola, Bjørn, Anne B, Anne. Unlike
    // in the supplier list, the button stays enabled without an address and opens an empty mail.
    for (int row = 0; row < 4; ++row) {
        list->setCurrentRow(row);
        EXPECT_TRUE(mail->isEnabled());
        mail->click();
    }
    EXPECT_EQ(desktop.addresses(),
              (QStringList{"mailto:ola@ror.no", "mailto:", "mailto:", "mailto:anne@lokal"}));
}

TEST_F(SuppliersTest, AContactEditKeepsTheStampOfTheLastSend)
{
    // A recognisable stamp, which the edit below must leave as it is.
    addRow(Tables::Forbindelser,
           {{FRB::NAVN, "Ola"}, {FRB::FIRMA, "Rør AS"}, {FRB::REG_DATO, 1000}, {FRB::REG_IDENT, "SENDER"}});
    const Record stored = storedRows(Tables::Forbindelser, FRB::FORBINDELSESE_KEY).front();
    expectRights(fdv::FormForbindelse, "FormForbindelse", "Forbindelser", stored,
                 {
                     {1, ui::Change, "Kun lesetilgang!", false},
                     {2, ui::Change, "Posten vil bli endret", true},
                     {2, ui::Delete, "Ikke slettetilgang!", false},
                     {3, ui::Delete, "Tast Ok for å slette", true},
                     {1, ui::View, "Kun lesetilgang!", false},
                 });
    setRights(QStringLiteral("Forbindelser"), 2);
    // Another user than the one in the stamp, so that a save which stamped the contact anew would
    // show.
    ident = QStringLiteral("OLA");
    ui::FormWindow* form = callForm(fdv::FormForbindelse, "FormForbindelse", ui::Change, stored);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().startsWith("Forbindelse"));
    test::typeInto(form->control<QLineEdit>(FRB::FUNKSJON), "Daglig leder");
    press(form, "OK");
    // There is only one contact, so the first row is the edited one.
    const Record after = storedRows(Tables::Forbindelser, FRB::FORBINDELSESE_KEY).front();
    EXPECT_EQ(after.text(FRB::FUNKSJON), "Daglig leder");
    EXPECT_EQ(after.number(FRB::REG_DATO), 1000);
    EXPECT_EQ(after.text(FRB::REG_IDENT), "SENDER");
}
