/*
 * Checks the property overview report from stored rows to printed text. The helpers add properties
 * and buildings to the fixture's tables, propertyOverviewRows turns a selection into rows marked
 * by band, and a ReportRun over propertyOverviewDesign turns those into a text stream to compare.
 * Property and building meet through a padded key string, so both must come from the same GAB
 * text. The first fixture leaves the adding of rows to each test, while the derived one fills its
 * tables in SetUp. The current year is fixed at 2020, because ages and the choice of conditions
 * depend on it.
 */
#include "reports/core/PropertyOverview.h"

#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/DayNumber.h"
#include "reports/core/ReportRun.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <string>
#include <vector>

using namespace eira;
using platform::Decimal;
using reports::PropertyOverviewSelection;

namespace {

// A test names a property by one text such as "301-1-1". addProperty splits it into three fields
// and addBuilding turns it into the key that ties the building to that property, so the two calls
// must be given the same text.
class PropertyOverviewTest : public test::DataFixture {
protected:
    // "301-1-10" as its parts; the key of its buildings is the parts side by side in their widths.
    static QString gabKey(const QString& gab)
    {
        const QStringList parts = gab.split(u'-');
        // The first part is padded to 4 characters and the second to 5: "301-1-10" becomes "301 ",
        // "1    " and "10". Without the padding 1-10 and 11-0 would both end in 110. value() gives
        // an empty string for a part that is not there, and trimmed() removes the padding that
        // would then trail.
        return (parts.value(0).leftJustified(4) + parts.value(1).leftJustified(5) + parts.value(2)).trimmed();
    }
    // Area and site value are the same for each property, which is why the expected group headers
    // repeat 12,5 and 1.250.000.
    void addProperty(const QString& gab, const QString& name, const QString& owner = QStringLiteral("Eid"))
    {
        const QStringList parts = gab.split(u'-');
        add(Tables::Eiendom, {{EIE::GAB_KNR, parts.value(0)},
                              {EIE::GAB_GNR, parts.value(1)},
                              {EIE::GAB_BNR, parts.value(2)},
                              {EIE::EIENDOMMENS_NAVN, name},
                              {EIE::EIENDOMSAREAL, 12.5},
                              {EIE::TOMTEVERDI, 1250000},
                              {EIE::EIERFORHOLD, owner}});
    }
    // The one grade goes into all three condition fields, so the function, technical and
    // environment bands come out alike. A value or area of 0 prints as blank.
    void addBuilding(const QString& gab, const QString& nr, qint64 value, double area,
                     const QString& year = {}, const QString& grade = {},
                     const QString& owner = QStringLiteral("Eid"))
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, nr},
                              {BYG::GAB_NR, gabKey(gab)},
                              {BYG::BYGGNAVN, QStringLiteral("Bygg ") + nr},
                              {BYG::TEKNISK_VERDI, value},
                              {BYG::BRUTTOAREAL, area},
                              {BYG::BYGGEAAR, year},
                              {BYG::TILSTANDSGRAD_FUNKSJON, grade},
                              {BYG::TILSTANDSGRAD_TEKNISK, grade},
                              {BYG::TILSTANDSGRAD_INNEMILJO, grade},
                              {BYG::EIERFORHOLD, owner}});
    }
    std::string streamText(const PropertyOverviewSelection& selection)
    {
        const reports::ReportDesign design = reports::propertyOverviewDesign();
        reports::ReportRun run(design);
        // Both variables end up in the report footer. The print date is a fixed text, so the
        // expected footer does not change with the day of the run.
        run.setVariable(QStringLiteral("Forvalter"), QStringLiteral("Sum: Testdata"));
        run.setVariable(QStringLiteral("Utskrevet"), QStringLiteral("15.12.26"));
        const auto stream = run.run(reports::propertyOverviewRows(*layer, selection));
        return stream ? stream->text().toStdString() : std::string("(cancelled)");
    }
    PropertyOverviewSelection selection()
    {
        // The other fields keep their defaults. The year makes a building from 2010 count as 10
        // years old and one from 1980 as 40, whatever the clock says.
        PropertyOverviewSelection s;
        s.currentYear = 2020;
        return s;
    }
};

