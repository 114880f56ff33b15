#include "property/core/PropertyFilter.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"

#include <gtest/gtest.h>

using namespace eira;

namespace {

data::Record eiendom(const char* knr, const char* ownership, const char* address1, const char* holder = "")
{
    data::Record r(data::Catalogue::instance().table(Tables::Eiendom.id));
    r.set(EIE::GAB_KNR, QString::fromUtf8(knr));
    r.set(EIE::GAB_GNR, QStringLiteral("   12"));
    r.set(EIE::EIENDOMMENS_NAVN, QStringLiteral("Sentrum"));
    r.set(EIE::EIERFORHOLD, QString::fromUtf8(ownership));
    r.set(EIE::ADRESSE1, QString::fromUtf8(address1));
    r.set(EIE::HJEMMELSINNEHAVER, QString::fromUtf8(holder));
    return r;
}

} // namespace

TEST(PropertyFilterTest, ThreeFiltersEachNarrow)
{
    const data::Record storveien = eiendom("0301", "Eid", "Storveien 1", "Kommunen");
    const data::Record avhendet = eiendom("0301", "Avhendet", "Ringveien 4");
    const data::Record bergen = eiendom("4601", "Eid", "Ringveien 7");
    struct Case {
        const char* municipality;
        const char* ownership;
        const char* text;
        bool storveien, avhendet, bergen;
    } cases[] = {
        {"", "", "", true, true, true},
        {"", "Alle", "", true, true, true},
        {"0301", "", "", true, true, false},
        {"0301  ", "Alle", "", true, true, false}, // trailing blanks aside
        {"9999", "", "", false, false, false},
        {"", "Eid", "", true, false, true},
        {"", "Avhendet", "", false, true, false},
        {"", "", "veien", true, true, true},
        {"", "", "VEIEN 1", true, false, false},        // both sides upper-cased
        {"", "", "storveien 1   ", true, false, false}, // trailing blanks of the filter go
        {"", "", " veien", false, false, false},        // leading blanks count: "Storveien" has none before
        {"", "", " ringveien", false, true, true},      // the blanks that pad the name stand before it
        {"", "", "n 1", true, false, false},
        {"", "", "kommunen", true, false, false}, // a field the lists do not show
        {"", "", "eid", true, false, true},       // the ownership itself is text of the record
        {"4601", "Eid", "ringvei", false, false, true},
        {"0301", "Eid", "ringvei", false, false, false},
    };
    for (const Case& c : cases) {
        const property::PropertyFilter f{QString::fromUtf8(c.municipality), QString::fromUtf8(c.ownership),
                                         QString::fromUtf8(c.text)};
        EXPECT_EQ(property::passesPropertyFilter(storveien, f), c.storveien)
            << c.municipality << "|" << c.ownership << "|" << c.text;
        EXPECT_EQ(property::passesPropertyFilter(avhendet, f), c.avhendet)
            << c.municipality << "|" << c.ownership << "|" << c.text;
        EXPECT_EQ(property::passesPropertyFilter(bergen, f), c.bergen)
            << c.municipality << "|" << c.ownership << "|" << c.text;
    }
}

TEST(PropertyFilterTest, FreeTextSpansTheBorderOfTwoFields)
{
    // The name is padded to 50: the end of "Sentrum" and the blanks after it meet the next field.
    const data::Record r = eiendom("0301", "Eid", "Storveien 1");
    const QString acrossBorder =
        QStringLiteral("SENTRUM") + QString(43, QLatin1Char(' ')) + QStringLiteral("STOR");
    EXPECT_TRUE(property::passesPropertyFilter(r, {{}, {}, acrossBorder}));
    EXPECT_EQ(property::propertyFilterText({{}, {}, QStringLiteral(" veien  ")}), QStringLiteral(" VEIEN"));
}
