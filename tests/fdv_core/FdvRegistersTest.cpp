/*
 * Checks the rules behind the supplier, contact, grade and standard text registers, first as plain
 * functions on values and records, then as a write to stored data. The plain tests run through
 * tables of cases and need no dataset. The ContactSendTest cases open a data layer on a temporary
 * dataset, pass a supplier record to sendContactPerson, and judge it by the returned outcome, the
 * message boxes raised and the rows read back. A fixture is built anew for each test, but cases
 * looped inside one test share its stored rows, so their order can matter.
 */
#include "fdv/core/Forbindelser.h"
#include "fdv/core/Grades.h"
#include "fdv/core/Standardtekst.h"
#include "fdv/core/Suppliers.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eira::fdv;
using namespace eira::data;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

// The day number passed as today. addContact stamps its rows with 1000 instead, so the two dates
// can't be confused.
constexpr qint32 kToday = 80000;

// Gives a test a contact table that starts empty and message boxes that answer from a script, so
// sendContactPerson can run without a user.
class ContactSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with the
        // paths of a dataset that could not be made.
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    // Stores a contact through the layer's own record for the table: insert() takes no argument
    // and writes what that record was filled with, so clear() comes first to keep out fields of an
    // earlier row. The firm, the ident GAMMEL and the date 1000 differ from what a send writes,
    // which lets a test tell a kept row from a replaced one. A failing ASSERT_EQ leaves only this
    // helper; the calling test carries on.
    void addContact(const QString& name, const QString& function, const QString& department)
    {
        Record& r = layer.record(Tables::Forbindelser);
        r.clear();
        r.set(FRB::NAVN, name);
        r.set(FRB::FUNKSJON, function);
        r.set(FRB::AVDELING, department);
        r.set(FRB::FIRMA, QStringLiteral("Gammel firma"));
        r.set(FRB::REG_IDENT, QStringLiteral("GAMMEL"));
        r.set(FRB::REG_DATO, 1000);
        ASSERT_EQ(layer.file(Tables::Forbindelser).insert(), Result::Ok);
    }

    // Uses EXPECT_EQ because the fatal ASSERT macros return without a value and can't stand in a
    // function that returns one. After a failed read the test is marked as failed but still gets
    // whatever the vector holds.
    std::vector<Record> contacts()
    {
        std::vector<Record> rows;
        EXPECT_EQ(eira::test::storedRows(layer.file(Tables::Forbindelser), rows), Result::Ok);
        return rows;
    }

    // Builds a supplier record apart from the layer, so nothing is stored in the supplier table.
    // It carries a function that must not reach the contact, while the department and the local
    // mail address stay unset.
    static Record supplier(const QString& contactPerson)
    {
        Record r(Catalogue::instance().table(Tables::Lever.id));
        r.set(LEV::KONTAKTPERSON, contactPerson);
        r.set(LEV::NAVN, QStringLiteral("Rør AS"));
        r.set(LEV::FUNKSJON, QStringLiteral("Leder"));
        r.set(LEV::ADRESSE, QStringLiteral("Storgata 1"));
        r.set(LEV::POSTNR, QStringLiteral("0150"));
        r.set(LEV::EMAIL, QStringLiteral("post@ror.no"));
        r.set(LEV::URL, QStringLiteral("www.ror.no"));
        return r;
    }

    // Members are constructed in this order and destroyed in reverse, so the layer goes before the
    // dataset it was pointed at, and boxes exists before the guard that is built from it.
    eira::test::TempDataset dataset;
    ScriptedMessageBox boxes;
    ScopedMessageBox installed{boxes};
    DataLayer layer;
};

} // namespace