// The end of the report footer. It begins with " | " because it continues that line, so it must be
// appended without a newline.
const QString kNote = QStringLiteral(
    " | * Middelverdier er beregnet for bygninger der nødvendige data, som er er grunnlag for "
    "middelverdiberegningene, er registrert. | Alle middelverdier er beregnet per m2 bruttoareal!");

TEST(PropertyOverviewFormatTest, ThousandsGetPointsDecimalsACommaAndZeroIsBlank)
{
    struct Case {
        Decimal value;
        int places;
        const char* text;
    };
    // The second argument of fromUnits is the number of decimals, so 23333 with 4 is 2.3333.
    // Rounding comes before the test for zero: 0.04 at one place becomes 0.0 and prints as
    // nothing. It rounds to the nearest and not down, as 1234.5678 gives 1.234,6.
    const Case cases[] = {
        {Decimal::fromUnits(0), 0, ""},
        {Decimal::fromUnits(4, 2), 1, ""}, // 0,04 rounds to nothing
        {Decimal::fromUnits(999), 0, "999"},
        {Decimal::fromUnits(1000), 0, "1.000"},
        {Decimal::fromUnits(-1234567), 0, "-1.234.567"},
        {Decimal::fromUnits(12345678, 4), 1, "1.234,6"},
        {Decimal::fromUnits(23333, 4), 2, "2,33"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::overviewDecimal(c.value, c.places), QString::fromUtf8(c.text)) << c.text;
}

// The averages: 1000 m², 5.000.000, grade 2, built 10 years ago with 500 m², 3.000.000, grade 3, built
// 40 years ago give 5.333 kr/m², 20 years and 2,33; a property without buildings comes once with no count
// and no sums; two properties sharing GAB parts each get their header and footer.
TEST_F(PropertyOverviewTest, PropertiesBuildingsTotalsAndAverages)
{
    // The averages are weighted by gross area: 8000000 / 1500 is 5333, (10 * 1000 + 40 * 500) /
    // 1500 is 20 and (2 * 1000 + 3 * 500) / 1500 is 2.33. Plain means would give 5500, 25 and 2.5,
    // so the areas must stay unequal for the test to tell the two apart.
    addProperty("301-1-1", QStringLiteral("Rådhuset"));
    addProperty("301-1-10", QStringLiteral("Skolen"));
    addProperty("301-2-1", QStringLiteral("Tomta"));
    addBuilding("301-1-1", "100", 5000000, 1000, "2010", "2");
    addBuilding("301-1-10", "200", 3000000, 500, "1980", "3");

    // A line is one band: its name, a colon and its fields joined by " | ". Empty fields keep
    // their place, so the headers end in blanks for postal code and place. The grade ends in "- "
    // because no NS3424 row describes it. Tomta goes from its header to the property end band, and
    // its footer shows blanks instead of zeros.
    const std::vector<std::string> expected = {
        "group header: Eiendom: | Rådhuset | GAB nr: | 301 /1    /1   /    /    |  | Eiendomsareal: | 12,5 | "
        "da |  | Tomteverdi: | 1.250.000 |  | ",
        "bygning: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 100 | Bygg 100 | 5.000.000 | "
        "1.000,0",
        "byggeår: Byggeår: | 2010 | Bygningstype: |  | ",
        "tilstandsgrad: Tilstand funksjonelt: | Tilstandsgrad: 2 - ",
        "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 2 - ",
        "tilstandsgrad: Tilstand miljø: | Tilstandsgrad: 2 - ",
        "byggslutt: <line>",
        "group footer: Sum eiendom | Antall bygg | 1 | Teknisk verdi | 5.000.000 | Bruttoareal m2 | 1.000,0 "
        "| <line>",
        "group header: Eiendom: | Skolen | GAB nr: | 301 /1    /10  /    /    |  | Eiendomsareal: | 12,5 | "
        "da |  | Tomteverdi: | 1.250.000 |  | ",
        "bygning: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 200 | Bygg 200 | 3.000.000 | 500,0",
        "byggeår: Byggeår: | 1980 | Bygningstype: |  | ",
        "tilstandsgrad: Tilstand funksjonelt: | Tilstandsgrad: 3 - ",
        "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 3 - ",
        "tilstandsgrad: Tilstand miljø: | Tilstandsgrad: 3 - ",
        "byggslutt: <line>",
        "group footer: Sum eiendom | Antall bygg | 1 | Teknisk verdi | 3.000.000 | Bruttoareal m2 | 500,0 | "
        "<line>",
        "group header: Eiendom: | Tomta | GAB nr: | 301 /2    /1   /    /    |  | Eiendomsareal: | 12,5 | da "
        "|  | Tomteverdi: | 1.250.000 |  | ",
        "eiendomsslutt: <line>",
        "group footer: Sum eiendom | Antall bygg |  | Teknisk verdi |  | Bruttoareal m2 |  | <line>",
        "report footer: Antall bygg | 2 | Teknisk verdi | 8.000.000 | Bruttoareal i m2 | 1.500,0 | Sum: "
        "Testdata | Utskrevet: | 15.12.26 | Middelverdier:* | Middelverdi for bygningsmassen: | 5.333 | "
        "kr/m2 | Gjennomsnittsalder for bygningsmassen: | 20 | år/m2 | Middelverdi tilstandgrad "
        "funksjonalitet: | 2,33 | Middelverdi tilstandsgrad teknisk: | 2,33 | Middelverdi tilstandsgrad "
        "miljø: | 2,33",
    };
    std::string joined;
    for (const std::string& line : expected)
        joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(streamText(selection()), joined + kNote.toStdString());
}

// The ranges (a blank end is no end), the building range and the ownership filter, which holds for
// the property and its buildings; no gross area leaves every average blank.
TEST_F(PropertyOverviewTest, RangesAndOwnershipChooseTheLines)
{
    // Building 150 is "Leid" on an "Eid" property, and building 200 is "Eid" on a "Leid" property.
    // The ownership case expects 100 alone, so a filter on just one of the two tables would fail
    // it.
    addProperty("301-1-1", QStringLiteral("Rådhuset"));
    addProperty("301-1-2", QStringLiteral("Leid"), QStringLiteral("Leid"));
    addBuilding("301-1-1", "100", 0, 0, "2010", "2");
    addBuilding("301-1-1", "150", 0, 0, {}, {}, QStringLiteral("Leid"));
    addBuilding("301-1-2", "200", 0, 0);

    struct Case {
        const char* name;
        QString fromProperty, toProperty, fromBuilding, toBuilding, ownership;
        QStringList buildings; // the detail lines' building numbers, "-" for a property without any
    };
    // The range 150 to 190 leaves 301-1-2 without a building. That property then adds nothing to
    // the list, not even the "-" of a property that has none to begin with.
    const Case cases[] = {
        {"all", {}, {}, {}, {}, QStringLiteral("Alle"), {"100", "150", "200"}},
        {"blank end is no end", QStringLiteral("301-1-2"), {}, {}, {}, QStringLiteral("Alle"), {"200"}},
        {"inclusive end", {}, QStringLiteral("301-1-1"), {}, {}, QStringLiteral("Alle"), {"100", "150"}},
        {"building range",
         {},
         {},
         QStringLiteral("150"),
         QStringLiteral("190"),
         QStringLiteral("Alle"),
         {"150"}},
        {"ownership", {}, {}, {}, {}, QStringLiteral("Eid"), {"100"}},
    };
    for (const Case& c : cases) {
        PropertyOverviewSelection s = selection();
        // The ends are given in the padded form of the stored keys. An empty end stays an empty
        // string, which is how an open range is expressed.
        s.fromProperty = c.fromProperty.isEmpty() ? QString() : gabKey(c.fromProperty);
        s.toProperty = c.toProperty.isEmpty() ? QString() : gabKey(c.toProperty);
        s.fromBuilding = c.fromBuilding;
        s.toBuilding = c.toBuilding;
        s.ownership = c.ownership;
        QStringList found;
        // The rows are read before layout, and one building can give several of them. Picking the
        // building band and the property end band gives one entry for each building or empty
        // property.
        for (const reports::ReportRow& row : reports::propertyOverviewRows(*layer, s)) {
            if (row.band() == reports::overviewBand::building)
                found << row.text(QStringLiteral("bygning"));
            else if (row.band() == reports::overviewBand::propertyEnd)
                found << QStringLiteral("-");
        }
        EXPECT_EQ(found, c.buildings) << c.name;
    }
    // The averages divide by the summed area, which is 0 here. Building 100 has a year and a
    // grade, so the blanks come from the area and not from a lack of data. Labels and units still
    // print.
    const QString text = QString::fromStdString(streamText(selection()));
    EXPECT_TRUE(text.contains(QStringLiteral("Middelverdi for bygningsmassen: |  | kr/m2 | "
                                             "Gjennomsnittsalder for bygningsmassen: |  | år/m2 | "
                                             "Middelverdi tilstandgrad funksjonalitet: |  | "
                                             "Middelverdi tilstandsgrad teknisk: |  | "
                                             "Middelverdi tilstandsgrad miljø: |  | *")))
        << text.toStdString();
}

} // namespace

