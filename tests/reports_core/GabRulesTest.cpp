/*
 * Checks the rules that the GAB import builds on as plain function calls, without a register or
 * storage. The text rules cover capitalised names, address lines and fixed-width numbers, and the
 * blanks in their expected values count. The owner filter and the dependencies between the option
 * boxes follow. Most tests are tables or lists of inputs with the wanted result beside them, so a
 * new edge case is usually one more row.
 */
#include "reports/core/GabRules.h"

#include "reports/core/GabSource.h"

#include <gtest/gtest.h>

using namespace eira::reports;

namespace {

TEST(GabRulesTest, CapitalisesEveryWordAfterItsFirstCharacter)
{
    // The first character of a word is left as it is and the rest is lowered, so "hansen" keeps
    // its small h while "AS" becomes "As". Only a blank starts a new word, not a hyphen. With
    // width 15 the cut falls after "ANDERSEN OLE PE", and trailing blanks are kept.
    const struct {
        QString in;
        int width;
        QString out;
    } cases[] = {
        {QStringLiteral("STORGATA 12 B"), 50, QStringLiteral("Storgata 12 B")},
        {QStringLiteral("NEDRE-VEI"), 50, QStringLiteral("Nedre-vei")},
        {QStringLiteral("ØVRE ÅSVEI"), 50, QStringLiteral("Øvre Åsvei")},
        {QStringLiteral("hansen og sønn AS"), 50, QStringLiteral("hansen og sønn As")},
        {QStringLiteral("OLSEN KARI  "), 50, QStringLiteral("Olsen Kari  ")},
        // Cut to the field first, as the value stands in its field.
        {QStringLiteral("ANDERSEN OLE PETTER"), 15, QStringLiteral("Andersen Ole Pe")},
        {QString(), 10, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gabCapitalised(c.in, c.width), c.out) << c.in.toStdString();
}

TEST(GabRulesTest, AddressTextJoinsStreetHouseNumberAndSubNumber)
{
    // The second street has trailing blanks, which must be gone before the house number is added:
    // "Nedre-vei 5" and not "Nedre-vei   5".
    const GabStreet street{301, 1234, QStringLiteral("STORGATA")};
    const GabStreet hyphened{301, 1, QStringLiteral("NEDRE-VEI  ")};
    // Sub-numbers that are empty, zero or a letter add nothing. With house number 0 and sub-number
    // 3 the blank on either side of the missing number stays, which gives two blanks in "Storgata
    // 3". Without a street the text is empty, whatever the address holds.
    const struct {
        const GabStreet* street;
        GabAddress address;
        QString out;
    } cases[] = {
        {&street, {1, 301, 1234, 12, QString()}, QStringLiteral("Storgata 12")},
        {&street, {1, 301, 1234, 12, QStringLiteral("2")}, QStringLiteral("Storgata 12 2")},
        // A letter is no number: nothing after the house number.
        {&street, {1, 301, 1234, 12, QStringLiteral("B")}, QStringLiteral("Storgata 12")},
        {&street, {1, 301, 1234, 0, QString()}, QStringLiteral("Storgata")},
        {&street, {1, 301, 1234, 0, QStringLiteral("3")}, QStringLiteral("Storgata  3")},
        {&hyphened, {1, 301, 1, 5, QStringLiteral("0")}, QStringLiteral("Nedre-vei 5")},
        {nullptr, {1, 301, 1234, 12, QString()}, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gabAddressText(c.street, &c.address, 50), c.out) << c.out.toStdString();
    // A missing address is allowed and leaves the street name alone.
    EXPECT_EQ(gabAddressText(&street, nullptr, 50), QStringLiteral("Storgata"));
}

TEST(GabRulesTest, NumberTexts)
{
    // Widths of 4, 5, 4, 4 and 3 make a text of twenty positions, with a zero shown as blanks.
    // shown() puts slashes between the parts and leaves the section out.
    const auto parts = gabNumberParts(301, 12, 34, 0, 12);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->text(), QStringLiteral("0301   12  34     12"));
    EXPECT_EQ(parts->section, QStringLiteral(" 12"));
    EXPECT_EQ(parts->shown(), QStringLiteral("0301/   12/  34/"));
    // Three blanks and not an empty text, so that the full number keeps its length.
    EXPECT_EQ(gabNumberParts(301, 12, 34, 0, 0)->section, QStringLiteral("   "));
    // A part too wide for its positions gives no number at all; cutting it would point to another
    // property.
    EXPECT_FALSE(gabNumberParts(301, 123456, 1, 0, 0)); // a farm number of six digits
    EXPECT_FALSE(gabNumberParts(12345, 1, 1, 0, 0));

    // Nine positions for the building and two for the part, with part 0 left blank. Ten digits, or
    // part 100, give no number.
    EXPECT_EQ(gabBuildingNumber(300123456, 0), QStringLiteral("300123456  "));
    EXPECT_EQ(gabBuildingNumber(17, 2), QStringLiteral("       17 2"));
    EXPECT_FALSE(gabBuildingNumber(1234567890, 0));
    EXPECT_FALSE(gabBuildingNumber(1, 100));

    EXPECT_EQ(gabPostalCode(150), QStringLiteral("0150"));
    EXPECT_EQ(gabPostalCode(5003), QStringLiteral("5003"));
    // Zero means that there is no postal code, so it does not become "0000".
    EXPECT_EQ(gabPostalCode(0), QString());

    // Reads the digits after leading blanks and stops at the first other character; a text without
    // leading digits gives 0.
    EXPECT_EQ(gabTextNumber(QStringLiteral(" 12B")), 12);
    EXPECT_EQ(gabTextNumber(QStringLiteral("J")), 0);
}

TEST(GabRulesTest, OwnerFilterIsAnUpperCasedPartOfTheName)
{
    // A blank filter passes everyone. Trailing blanks are dropped, so "ans  " is sought as ANS and
    // found inside HANSEN, but a leading blank is part of the search and " ans" is not found
    // there.
    EXPECT_TRUE(gabOwnerPasses(QString(), QStringLiteral("Hansen")));
    EXPECT_TRUE(gabOwnerPasses(QStringLiteral("   "), QStringLiteral("Hansen")));
    EXPECT_TRUE(gabOwnerPasses(QStringLiteral("ans  "), QStringLiteral("HANSEN KARI")));
    EXPECT_TRUE(gabOwnerPasses(QStringLiteral("kommune"), QStringLiteral("OSLO KOMMUNE")));
    EXPECT_FALSE(gabOwnerPasses(QStringLiteral(" ans"), QStringLiteral("HANSEN")));
    EXPECT_FALSE(gabOwnerPasses(QStringLiteral("olsen"), QStringLiteral("HANSEN")));
}

// Which boxes are set, cleared and enabled, whatever was ticked before.
TEST(GabRulesTest, OptionDependencies)
{
    // The boxes as ticked, as they must be after the rules, and whether the four dependent ones
    // can be changed.
    struct Row {
        GabOptions ticked;
        GabOptions after;
        bool summer, boliger, bruksareal, etasjer; // enabled
    };
    // Overwrite is true in all rows, because it depends on no other box; the last expectation in
    // the loop checks that it is left alone.
    const auto o = [](bool byg, bool sum, bool bol, bool bruk, bool etg) {
        return GabOptions{true, byg, sum, bol, bruk, etg};
    };
    const Row rows[] = {
        // Without buildings every dependent box is cleared; floors too, since they need the net area.
        {o(false, true, true, true, true), o(false, false, false, false, false), false, false, false, false},
        {o(true, false, false, false, false), o(true, false, false, false, false), true, true, true, false},
        {o(true, false, false, true, true), o(true, false, false, true, true), true, true, true, true},
        // Summed parts take no dwellings.
        {o(true, true, true, true, false), o(true, true, false, true, false), true, false, true, true},
        // Dwellings set the net area and clear floors, and both are locked.
        {o(true, false, true, false, true), o(true, false, true, true, false), true, true, false, false},
        {o(true, false, false, false, true), o(true, false, false, false, false), true, true, true, false},
    };
    // The rows have no names, so the index goes into the failure messages.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const GabOptionStates s = gabOptionStates(r.ticked);
        EXPECT_EQ(s.values, r.after) << "row " << i;
        EXPECT_EQ(s.sumPartsEnabled, r.summer) << "row " << i;
        EXPECT_EQ(s.dwellingsEnabled, r.boliger) << "row " << i;
        EXPECT_EQ(s.usableAsNetEnabled, r.bruksareal) << "row " << i;
        EXPECT_EQ(s.floorsEnabled, r.etasjer) << "row " << i;
        EXPECT_TRUE(s.values.overwrite);
    }
}

} // namespace
