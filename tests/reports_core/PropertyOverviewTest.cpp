#include "reports/core/PropertyOverview.h"

#include "data/Fields.h"
#include "reports/core/ReportRun.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eira;
using platform::Decimal;
using reports::PropertyOverviewSelection;

namespace {

class PropertyOverviewTest : public test::DataFixture {
protected:
    // "301-1-10" as its parts; the key of its buildings is the parts side by side in their widths.
    static QString gabKey(const QString& gab)
    {
        const QStringList parts = gab.split(u'-');
        return (parts.value(0).leftJustified(4) + parts.value(1).leftJustified(5) + parts.value(2)).trimmed();
    }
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
        run.setVariable(QStringLiteral("Forvalter"), QStringLiteral("Sum: Testdata"));
        run.setVariable(QStringLiteral("Utskrevet"), QStringLiteral("15.12.26"));
        const auto stream = run.run(reports::propertyOverviewRows(*layer, selection));
        return stream ? stream->text().toStdString() : std::string("(cancelled)");
    }
    PropertyOverviewSelection selection()
    {
        PropertyOverviewSelection s;
        s.currentYear = 2020;
        return s;
    }
};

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
    addProperty("301-1-1", QStringLiteral("Rådhuset"));
    addProperty("301-1-10", QStringLiteral("Skolen"));
    addProperty("301-2-1", QStringLiteral("Tomta"));
    addBuilding("301-1-1", "100", 5000000, 1000, "2010", "2");
    addBuilding("301-1-10", "200", 3000000, 500, "1980", "3");

    const std::vector<std::string> expected = {
        "group header: Eiendom: | Rådhuset | GAB nr: | 301 /1    /1   /    /    |  | Eiendomsareal: | 12,5 | "
        "da |  | Tomteverdi: | 1.250.000 | ",
        "detail: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 100 | Bygg 100 | 5.000.000 | 1.000,0",
        "group footer: Sum eiendom | Antall bygg | 1 | Teknisk verdi | 5.000.000 | Bruttoareal m2 | 1.000,0 "
        "| <line>",
        "group header: Eiendom: | Skolen | GAB nr: | 301 /1    /10  /    /    |  | Eiendomsareal: | 12,5 | "
        "da |  | Tomteverdi: | 1.250.000 | ",
        "detail: Teknisk verdi | Bruttoareal i m2 | <line> | Bygning: | 200 | Bygg 200 | 3.000.000 | 500,0",
        "group footer: Sum eiendom | Antall bygg | 1 | Teknisk verdi | 3.000.000 | Bruttoareal m2 | 500,0 | "
        "<line>",
        "group header: Eiendom: | Tomta | GAB nr: | 301 /2    /1   /    /    |  | Eiendomsareal: | 12,5 | da "
        "|  | Tomteverdi: | 1.250.000 | ",
        "detail:  |  | <line> |  |  |  |  | ",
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
        s.fromProperty = c.fromProperty.isEmpty() ? QString() : gabKey(c.fromProperty);
        s.toProperty = c.toProperty.isEmpty() ? QString() : gabKey(c.toProperty);
        s.fromBuilding = c.fromBuilding;
        s.toBuilding = c.toBuilding;
        s.ownership = c.ownership;
        QStringList found;
        for (const reports::ReportRow& row : reports::propertyOverviewRows(*layer, s)) {
            const QString nr = row.text(QStringLiteral("bygning"));
            found << (nr.isEmpty() ? QStringLiteral("-") : nr);
        }
        EXPECT_EQ(found, c.buildings) << c.name;
    }
    const QString text = QString::fromStdString(streamText(selection()));
    EXPECT_TRUE(text.contains(QStringLiteral("Middelverdi for bygningsmassen: |  | kr/m2 | "
                                             "Gjennomsnittsalder for bygningsmassen: |  | år/m2 | "
                                             "Middelverdi tilstandgrad funksjonalitet: |  | "
                                             "Middelverdi tilstandsgrad teknisk: |  | "
                                             "Middelverdi tilstandsgrad miljø: |  | *")))
        << text.toStdString();
}

} // namespace