namespace {

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// A property with its pictures, comment and postal place; one building with every band of its
// own, its tenants and conditions; a second building with grades alone.
class PropertyOverviewSectionsTest : public PropertyOverviewTest {
protected:
    void SetUp() override
    {
        // The base class must have set up first, as the lines below write through it.
        PropertyOverviewTest::SetUp();
        addProperty("301-1-1", QStringLiteral("Rådhuset"));
        // The fixture's property has no comment, postal code or pictures: give them.
        add(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}, {P_A::POSTSTED, "OSLO"}});
        // The bytes are no image and the second picture is not set, yet the band prints
        // "<picture>" twice. The text stream shows the places for pictures, not whether one could
        // be read.
        add(Tables::Eiendom_bilder, {{E_B::GAB_NR, gabKey("301-1-1")},
                                     {E_B::BILDE1, QByteArray("ikke et bilde")},
                                     {E_B::BILLEDTEKST1, "Fasade"}});
        // Function has a grade and a comment, environment a comment alone, and technical neither.
        // The report prints the first in full, the second with a blank grade, and no technical
        // band for this building.
        add(Tables::Bygning, {{BYG::BYGNING_NR, "100"},
                              {BYG::GAB_NR, gabKey("301-1-1")},
                              {BYG::BYGGNAVN, "Hovedbygg"},
                              {BYG::TEKNISK_VERDI, 1000000},
                              {BYG::BRUTTOAREAL, 400.0},
                              {BYG::ADRESSE1, "Storgata 1"},
                              {BYG::PNR, "0150"},
                              {BYG::BYGGEAAR, "2010"},
                              {BYG::BYGNINGSTYPE, "111"},
                              {BYG::KOMMENTAR, "Bygget er nytt"},
                              {BYG::TILSTANDSGRAD_FUNKSJON, "2"},
                              {BYG::KOMMENTAR_FUNKSJON, "Trangt"},
                              {BYG::KOMMENTAR_INNEMILJO, "Lukter"},
                              {BYG::EIERFORHOLD, "Eid"}});
        addBuilding("301-1-1", "200", 0, 0, {}, "3");
        add(Tables::NS3457, {{NS3::BYGNINGSTYPE, "111"}, {NS3::BESKRIVELSE, "Enebolig"}});
        add(Tables::NS3424, {{NS24::TYPE, "T"}, {NS24::GRAD, "2"}, {NS24::BESKRIVELSE, "Godt"}});

        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Alfa AS"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Beta AS"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T3"}, {L_T::NAVN, "Gamma AS"}});
        // Year and number together identify a lease, so number 1 can stand for three leases. The
        // tenant tells whether they belong together: T1 in 2020 and 2021 is one renewed lease, T3
        // in 2022 is another.
        const auto lease = [&](const char* year, int nr, const char* tenant) {
            add(Tables::Leieavtale, {{L_A::AAR, year},
                                     {L_A::AVTALE_NR, nr},
                                     {L_A::LEIETAKER_NR, tenant},
                                     {L_A::AVTALE_STATUS, "Aktiv"}});
        };
        lease("2020", 1, "T1");
        lease("2021", 1, "T1"); // a renewal under the same number
        lease("2022", 1, "T3"); // another tenant's lease with the same number
        lease("2020", 2, "T2");
        lease("2020", 9, "T9"); // no such tenant
        const auto object = [&](const char* part, const char* year, int nr, double area) {
            add(Tables::Leieavtale_bygning, {{L_B::BYGNING_NR, "100"},
                                             {L_B::DEL, part},
                                             {L_B::AAR, year},
                                             {L_B::AVTALE_NR, nr},
                                             {L_B::LEIET_AREAL, area}});
        };
        // Areas merge within a part: A gives T1 100 + 50 = 150 and T3 20, B gives T2 30, and C
        // gives T1 10 on a new line, 210 in sum. The two rows of 99 must stay out, since lease 9
        // names an unknown tenant and lease 8 does not exist; one of them let in would make the
        // sum 309.
        object("A", "2020", 1, 100);
        object("A", "2021", 1, 50);
        object("A", "2022", 1, 20);
        object("B", "2020", 2, 30);
        object("B", "2020", 9, 99);
        object("B", "2020", 8, 99); // no such lease
        object("C", "2020", 1, 10); // the first lease again, apart from its other part

