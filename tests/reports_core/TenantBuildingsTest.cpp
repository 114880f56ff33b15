/*
 * Checks the tenant buildings report as text, from stored rows through the row source and the
 * report design to the printed bands. The fixture fills the registers once for each test, and a
 * helper turns a selection into one string with a line for each band, its cells parted by bars.
 * One test compares that whole string, so a change in band order, grouping, number format or sums
 * shows there. The others narrow the selection or add a few rows of their own, and compare the
 * shorter text or look for pieces of it.
 */
#include "reports/core/TenantBuildings.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "reports/core/ReportRun.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <string>

using namespace eira;
using reports::TenantBuildingsSelection;

namespace {

// Two tenants, the first with a renewed lease of two parts of one building and a lease of
// a building that another owns; the second with a lease whose number the first's also has.
class TenantBuildingsTest : public test::DataFixture {
protected:
    // Runs anew before each test. The full-text test spells out what these rows print, so a row
    // added or changed here changes its expected text and sums; rows that only one test needs
    // belong in that test.
    void SetUp() override
    {
        // The base fixture comes first, since the rows below are added through it.
        test::DataFixture::SetUp();
        // County 03 and municipality 01 together match the property's municipality number 0301,
        // which is how the ground property line comes to show Oslo.
        add(Tables::Kommuner, {{KOM::FYLKESNUMMER, "03"}, {KOM::KOMM_NR, "01"}, {KOM::KOMMUNENAVN, "Oslo"}});
        add(Tables::Eiendom, {{EIE::GAB_KNR, "0301"},
                              {EIE::GAB_GNR, "12"},
                              {EIE::GAB_BNR, "7"},
                              {EIE::EIENDOMMENS_NAVN, "Tomta"},
                              {EIE::TOMTEVERDI, 800000}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "P1"}, {A_P::NAVN, "Gårdeier AS"}});
        // Both buildings carry the same GAB number, the property's keys run together: 0301, then
        // 12, then 7 after three blanks. The blanks belong to the key. Both buildings therefore
        // print the same ground property with its value of 800.000.
        const auto building = [&](const char* nr, const char* owned, const char* owner, qint64 value,
                                  double area) {
            add(Tables::Bygning, {{BYG::BYGNING_NR, nr},
                                  {BYG::BYGGNAVN, QStringLiteral("Bygg ") + nr},
                                  {BYG::GAB_NR, "030112   7"},
                                  {BYG::EIERFORHOLD, owned},
                                  {BYG::EIER, owner},
                                  {BYG::TEKNISK_VERDI, value},
                                  {BYG::BRUTTOAREAL, area},
                                  {BYG::TILSTANDSGRAD_TEKNISK, "1"}});
        };
        // An owned building with no owner gets no owner line; building 200, let from P1, gets one
        // with the name found in the contract party register.
        building("100", "Eid", "", 1000000, 500);
        building("200", "Leid", "P1", 2000000, 800);
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Alfa AS"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Beta AS"}});
        const auto lease = [&](const char* tenant, const char* year, int nr, const char* text) {
            add(Tables::Leieavtale, {{L_A::LEIETAKER_NR, tenant},
                                     {L_A::AAR, year},
                                     {L_A::AVTALE_NR, nr},
                                     {L_A::AVTALETEKST, text},
                                     {L_A::AVTALE_STATUS, "Aktiv"}});
        };
        // These two leases share tenant and number and differ in year, so they form one group. Its
        // heading shows the text of the first, "Kontor", and its footer that of the last, "Kontor
        // fornyet".
        lease("T1", "2020", 1, "Kontor");
        lease("T1", "2021", 1, "Kontor fornyet");
        lease("T1", "2021", 5, "Lager");
        lease("T2", "2022", 5, "Verksted");
        // A lease object names its lease by year and number only, with no tenant. The tenant is
        // reached through the lease, so 2021/5 leads to T1 and 2022/5 to T2.
        const auto object = [&](const char* year, int nr, const char* building, const char* part, double let,
                                qint64 capital) {
            add(Tables::Leieavtale_bygning, {{L_B::AAR, year},
                                             {L_B::AVTALE_NR, nr},
                                             {L_B::BYGNING_NR, building},
                                             {L_B::DEL, part},
                                             {L_B::DEL_BETEGNELSE, QStringLiteral("Del ") + part},
                                             {L_B::LEIET_AREAL, let},
                                             {L_B::KAPITALKOSTNAD, capital}});
        };
        // The only object with a cost: its 50.000 comes back in the cost line as capital cost, as
        // rent and as total.
        object("2020", 1, "100", "A", 100, 50000);
        object("2020", 1, "100", "B", 50, 0); // no costs: no cost band
        object("2021", 1, "100", "A", 120, 0);
        // With an empty part the name is stored as "Del " with its blank at the end, and is
        // expected in print as "Del".
        object("2021", 5, "200", "", 300, 0);
        object("2022", 5, "100", "C", 30, 0); // the second tenant's lease of the same number
    }
    // Runs the report for one selection and returns its text. A run that yields no stream gives
    // "(cancelled)", which matches no expected text, so it fails the comparison instead of
    // crashing on a null stream.
    std::string text(const TenantBuildingsSelection& s)
    {
        const reports::ReportDesign design = reports::tenantBuildingsDesign();
        reports::ReportRun run(design);
        // The variables are set before the run, as the bands print them. The print date is a fixed
        // text, so the expected output does not depend on the day the test is run.
        run.setVariable(QStringLiteral("Leietaker"), QStringLiteral("Leietaker:"));
        run.setVariable(QStringLiteral("Forvalter"), QStringLiteral("Sum: Testdata"));
        run.setVariable(QStringLiteral("Utskrevet"), QStringLiteral("15.12.26"));
        const auto stream = run.run(reports::tenantBuildingsRows(*layer, s));
        return stream ? stream->text().toStdString() : std::string("(cancelled)");
    }
    // The selection the tests start from, with no range set. The year is no upper limit on the
    // leases: the 2022 lease of T2 is expected in the full text too.
    TenantBuildingsSelection selection()
    {
        TenantBuildingsSelection s;
        s.currentYear = 2021;
        return s;
    }
};

} // namespace

