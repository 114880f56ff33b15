/*
 * Exercises the tenant rules in two ways: on records held only in memory, for address lines,
 * rents, filters, warnings and list text, and through the data layer, for what is stored in the
 * tenant, customer and contact registers. The fixture supplies the data layer and a scripted
 * message box, which gives the answers and keeps the messages, so a test can check both the stored
 * row and what the user was told. The script is cleared between sends or saves that are checked
 * separately, so that an earlier message is not counted again.
 */
#include "lease/core/Tenants.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RelationManager.h"
#include "data/RowSet.h"
#include "data/RowVersion.h"
#include "lease/core/LeaseFilter.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace eira;
using namespace eira::lease;
using data::Record;

class TenantsTest : public test::DataFixture {
protected:
    Record tenant() { return Record(layer->file(Tables::Leietakere).table()); }
    // Sets the type and the three yearly amounts. The key, tenant number and status stay blank, so
    // the record serves calculation and filtering and is not stored.
    Record lease(const char* type, qint64 capital, qint64 owners, qint64 tenants)
    {
        Record a(layer->file(Tables::Leieavtale).table());
        a.set(L_A::AVTALETYPE, type);
        a.set(L_A::KAPITALKOSTNAD, capital);
        a.set(L_A::EIERS_FDV_KOSTNADER, owners);
        a.set(L_A::LEIETAKERS_FDV_KOSTNADER, tenants);
        return a;
    }
};

// The space between the lines appears only when both are filled, and the joined text has a largest
// length. In the last case the first line is kept whole and the second loses its end.
TEST_F(TenantsTest, TheAddressLineSentOnJoinsBothLinesOrTakesTheSecondAlone)
{
    struct Case {
        const char* first;
        const char* second;
        const char* line;
    };
    const Case cases[] = {
        {"", "Postboks 12", "Postboks 12"},
        {"Storgata 1", "Postboks 12", "Storgata 1 Postboks 12"},
        {"Storgata 1", "", "Storgata 1"},
        {"", "", ""},
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "Bbbbbbbbbbbbbbbbbbbb",
         "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa Bbbbbbbbbb"},
    };
    for (const Case& c : cases) {
        Record t = tenant();
        t.set(L_T::ADRESSE1, c.first);
        t.set(L_T::ADRESSE2, c.second);
        EXPECT_EQ(tenantAddressLine(t), c.line) << c.first << "|" << c.second;
    }
}

TEST_F(TenantsTest, RentIsLetOutOrRentedInByTypeAndTotalsAreExactWholeNumbers)
{
    struct Case {
        const char* type;
        qint64 in, out;
    };
    // The rent here is the sum of all three costs, 1000 + 200 + 300 = 1500, the tenant's share
    // included. "Utleie Internt" begins like "Utleie" and yet counts neither way, so the type must
    // match whole. Over the four leases the totals end at 1500 in and 1500 out.
    const Case cases[] = {{"Utleie", 1500, 0}, {"Innleie", 0, 1500}, {"Utleie Internt", 0, 0}, {"", 0, 0}};
    LeaseRentTotals totals;
    for (const Case& c : cases) {
        const Record a = lease(c.type, 1000, 200, 300);
        EXPECT_EQ(leaseRent(a).in, c.in) << c.type;
        EXPECT_EQ(leaseRent(a).out, c.out) << c.type;
        totals.add(a);
    }
    EXPECT_EQ(totals.in, 1500);
    EXPECT_EQ(totals.out, 1500);

    // Amounts near the top of a LONG add up exactly, where doubles would lose the last kroner.
    TenantLeaseTotals sums;
    // Each amount still fits in 32 bits, but the sum, 3 * 2000000001 = 6000000003, does not.
    for (int i = 0; i < 3; ++i)
        sums.add(lease("Utleie", 2000000001, 1, 0));
    EXPECT_EQ(sums.capital, 6000000003);
    EXPECT_EQ(sums.ownersFdv, 3);
}