        add(Tables::Rom, {{ROM::BYGNING_NR, "100"}, {ROM::ROM_NR, "101"}, {ROM::ROMNAVN, "Kontor"}});
        // Adds the row with its key and building, then fetches it back and updates it with the
        // other fields. The record is cleared first so that nothing from the previous condition is
        // left in it. A failing ASSERT leaves just the lambda: SetUp goes on with the next
        // condition, and the test still counts as failed.
        const auto condition = [&](const char* year, int nr,
                                   std::initializer_list<std::pair<data::FieldRef, QVariant>> more) {
            add(Tables::Tilstand, {{TIS::AAR, year}, {TIS::NUMMER, nr}, {TIS::BYGNING_NR, "100"}});
            data::FileManager& file = layer->file(Tables::Tilstand);
            file.record().clear();
            file.record().set(TIS::AAR, year);
            file.record().set(TIS::NUMMER, nr);
            ASSERT_TRUE(file.tryFetch(TIS::TILSTAND_KEY1));
            for (const auto& [field, value] : more)
                file.record().set(field, value);
            ASSERT_EQ(file.update(), data::Result::Ok);
        };
        // The responsibility text picks the cost column, so "Eiers FDV" puts 10000 in the owner's.
        // As a place is given, the description goes to a second line.
        condition("2020", 1,
                  {{TIS::STED, "Tak"},
                   {TIS::KORT_BESKRIVELSE, "Lekkasje"},
                   {TIS::FORSLAG_ANSVAR, "Eiers FDV"},
                   {TIS::OVERSLAG_KOSTNADER, 10000},
                   {TIS::PRIORITET, 1},
                   {TIS::TILSTAND_INNMELDT_DATO, day(2020, 2, 3)}});
        // Finished in 2019, before the current year, so it gives no line. The next one was
        // finished in 2020 and is shown, but its 5000 is neither printed nor summed.
        condition("2019", 2, {{TIS::KORT_BESKRIVELSE, "Gammel"}, {TIS::UTFORT_DATO, day(2019, 6, 1)}});
        condition("2020", 3,
                  {{TIS::KORT_BESKRIVELSE, "Maling"},
                   {TIS::FORSLAG_ANSVAR, "Investering"},
                   {TIS::OVERSLAG_KOSTNADER, 5000},
                   {TIS::UTFORT_DATO, day(2020, 3, 1)}});
        // With no place given, the room takes that field, and room 101 is looked up for its name.
        // Condition 6 names room 999, which has no row, and prints the number alone.
        condition("2020", 4,
                  {{TIS::ROM_NR, "101"},
                   {TIS::KORT_BESKRIVELSE, "Dør"},
                   {TIS::FORSLAG_ANSVAR, "Leietakers FDV"},
                   {TIS::OVERSLAG_KOSTNADER, 2000},
                   {TIS::TILTAK_BESTILT_DATO, day(2020, 5, 2)}});
        // With neither place nor room, the description moves up to the first line and the second
        // carries just the law text.
        condition("2020", 5,
                  {{TIS::KORT_BESKRIVELSE, "Rekkverk"},
                   {TIS::LOV_FORSKRIFT, "TEK17"},
                   {TIS::TILTAK_VURDERT_DATO, day(2020, 4, 1)}});
        condition("2020", 6,
                  {{TIS::ROM_NR, "999"}, {TIS::PRIORITET, 3}, {TIS::TILTAK_VURDERT_DATO, day(2020, 4, 1)}});
        // The measure points at condition 2020/5 through its AAR_TILSTAND and NUMMER_TILSTAND.
        // That turns the status from "Vurdert", which condition 6 keeps, into "Prior. fra 2021",
        // with the measure's own year.
        add(Tables::Tiltak,
            {{TIT::AAR, "2021"}, {TIT::NUMMER, 7}, {TIT::AAR_TILSTAND, "2020"}, {TIT::NUMMER_TILSTAND, 5}});