// Renewals under one number share a heading, another tenant's lease of that number gets its own;
// two parts of one building count it twice; a lease object without costs prints no cost band;
// the ground property's labels of a blank or zero value are not shown.
TEST_F(TenantBuildingsTest, LeasesWithTheirBuildingsOwnersGroundCostsAndSums)
{
    // The first group sums three building lines, all of building 100: 3 x 1.000.000, let area 100
    // + 50 + 120 = 270, gross area 3 x 500 = 1.500. The report footer adds the three groups: 3 + 2
    // + 1 million, 270 + 300 + 30 = 600 and 1.500 + 800 + 500 = 2.800.
    EXPECT_EQ(text(selection()),
              "group header: Alfa AS |  |  |  |  | Leietaker: | Kontor\n"
              "leiekolonner: Teknisk verdi | Leid areal | Bruttoareal | <line>\n"
              "leid bygning: Bygning: | 100 | Bygg 100 | 1.000.000 | 100,0 | 500,0 | m2 | A | Del A\n"
              "grunneiendom: Eiendom: | Kommunenr: | 0301 | Oslo | Gnr: | 12 | Bnr | 7 |  |  |  |  |  | "
              "Tomteverdi: | 800.000\n"
              "leiekostnader: Leieavtale: | Kapitalkostnad | 50.000 | Eiers FDV |  | Husleie | 50.000 | "
              "Leietakers FDV |  | Ialt | 50.000\n"
              "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 1 - \n"
              "byggslutt: <line>\n"
              "leid bygning: Bygning: | 100 | Bygg 100 | 1.000.000 | 50,0 | 500,0 | m2 | B | Del B\n"
              "grunneiendom: Eiendom: | Kommunenr: | 0301 | Oslo | Gnr: | 12 | Bnr | 7 |  |  |  |  |  | "
              "Tomteverdi: | 800.000\n"
              "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 1 - \n"
              "byggslutt: <line>\n"
              "leid bygning: Bygning: | 100 | Bygg 100 | 1.000.000 | 120,0 | 500,0 | m2 | A | Del A\n"
              "grunneiendom: Eiendom: | Kommunenr: | 0301 | Oslo | Gnr: | 12 | Bnr | 7 |  |  |  |  |  | "
              "Tomteverdi: | 800.000\n"
              "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 1 - \n"
              "byggslutt: <line>\n"
              "group footer: Alfa AS | Kontor fornyet | Utskrevet: | 15.12.26 | <line> | Sum: | 3.000.000 | "
              "270,0 | 1.500,0 | m2\n"
              "group header: Alfa AS |  |  |  |  | Leietaker: | Lager\n"
              "leiekolonner: Teknisk verdi | Leid areal | Bruttoareal | <line>\n"
              "leid bygning: Bygning: | 200 | Bygg 200 | 2.000.000 | 300,0 | 800,0 | m2 |  | Del\n"
              "eier: Eierforhold: | Leid | Byggets eier: | Gårdeier AS\n"
              "grunneiendom: Eiendom: | Kommunenr: | 0301 | Oslo | Gnr: | 12 | Bnr | 7 |  |  |  |  |  | "
              "Tomteverdi: | 800.000\n"
              "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 1 - \n"
              "byggslutt: <line>\n"
              "group footer: Alfa AS | Lager | Utskrevet: | 15.12.26 | <line> | Sum: | 2.000.000 | 300,0 | "
              "800,0 | m2\n"
              "group header: Beta AS |  |  |  |  | Leietaker: | Verksted\n"
              "leiekolonner: Teknisk verdi | Leid areal | Bruttoareal | <line>\n"
              "leid bygning: Bygning: | 100 | Bygg 100 | 1.000.000 | 30,0 | 500,0 | m2 | C | Del C\n"
              "grunneiendom: Eiendom: | Kommunenr: | 0301 | Oslo | Gnr: | 12 | Bnr | 7 |  |  |  |  |  | "
              "Tomteverdi: | 800.000\n"
              "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 1 - \n"
              "byggslutt: <line>\n"
              "group footer: Beta AS | Verksted | Utskrevet: | 15.12.26 | <line> | Sum: | 1.000.000 | 30,0 | "
              "500,0 | m2\n"
              "report footer: Sum: Testdata | Utskrevet: | 15.12.26 | <line> | Sum: | 6.000.000 | 600,0 | "
              "2.800,0 | m2");
}