// The type is the first character after any leading blank, in upper case, and an empty name gives
// an empty type. Konsekvensgrad and Konsekvens both give K, so the letter alone doesn't tell the
// condition list from the HMS list.
TEST(FdvRegistersTest, GradeTypesAreTheFirstLetterOfTheirName)
{
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"Tilstandsgrad", "T"},
                 {"Konsekvensgrad", "K"},
                 {"Sannsynlighet", "S"},
                 {"Konsekvens", "K"},
                 {"", ""},
                 {" tilstand", "T"}};
    for (const auto& c : cases)
        EXPECT_EQ(gradeTypeOf(QString::fromLatin1(c.name)), QString::fromLatin1(c.type)) << c.name;
    EXPECT_EQ(conditionGradeTypes(), (QStringList{"Tilstandsgrad", "Konsekvensgrad"}));
    EXPECT_EQ(hmsGradeTypes(), (QStringList{"Sannsynlighet", "Konsekvens"}));
}

// A category has to match in full and in letter case. Neither SX nor s is taken as S; both fall
// back to the general title, as the empty category does.
TEST(FdvRegistersTest, FourStandardTextCategoriesHaveTitlesOfTheirOwn)
{
    const struct {
        const char* category;
        const char* title;
    } cases[] = {
        {"", "Tabell standardtekster"},        {"U", "Standardtekster [Utslippskontroll]"},
        {"D", "Standardtekster [Driftsdata]"}, {"S", "Standardtekster [Slamkvalitetskontroll]"},
        {"B", "Standardtekster [Befaring]"},   {"SX", "Tabell standardtekster"},
        {"s", "Tabell standardtekster"},       {"Tiltak01", "Tabell standardtekster"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standardTextsTitle(QString::fromLatin1(c.category)), QString::fromUtf8(c.title))
            << c.category;
}

// Two separate rules on the same pair of fields. Whether mail is allowed depends on the general
// address alone, whereas the address used is the local one when it is filled and the general one
// otherwise. With only a local address supplierMailAddress still returns it although
// supplierMayBeMailed is false, so a non-empty address must not be read as permission.
TEST(FdvRegistersTest, SupplierMailGoesToTheLocalAddressFirstButNeedsAGeneralOne)
{
    const struct {
        const char* local;
        const char* general;
        bool enabled;
        const char* address;
    } cases[] = {
        {"", "post@ror.no", true, "post@ror.no"},
        {"ola@ror.no", "post@ror.no", true, "ola@ror.no"},
        {"ola@ror.no", "", false, "ola@ror.no"}, // a local address alone enables nothing
        {"", "", false, ""},
    };
    for (const auto& c : cases) {
        Record supplier(Catalogue::instance().table(Tables::Lever.id));
        supplier.set(LEV::LOKAL_EMAIL, QString::fromLatin1(c.local));
        supplier.set(LEV::EMAIL, QString::fromLatin1(c.general));
        EXPECT_EQ(supplierMayBeMailed(supplier), c.enabled) << c.local << "/" << c.general;
        EXPECT_EQ(supplierMailAddress(supplier), QString::fromLatin1(c.address))
            << c.local << "/" << c.general;

        // Contacts follow the same choice of address through two fields of their own.
        Record contact(Catalogue::instance().table(Tables::Forbindelser.id));
        contact.set(FRB::LOKAL_EMAIL, QString::fromLatin1(c.local));
        contact.set(FRB::EMAIL, QString::fromLatin1(c.general));
        EXPECT_EQ(contactMailAddress(contact), QString::fromLatin1(c.address)) << c.local << "/" << c.general;
    }
}

// Both the length and the characters count. The value with a space is exactly eleven characters
// long, so it fails on the space and not on its length. An empty giro is accepted, so the field
// may be left blank.
TEST(FdvRegistersTest, AGiroIsAtMostElevenDigits)
{
    const struct {
        const char* giro;
        bool ok;
    } cases[] = {{"", true},
                 {"12345678901", true},
                 {"123456789012", false},
                 {"1234.56.78901", false},
                 {"1234 567890", false},
                 {"abc", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isGiroNumber(QString::fromLatin1(c.giro)), c.ok) << c.giro;
}

TEST(FdvRegistersTest, TheInvoiceAddressIsCopiedOrBlanked)
{
    Record supplier(Catalogue::instance().table(Tables::Lever.id));
    supplier.set(LEV::NAVN, QStringLiteral("Rør AS"));
    supplier.set(LEV::KONTAKTPERSON, QStringLiteral("Ola"));
    supplier.set(LEV::FUNKSJON, QStringLiteral("Leder"));
    supplier.set(LEV::AVDELING, QStringLiteral("Salg"));
    supplier.set(LEV::ADRESSE, QStringLiteral("Storgata 1"));
    supplier.set(LEV::POSTNR, QStringLiteral("0150"));
    supplier.set(LEV::TELEFON, QStringLiteral("22"));
    copyToInvoiceAddress(supplier);
    EXPECT_EQ(supplier.text(LEV::FAK_NAVN), "Rør AS");
    EXPECT_EQ(supplier.text(LEV::FAK_KONTAKTPERSON), "Ola");
    EXPECT_EQ(supplier.text(LEV::FAK_FUNKSJON), "Leder");
    EXPECT_EQ(supplier.text(LEV::FAK_AVDELING), "Salg");
    EXPECT_EQ(supplier.text(LEV::FAK_ADRESSE), "Storgata 1");
    EXPECT_EQ(supplier.text(LEV::FAK_POSTNR), "0150");
    // Clearing runs on a record whose invoice fields were just filled, so blank results show that
    // they were emptied and not merely never set. The supplier's own name has to survive, since
    // both addresses live in one record.
    clearInvoiceAddress(supplier);
    for (FieldRef f : {LEV::FAK_NAVN, LEV::FAK_KONTAKTPERSON, LEV::FAK_FUNKSJON, LEV::FAK_AVDELING,
                       LEV::FAK_ADRESSE, LEV::FAK_POSTNR})
        EXPECT_EQ(supplier.text(f), QString());
    EXPECT_EQ(supplier.text(LEV::NAVN), "Rør AS");
}

// With no stored contact of that name the send asks nothing, and the only box is the receipt.
// Firm, mail and web address come from the supplier record, the date and the ident from the
// arguments.
TEST_F(ContactSendTest, ANewContactIsAddedWithABlankFunctionAndTheStamp)
{
    EXPECT_EQ(sendContactPerson(layer, supplier("Kari Rør"), kToday, "OLA", true),
              eira::lease::SendOutcome::Added);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.last().text, "Ny forbindelse lagret!");
    const std::vector<Record> rows = contacts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(FRB::NAVN), "Kari Rør");
    EXPECT_EQ(rows[0].text(FRB::FIRMA), "Rør AS");
    EXPECT_EQ(rows[0].text(FRB::FUNKSJON), "") << "the supplier's function is not the person's";
    EXPECT_EQ(rows[0].text(FRB::EMAIL), "post@ror.no");
    EXPECT_EQ(rows[0].text(FRB::URL), "www.ror.no");
    EXPECT_EQ(rows[0].number(FRB::REG_DATO), kToday);
    EXPECT_EQ(rows[0].text(FRB::REG_IDENT), "OLA");
}