        // The property exists already, so it is fetched by key and updated. Clearing the record
        // leaves the GAB parts that are not set here blank in the lookup. The newline in the
        // comment gives two indented lines in the report.
        data::FileManager& property = layer->file(Tables::Eiendom);
        property.record().clear();
        property.record().set(EIE::GAB_KNR, "301");
        property.record().set(EIE::GAB_GNR, "1");
        property.record().set(EIE::GAB_BNR, "1");
        ASSERT_TRUE(property.tryFetch(EIE::EIENDOM_KEY));
        property.record().set(EIE::KOMMENTAR, QStringLiteral("Første linje\nAndre linje"));
        property.record().set(EIE::POSTNUMMER, "0150");
        ASSERT_EQ(property.update(), data::Result::Ok);
    }
    // The lines of the building sections, the property's own and the end lines left out.
    std::string sections(const PropertyOverviewSelection& s)
    {
        const reports::ReportDesign design = reports::propertyOverviewDesign(s.energy);
        reports::ReportRun run(design);
        const auto stream = run.run(reports::propertyOverviewRows(*layer, s));
        QStringList lines = stream->text().split(u'\n');
        // Footers are known by how their line starts. The text of a comment is indented by two
        // spaces in the stream, so it cannot be taken for one.
        lines.removeIf(
            [](const QString& l) { return l.startsWith(u"report footer") || l.startsWith(u"group footer"); });
        return lines.join(u'\n').toStdString();
    }
};

} // namespace