TEST_F(TenantsTest, TheTenantListsLeasesByTypeAndStatusWithoutAPeriodAndOnlyBuildingsAsObjects)
{
    struct Case {
        const char* leaseType;
        const char* status;
        const char* typeFilter;
        const char* statusFilter;
        bool listed;
    };
    // "Alle" and an empty filter both leave that property unchecked; another value must equal the
    // lease's own. The same "Tilbud" lease is thus refused under "Aktive" and listed under
    // "Tilbud". No dates are set on the lease and no second record is passed, and neither keeps it
    // off the list.
    const Case cases[] = {
        {"Innleie", "Aktive", "Utleie", "Alle", false}, {"Utleie", "Aktive", "Utleie", "Alle", true},
        {"Innleie", "Aktive", "Alle", "Alle", true},    {"Utleie", "Tilbud", "Alle", "Aktive", false},
        {"Utleie", "Tilbud", "", "Tilbud", true},
    };
    for (const Case& c : cases) {
        Record a = lease(c.leaseType, 0, 0, 0);
        a.set(L_A::AVTALE_STATUS, c.status);
        const LeaseFilter shown{.type = QString::fromUtf8(c.typeFilter),
                                .status = QString::fromUtf8(c.statusFilter)};
        EXPECT_EQ(shown.passes(a, nullptr), c.listed)
            << c.leaseType << " " << c.status << " / " << c.typeFilter << " " << c.statusFilter;
    }
    Record o(layer->file(Tables::Leieavtale_bygning).table());
    EXPECT_TRUE(tenantLeaseObjectListed(o));
    // A filled GAB_NR alone is enough to take the object off the tenant's list.
    o.set(L_B::GAB_NR, "0301-1/2");
    EXPECT_FALSE(tenantLeaseObjectListed(o));
}