// A supplier without a contact person sends the firm as a contact without a name, as the tenant's and the
// customer's sends do: a name that no key holds is a new contact each time.
TEST_F(ContactSendTest, ASupplierWithoutAContactPersonSendsANamelessContact)
{
    // The second round runs with the first nameless row already stored and must still add, not ask
    // about replacing. Blanks count as no name: the three spaces end up as an empty string.
    for (int sent = 1; sent <= 2; ++sent) {
        boxes.clear();
        EXPECT_EQ(sendContactPerson(layer, supplier("   "), kToday, "OLA", true),
                  eira::lease::SendOutcome::Added);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.last().text, "Ny forbindelse lagret!");
        const std::vector<Record> rows = contacts();
        ASSERT_EQ(rows.size(), size_t(sent));
        EXPECT_EQ(rows.back().text(FRB::NAVN), "");
        EXPECT_EQ(rows.back().text(FRB::FIRMA), "Rør AS");
        EXPECT_EQ(rows.back().text(FRB::REG_IDENT), "OLA");
    }
}

// The cases share one stored contact and run in order. The two refusals have to come before the
// consent, because a replacement changes the function and the ident that the refusal branch
// expects to find untouched.
TEST_F(ContactSendTest, AnExistingContactIsReplacedOnlyWhenTheUserAgrees)
{
    const struct {
        const char* sent; // the name as the supplier spells it
        int answer;       // 1 Ja, 2 Nei
        eira::lease::SendOutcome outcome;
    } cases[] = {
        {"Kari Rør", 2, eira::lease::SendOutcome::Declined},
        {"KARI RØR", 2, eira::lease::SendOutcome::Declined}, // letter case aside, it is the same contact
        {"kari rør", 1, eira::lease::SendOutcome::Replaced},
    };
    addContact("Kari Rør", "Rørlegger", "Drift");
    for (const auto& c : cases) {
        boxes.clear();
        boxes.answer(c.answer);
        EXPECT_EQ(sendContactPerson(layer, supplier(QString::fromUtf8(c.sent)), kToday, "OLA", true),
                  c.outcome)
            << c.sent;
        // One box in every case: a replacement is not followed by a receipt the way a new contact
        // is.
        ASSERT_EQ(boxes.asked().size(), 1) << c.sent;
        EXPECT_EQ(boxes.last().text, "Forbindelse finnes fra før! Skal den erstattes?");
        EXPECT_EQ(boxes.last().title, "Advarsel!");
        EXPECT_EQ(boxes.last().defaultButton, 2) << "No unless the user says otherwise";
        const std::vector<Record> rows = contacts();
        ASSERT_EQ(rows.size(), 1u) << c.sent;
        if (c.answer == 1) {
            // The stored name takes the supplier's spelling, so the replacement turns Kari Rør
            // into kari rør.
            EXPECT_EQ(rows[0].text(FRB::NAVN), QString::fromUtf8(c.sent));
            EXPECT_EQ(rows[0].text(FRB::FIRMA), "Rør AS");
            EXPECT_EQ(rows[0].text(FRB::FUNKSJON), "") << "a send always blanks the function";
            // supplier() sets no department, so this covers a send that has nothing to put in the
            // field.
            EXPECT_EQ(rows[0].text(FRB::AVDELING), "Drift") << "the department is kept";
            EXPECT_EQ(rows[0].text(FRB::REG_IDENT), "OLA");
        } else {
            EXPECT_EQ(rows[0].text(FRB::FUNKSJON), "Rørlegger");
            EXPECT_EQ(rows[0].text(FRB::REG_IDENT), "GAMMEL");
        }
    }
}