TEST_F(PropertyOverviewSectionsTest, EveryBandOfABuildingInItsOrder)
{
    PropertyOverviewSelection s = selection();
    // In order: grades, tenants, conditions and the highest priority to show. 0 sets no limit, as
    // the condition with priority 3 is expected below.
    s.options = {true, true, true, 0};
    // Renewals of one lease merge, another tenant's lease with the same number does not, and a
    // lease's part apart from its others comes on a line of its own; a condition finished earlier
    // is left out, one finished this year shows without costs.
    EXPECT_EQ(
        sections(s),
        "group header: Eiendom: | Rådhuset | GAB nr: | 301 /1    /1   /    /    |  | Eiendomsareal: | 12,5 | "
        "da |  | Tomteverdi: | 1.250.000 | 0150 | OSLO\n"
        "eiendomsbilder: <picture> | <picture> | Fasade | \n"
        "eiendomskommentar: Kommentar\n"
        "  Første linje\n"
        "  Andre linje\n"
        "bygning: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 100 | Hovedbygg | 1.000.000 | "
        "400,0\n"
        "adresse: Storgata 1 | \n"
        "postadresse: 0150 | OSLO\n"
        "byggeår: Byggeår: | 2010 | Bygningstype: | 111 | Enebolig\n"
        "byggkommentar: Kommentar\n"
        "  Bygget er nytt\n"
        "første leietaker: Leietakere: | T1 | Alfa AS | Leieareal: | 150,0 | m2\n"
        "leietaker: T3 | Gamma AS | Leieareal: | 20,0 | m2\n"
        "leietaker: T2 | Beta AS | Leieareal: | 30,0 | m2\n"
        "leietaker: T1 | Alfa AS | Leieareal: | 10,0 | m2\n"
        "sum leieareal: <line> | Sum leieareal: | 210,0 | m2\n"
        "tilstandsgrad: Tilstand funksjonelt: | Tilstandsgrad: 2 - Godt\n"
        "gradkommentar: \n"
        "  Trangt\n"
        "tilstandsgrad: Tilstand miljø: | \n"
        "gradkommentar: \n"
        "  Lukter\n"
        "tilstander: Registrerte tilstander HMS/vedlikehold/investeringer | År | Pri. | Sted/beskrivelse | "
        "Ansvar/Lov/forskrift | Innm. dato | Status | Eiers FDV | Leietakers FDV | Investering | <line>\n"
        "tilstand: 2020 | 1 | Tak | Eiers FDV | 03.02.20 | Ikke behandlet | 10.000 |  | \n"
        "tilstand 2: Lekkasje | \n"
        "tilstand: 2020 |  | Maling | Investering |  | Utført 2020 |  |  | \n"
        "tilstand: 2020 |  | Rom: 101 Kontor | Leietakers FDV |  | Bestilt 02.05.20 |  | 2.000 | \n"
        "tilstand 2: Dør | \n"
        "tilstand: 2020 |  | Rekkverk |  |  | Prior. fra 2021 |  |  | \n"
        "tilstand 2:  | TEK17\n"
        "tilstand: 2020 | 3 | Rom: 999 |  |  | Vurdert |  |  | \n"
        "tilstandssum: <line> | Sum: | 10.000 | 2.000 | \n"
        "byggslutt: <line>\n"
        "bygning: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 200 | Bygg 200 |  | \n"
        "tilstandsgrad: Tilstand funksjonelt: | Tilstandsgrad: 3 - \n"
        "tilstandsgrad: Tilstand teknisk: | Tilstandsgrad: 3 - \n"
        "tilstandsgrad: Tilstand miljø: | Tilstandsgrad: 3 - \n"
        "byggslutt: <line>");
}