TEST_F(TenantsTest, ALeaseIsNearItsEndWithinTheWarningPeriodButNotWithoutAnEndDate)
{
    // Day numbers are plain integers, so with a warning period of 30 the last day that counts as
    // near is 90030, itself included.
    const qint32 today = 90000;
    struct Case {
        qint32 end;
        bool near;
    };
    // A lease that ended five days ago still counts as near its end, but an end of 0 means no date
    // and must not be taken for a day long past.
    const Case cases[] = {
        {today + 20, true}, {today + 30, true}, {today + 40, false}, {today - 5, true}, {0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(leaseEndNear(c.end, today, 30), c.near) << c.end;
}

TEST_F(TenantsTest, ADroppedBuildingPrimesItsAreaAndCapitalCostPerSquareMetre)
{
    struct Case {
        const char* name;
        bool found;
        double gross;
        qint64 value;
        double rate;
        double primedGross;
        qint64 perM2;
    };
    // The rate is a percentage of the technical value, spread over the gross area: 1000000 * 7 /
    // 100 = 70000, and 70000 / 400 = 175. Over 300 square metres it is 233.33, cut to 233. A gross
    // area of zero gives a cost of 0 instead of a division by zero.
    const Case cases[] = {
        {"the usual", true, 400, 1000000, 7, 400, 175},
        {"no gross area", true, 0, 1000000, 7, 0, 0},
        {"a fraction cut", true, 300, 1000000, 7, 300, 233},
        {"a rate that doubles cannot hold", true, 3, 100, 0.3, 3, 0},
        {"not found", false, 0, 0, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record b(layer->file(Tables::Bygning).table());
        b.set(BYG::BRUTTOAREAL, c.gross);
        b.set(BYG::TEKNISK_VERDI, c.value);
        Record o(layer->file(Tables::Leieavtale_bygning).table());
        // The 99 plays the part of an earlier cost. A building that is found overwrites it, even
        // with 0, while one that is not found leaves it alone.
        o.set(L_B::KAPITALKOSTNAD_M2, 99);
        primeDroppedBuilding(o, "      100", c.found ? std::optional<Record>(b) : std::nullopt, c.rate);
        EXPECT_EQ(o.text(L_B::BYGNING_NR), "      100");
        EXPECT_DOUBLE_EQ(o.real(L_B::BRUTTO_AREAL), c.primedGross);
        EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), c.found ? c.perM2 : 99)
            << "a building not found primes its number only";
    }
}

TEST_F(TenantsTest, FillingFromACustomerBlanksTheRestCutsPhonesAndKeepsTheComment)
{
    Record k(layer->file(Tables::Kunder).table());
    k.set(KUN::KUNDE_NR, "K7");
    k.set(KUN::NAVN, "Nordbygg AS");
    k.set(KUN::ADRESSE, "Storgata 1");
    k.set(KUN::TELEFON, "+47 22 33 44 55 66");
    k.set(KUN::GIRO, "12345678901");
    k.set(KUN::LOKAL_EMAIL, "lokal");
    Record t = tenant();
    // Filled beforehand to show that filling clears what this customer does not supply, so that
    // details of the former tenant do not stay beside the new name. The comment is the exception.
    t.set(L_T::ADRESSE2, "Postboks 12");
    t.set(L_T::MVAPLIKTIG, 1);
    t.set(L_T::ANSV_LEDER, "Leder");
    t.set(L_T::KOMMENTAR, "Viktig kunde");
    fillTenantFromCustomer(t, k, 90000, "OLA");
    EXPECT_EQ(t.text(L_T::LEIETAKER_NR), "K7");
    EXPECT_EQ(t.text(L_T::ADRESSE1), "Storgata 1");
    EXPECT_EQ(t.text(L_T::TELEFON), "+47 22 33 4") << "the first 11 characters";
    EXPECT_EQ(t.text(L_T::KONTONR), "12345678901");
    EXPECT_EQ(t.text(L_T::ADRESSE2), "");
    EXPECT_EQ(t.number(L_T::MVAPLIKTIG), 0);
    EXPECT_EQ(t.text(L_T::ANSV_LEDER), "");
    EXPECT_EQ(t.text(L_T::KOMMENTAR), "Viktig kunde");
    EXPECT_EQ(t.number(L_T::REG_DATO), 90000);
    EXPECT_EQ(t.text(L_T::REG_IDENT), "OLA");
}

// Filled from a customer, a tenant read from the file is still that row: saved, it changes the tenant, its
// new number carried to its leases, and a number another tenant has is refused as a duplicate of the key,
// not taken for a row another station deleted.
TEST_F(TenantsTest, ATenantFilledFromACustomerIsSavedOnItsOwnRow)
{
    // The numbers are chosen so that one save moves T3 onto T2, which is taken, and the other onto
    // K9, which is free. The lease is there to show whether the new number follows.
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T3"}, {L_T::NAVN, "Gammel"}, {L_T::KOMMENTAR, "Husk"}});
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Annen"}});
    add(Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::AVTALE_NR, 1}, {L_A::LEIETAKER_NR, "T3"}});
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K9"}, {KUN::NAVN, "Kunde Ni AS"}});
    add(Tables::Kunder, {{KUN::KUNDE_NR, "T2"}, {KUN::NAVN, "Annen som kunde"}});
    data::FileManager& tenants = layer->file(Tables::Leietakere);
    const std::optional<Record> read = tenants.find(L_T::LEIETAKER_KEY, {"T3"});
    ASSERT_TRUE(read);
    // Starts from the row as it was first read each time, so the record keeps that row's position
    // and version while its fields are replaced. The update goes through the relation, not the
    // file alone, because the lease has to follow the new number.
    const auto save = [&](const char* customer) {
        tenants.record() = *read;
        fillTenantFromCustomer(tenants.record(),
                               *layer->file(Tables::Kunder).find(KUN::KUNDER_KEY, {customer}), 90000, "OLA");
        return layer->relation(Tables::Leietakere).update();
    };

    // The refused save has to come first. It leaves the stored row unchanged, so the record read
    // above is still current for the second save; after a successful save its version would be out
    // of date.
    EXPECT_EQ(save("T2"), data::Result::Failed);
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_TRUE(script.last().text.startsWith("Det finnes allerede en post med samme"))
        << messagesText().toStdString();
    EXPECT_EQ(tenants.find(L_T::LEIETAKER_KEY, {"T2"})->text(L_T::NAVN), "Annen");

    script.clear();
    EXPECT_EQ(save("K9"), data::Result::Ok) << messagesText().toStdString();
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
    Record stored(tenants.table());
    // Read by position, because the row no longer stands under T3, the key it was found by.
    ASSERT_EQ(tenants.readStored(read->position, stored), data::Result::Ok);
    EXPECT_EQ(stored.text(L_T::LEIETAKER_NR), "K9");
    EXPECT_EQ(stored.text(L_T::NAVN), "Kunde Ni AS");
    EXPECT_EQ(stored.text(L_T::KOMMENTAR), "Husk");
    // The save gives the row a new version, but sameRowSince still ties it to the one read. With
    // two tenants left in the file, this shows that T3 was changed and not added a second time
    // under a new number.
    EXPECT_NE(stored.version, read->version);
    EXPECT_TRUE(data::sameRowSince(read->version, stored.version));
    EXPECT_EQ(rows(Tables::Leietakere), 2);
    EXPECT_EQ(layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2026", 1})->text(L_A::LEIETAKER_NR),
              "K9");
}