TEST_F(ContactSendTest, NothingIsWrittenWithoutRightsAndAFailedWriteIsReported)
{
    const struct {
        const char* name;
        bool mayWrite;
        bool failing;
        const char* message;
        eira::lease::SendOutcome outcome;
    } cases[] = {
        {"Kari Rør", false, false, "Du har ikke skrivetilgang til forbindelsesregisteret!",
         eira::lease::SendOutcome::NotAllowed},
        {"Kari Rør", true, true, "Feil ved lagring av forbindelse!", eira::lease::SendOutcome::Failed},
    };
    for (const auto& c : cases) {
        boxes.clear();
        // The throwing hook stands in for a failing disk. sendContactPerson has to turn the
        // exception into the Failed outcome and a message; an exception let through would end the
        // test here.
        if (c.failing)
            layer.setWriteHook([](const TableDef&, WriteKind) { throw std::runtime_error("disk full"); });
        EXPECT_EQ(sendContactPerson(layer, supplier(QString::fromUtf8(c.name)), kToday, "OLA", c.mayWrite),
                  c.outcome)
            << c.message;
        // The hook sits on the layer, which outlives this round, so it is taken off before the
        // next case.
        layer.setWriteHook({});
        ASSERT_FALSE(boxes.asked().isEmpty()) << c.message;
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.message));
        // Looks through all the boxes and not just the last, since a receipt shown before the
        // error would otherwise go unseen.
        for (const auto& m : boxes.asked())
            EXPECT_NE(m.text, "Ny forbindelse lagret!") << "no success after a failure";
        EXPECT_TRUE(contacts().empty()) << c.message;
    }
}