// Changes one choice at a time, so a failure points to the choice named in its message.
TEST_F(TenantBuildingsTest, RangesOwnershipAndLeaseNumberChooseTheLeases)
{
    // An empty range end leaves that side open, and lease number 0 chooses every number: the
    // ownership case finds both lease 1 and lease 5 with it. The cases below fill the fields by
    // position, so their order must be kept.
    struct Case {
        const char* name;
        QString fromTenant, toTenant, fromBuilding, ownership;
        qint64 leaseNr;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // Number 5 is held by both tenants and must find both leases. With "Eid", building 200 falls
    // out and takes its lease's heading and the owner label with it, as no other building prints
    // that label.
    const Case cases[] = {
        {"ownership",
         {},
         {},
         {},
         QStringLiteral("Eid"),
         0,
         {"Kontor", "Verksted"},
         {"Lager", "Bygg 200", "Eierforhold:"}},
        {"lease number", {}, {}, {}, QStringLiteral("Alle"), 5, {"Lager", "Verksted"}, {"Kontor"}},
        {"building range",
         {},
         {},
         QStringLiteral("150"),
         QStringLiteral("Alle"),
         0,
         {"Bygg 200"},
         {"Bygg 100"}},
        {"tenant range", {}, QStringLiteral("T1"), {}, QStringLiteral("Alle"), 0, {"Alfa AS"}, {"Beta AS"}},
        {"tenant start", QStringLiteral("T2"), {}, {}, QStringLiteral("Alle"), 0, {"Beta AS"}, {"Alfa AS"}},
    };
    for (const Case& c : cases) {
        TenantBuildingsSelection s = selection();
        s.fromTenant = c.fromTenant;
        s.toTenant = c.toTenant;
        s.fromBuilding = c.fromBuilding;
        s.ownership = c.ownership;
        s.leaseNumber = c.leaseNr;
        const std::string out = text(s);
        // Each case has at least one text that must be present, so an empty or cancelled report
        // cannot pass on the absent texts alone.
        for (const char* p : c.present)
            EXPECT_NE(out.find(p), std::string::npos) << c.name << ": " << p;
        // The search covers the whole output, labels included, so an absent text must not be part
        // of any label. "Kontor" also rules out "Kontor fornyet".
        for (const char* a : c.absent)
            EXPECT_EQ(out.find(a), std::string::npos) << c.name << ": " << a;
    }
}

// A lease without lease objects prints its heading, its end line and its footer, as its record
// does; with no building line it gets no column heads and its footer no sums, where empty
// columns would read as a page cut short.
TEST_F(TenantBuildingsTest, ALeaseWithoutLeaseObjectsShowsNoEmptyColumns)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T3"}, {L_T::NAVN, "Gamma AS"}});
    add(Tables::Leieavtale, {{L_A::LEIETAKER_NR, "T3"},
                             {L_A::AAR, "2021"},
                             {L_A::AVTALE_NR, 9},
                             {L_A::AVTALETEKST, "Parkering"},
                             {L_A::AVTALE_STATUS, "Aktiv"}});
    TenantBuildingsSelection s = selection();
    // Starting at T3 leaves out T1 and T2, so the new lease is the whole report. Its group footer
    // loses the sum label and the unit, while the report footer keeps both around empty sums.
    s.fromTenant = QStringLiteral("T3");
    EXPECT_EQ(text(s), "group header: Gamma AS |  |  |  |  | Leietaker: | Parkering\n"
                       "byggslutt: <line>\n"
                       "group footer: Gamma AS | Parkering | Utskrevet: | 15.12.26 | <line> |  |  |  |  | \n"
                       "report footer: Sum: Testdata | Utskrevet: | 15.12.26 | <line> | Sum: |  |  |  | m2");
}