TEST_F(TenantsTest, SendsAddAskBeforeWritingOverAndNeedRights)
{
    add(Tables::Kunder, {{KUN::KUNDE_NR, "T2"}, {KUN::NAVN, "Gammel"}, {KUN::LOKAL_EMAIL, "behold"}});
    struct Case {
        const char* name;
        const char* number;
        bool mayWrite;
        int answer;
        SendOutcome outcome;
        const char* message;
        // Null where no customer may be stored under the number afterwards.
        const char* storedName;
    };
    // The cases share one register and run in order: No comes before Yes so that it still finds
    // the old name, and the checks after the loop look at what Yes left behind. Answer 1 is Yes
    // and 2 is No; 0 scripts no answer, for the messages that ask nothing.
    const Case cases[] = {
        {"new", "T1", true, 0, SendOutcome::Added, "Ny kundepost lagret!", "Leietaker"},
        {"existing, No", "T2", true, 2, SendOutcome::Declined, "Kunde finnes fra før! Skal den erstattes?",
         "Gammel"},
        {"existing, Yes", "T2", true, 1, SendOutcome::Replaced, "Kunde finnes fra før! Skal den erstattes?",
         "Leietaker"},
        {"no rights", "T3", false, 0, SendOutcome::NotAllowed,
         "Du har ikke skrivetilgang til kunderegisteret!", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        if (c.answer)
            script.answer(c.answer);
        Record t = tenant();
        t.set(L_T::LEIETAKER_NR, c.number);
        t.set(L_T::NAVN, "Leietaker");
        t.set(L_T::ADRESSE2, "Postboks 12");
        EXPECT_EQ(sendTenantToCustomers(*layer, t, 90000, "OLA", c.mayWrite), c.outcome);
        // One box for each send: replacing a customer shows the question and no further message
        // after it.
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_EQ(script.last().text, c.message);
        const auto stored = layer->file(Tables::Kunder).find(KUN::KUNDER_KEY, {c.number});
        ASSERT_EQ(stored.has_value(), c.storedName != nullptr);
        if (stored) {
            EXPECT_EQ(stored->text(KUN::NAVN), c.storedName);
        }
    }
    // The tenant's first address line was blank, so the replaced customer gets the second line
    // alone, without a space in front.
    const auto kept = layer->file(Tables::Kunder).find(KUN::KUNDER_KEY, {"T2"});
    EXPECT_EQ(kept->text(KUN::ADRESSE), "Postboks 12");
    EXPECT_EQ(kept->text(KUN::LOKAL_EMAIL), "behold") << "an existing customer keeps what the tenant has not";

    // The contact person goes to the contact register by name.
    script.clear();
    Record t = tenant();
    t.set(L_T::KONTAKTPERSON, "Kari Nordmann");
    t.set(L_T::NAVN, "Nordbygg");
    EXPECT_EQ(sendTenantToContacts(*layer, t, 90000, "OLA", true), SendOutcome::Added);
    EXPECT_EQ(script.last().text, "Ny forbindelse lagret!");
    // The name was sent as "Kari Nordmann" and is looked up in small letters, so the key has to
    // match whatever the case.
    EXPECT_EQ(
        layer->file(Tables::Forbindelser).find(FRB::FORBINDELSESE_KEY, {"kari nordmann"})->text(FRB::FIRMA),
        "Nordbygg");
}

// Each field a register holds for a tenant is filled from the right one of the tenant's, and a customer taken
// back as a tenant gives them again, the address as the one line it was sent as.
TEST_F(TenantsTest, ASentTenantFillsEachFieldOfTheRegisterAndComesBackFromTheCustomer)
{
    // An empty contact marks a field that is not looked for in the contact register. The customer
    // field is set in each row and is therefore read below without a test. The address is kept out
    // of the table because two lines go out and one comes back, so its values differ on the two
    // sides.
    const struct {
        data::FieldRef tenant;
        const char* value;
        std::optional<data::FieldRef> customer, contact;
    } fields[] = {
        {L_T::LEIETAKER_NR, "T9", KUN::KUNDE_NR, {}},
        {L_T::NAVN, "Nordbygg AS", KUN::NAVN, FRB::FIRMA},
        {L_T::KONTAKTPERSON, "Kari Nordmann", KUN::KONTAKTPERSON, FRB::NAVN},
        {L_T::FUNKSJON, "Daglig leder", KUN::FUNKSJON, {}},
        {L_T::AVDELING, "Drift", KUN::AVDELING, {}},
        {L_T::POSTNR, "0150", KUN::POSTNR, FRB::POSTNR},
        {L_T::TELEFON, "22334455", KUN::TELEFON, FRB::TELEFON},
        {L_T::MOBILTELEFON, "99887766", KUN::MOBILTELEFON, FRB::MOBILTELEFON},
        {L_T::TELEFAX, "22334456", KUN::TELEFAX, FRB::TELEFAX},
        {L_T::EMAIL, "post@nordbygg.no", KUN::EMAIL, FRB::EMAIL},
        {L_T::KONTONR, "12345678901", KUN::GIRO, {}},
    };
    Record t = tenant();
    for (const auto& f : fields)
        t.set(f.tenant, f.value);
    t.set(L_T::ADRESSE1, "Storgata 1");
    t.set(L_T::ADRESSE2, "Postboks 12");
    ASSERT_EQ(sendTenantToCustomers(*layer, t, 90000, "OLA", true), SendOutcome::Added);
    ASSERT_EQ(sendTenantToContacts(*layer, t, 90000, "OLA", true), SendOutcome::Added);
    const auto customer = layer->file(Tables::Kunder).find(KUN::KUNDER_KEY, {"T9"});
    const auto contact = layer->file(Tables::Forbindelser).find(FRB::FORBINDELSESE_KEY, {"kari nordmann"});
    ASSERT_TRUE(customer && contact);
    Record back = tenant();
    // The telephone number has eight characters, under the cut at eleven, so it comes back whole.
    // The day and name passed here belong to the tenant being filled; the customer checked below
    // keeps the day it was sent.
    fillTenantFromCustomer(back, *customer, 90001, "KARI");
    for (const auto& f : fields) {
        SCOPED_TRACE(f.value);
        EXPECT_EQ(customer->text(*f.customer), f.value);
        if (f.contact) {
            EXPECT_EQ(contact->text(*f.contact), f.value);
        }
        EXPECT_EQ(back.text(f.tenant), f.value);
    }
    EXPECT_EQ(customer->text(KUN::ADRESSE), "Storgata 1 Postboks 12");
    EXPECT_EQ(contact->text(FRB::ADRESSE), "Storgata 1 Postboks 12");
    EXPECT_EQ(customer->number(KUN::REG_DATO), 90000);
    EXPECT_EQ(contact->text(FRB::REG_IDENT), "OLA");
    EXPECT_EQ(back.text(L_T::ADRESSE1), "Storgata 1 Postboks 12");
    EXPECT_EQ(back.text(L_T::ADRESSE2), "");
}

TEST_F(TenantsTest, TheListTextIsTheRecordEndToEndWithoutItsComment)
{
    Record t = tenant();
    t.set(L_T::LEIETAKER_NR, "T1");
    t.set(L_T::NAVN, "Nordbygg");
    t.set(L_T::KOMMENTAR, "hemmelig");
    struct Case {
        const char* filter;
        bool holds;
    };
    // The number stands first, padded to its full width, with the name right after it, and case is
    // ignored. " T1" therefore fails, since nothing comes before the number, while "T1  " matches
    // the padding. The last filter runs from the number across all its padding into the name, so
    // the blanks in it must be exactly as many as the field leaves.
    const Case cases[] = {
        {"", true},     {"nordBYGG", true}, {"hemmelig", false}, {" nordbygg", true},
        {" T1", false}, {"T1  ", true},     {"T1 ", true},       {"1             NORD", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data::holdsListText(t, c.filter), c.holds) << '"' << c.filter << '"';
}