TEST_F(PropertyOverviewSectionsTest, TheOptionsChooseTheSectionsEachOnItsOwn)
{
    struct Case {
        const char* name;
        reports::PropertyOverviewOptions options;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The search heeds case, which matters for "leietaker": the heading of the conditions contains
    // "Leietakers FDV" and must not count as a tenant band. The limit of 2 keeps the condition
    // with priority 1 and drops the one with 3.
    const Case cases[] = {
        {"conditions without grades",
         {false, false, true, 0},
         {"tilstand: 2020 | 3 | Rom: 999"},
         {"tilstandsgrad:", "leietaker"}},
        {"priority up to 2",
         {true, false, true, 2},
         {"tilstand: 2020 | 1 | Tak", "tilstandsgrad:"},
         {"Rom: 999"}},
        {"tenants alone", {false, true, false, 0}, {"første leietaker:"}, {"tilstander:", "tilstandsgrad:"}},
    };
    for (const Case& c : cases) {
        PropertyOverviewSelection s = selection();
        s.options = c.options;
        const std::string text = sections(s);
        for (const char* p : c.present)
            EXPECT_NE(text.find(p), std::string::npos) << c.name << ": " << p;
        for (const char* a : c.absent)
            EXPECT_EQ(text.find(a), std::string::npos) << c.name << ": " << a;
    }
}

// With energy data: delivered energy and a grade give the first energy band, a grade alone the
// second, energy without a grade neither; a property without buildings ends with the building
// end line, as every record does.
TEST_F(PropertyOverviewTest, EnergyBandsAndTheEndLineOfEveryRecord)
{
    addProperty("301-1-1", QStringLiteral("Rådhuset"));
    addProperty("301-1-2", QStringLiteral("Tomta"));
    struct Case {
        const char* nr;
        int energy;
        const char* grade;
    };
    const Case cases[] = {{"100", 120, "C"}, {"110", 0, "D"}, {"120", 95, ""}};
    for (const Case& c : cases)
        add(Tables::Bygning, {{BYG::BYGNING_NR, c.nr},
                              {BYG::GAB_NR, gabKey("301-1-1")},
                              {BYG::LEVERT_ENERGI_M2, c.energy},
                              {BYG::ENERGIKARAKTER, c.grade}});
    PropertyOverviewSelection s = selection();
    s.energy = true;
    s.options.grades = false;
    // The energy flag is given to the design as well as to the selection, so that layout and rows
    // agree on the bands.
    const reports::ReportDesign design = reports::propertyOverviewDesign(true);
    reports::ReportRun run(design);
    const auto stream = run.run(reports::propertyOverviewRows(*layer, s));
    ASSERT_TRUE(stream);
    QStringList lines = stream->text().split(u'\n');
    // With headers and footers gone, the last two lines read alike: one ends building 120, the
    // other ends Tomta. Without energy data such a property ends with "eiendomsslutt" instead.
    lines.removeIf([](const QString& l) { return l.startsWith(u"group") || l.startsWith(u"report"); });
    EXPECT_EQ(lines.join(u'\n').toStdString(),
              "bygning: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 100 |  |  | \n"
              "energi: Levert energi: | 120 | kWh/m2 | Energikarakter: | C\n"
              "byggslutt: <line>\n"
              "bygning: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 110 |  |  | \n"
              "energikarakter: Energikarakter: | D\n"
              "byggslutt: <line>\n"
              "bygning: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 120 |  |  | \n"
              "byggslutt: <line>\n"
              "byggslutt: <line>");
}