// The tenants report tells an assessed condition before a closed one: "Prioritert" and the
// measure's year, its costs kept; its priority column is headed "Pr.".
TEST_F(TenantBuildingsTest, ConditionsInTheReportsOwnStatusOrder)
{
    // Both dates are set, closed in March and assessed in February. With only one of them the
    // order in which the two are tested would not show.
    add(Tables::Tilstand, {{TIS::AAR, "2021"},
                           {TIS::NUMMER, 1},
                           {TIS::BYGNING_NR, "200"},
                           {TIS::KORT_BESKRIVELSE, "Tak"},
                           {TIS::FORSLAG_ANSVAR, "Eiers FDV"},
                           {TIS::OVERSLAG_KOSTNADER, 7000},
                           {TIS::PRIORITET, 9},
                           {TIS::AVSLUTTET_DATO, platform::dayNumber(QDate(2021, 3, 1))},
                           {TIS::TILTAK_VURDERT_DATO, platform::dayNumber(QDate(2021, 2, 1))}});
    // The measure has a key of its own, 2022/1, and points back to condition 2021/1. The year
    // printed after "Prioritert" is the measure's 2022, not the condition's 2021.
    add(Tables::Tiltak,
        {{TIT::AAR, "2022"}, {TIT::NUMMER, 1}, {TIT::AAR_TILSTAND, "2021"}, {TIT::NUMMER_TILSTAND, 1}});
    TenantBuildingsSelection s = selection();
    s.conditions = true;
    const std::string out = text(s);
    EXPECT_NE(out.find("| Pr. |"), std::string::npos) << out;
    // The searched text stops after the empty column that follows the cost, so what comes later in
    // the line is left unchecked.
    EXPECT_NE(out.find("tilstand: 2021 | 9 | Tak | Eiers FDV |  | Prioritert 2022 | 7.000 |  | "),
              std::string::npos)
        << out;
}
