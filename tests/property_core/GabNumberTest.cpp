/*
 * Checks how the five parts of a GAB number are justified, reformatted, joined and written out. A
 * part is treated differently at two stages: entry pads what was typed and keeps a lone zero,
 * while saving goes by the numeric value and turns a zero into a blank. The record test follows
 * the saved parts into the joined field, where they stand at fixed widths of 4, 5, 4, 4 and 3
 * characters.
 */
#include "property/core/GabNumber.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"

#include <gtest/gtest.h>

using namespace eira;
using property::GabPart;

TEST(GabNumberTest, EntryRightJustifiesEachPartInItsWidth)
{
    struct Case {
        GabPart part;
        const char* typed;
        const char* stored;
    } cases[] = {
        {GabPart::Gaard, "12", "   12"}, {GabPart::Bruk, " 34 ", "  34"},    {GabPart::Feste, "0", "   0"},
        {GabPart::Seksjon, "5", "  5"},  {GabPart::Gaard, "12345", "12345"}, {GabPart::Bruk, "   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(property::justifyGabPart(c.part, QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored))
            << c.typed;
}

// The municipality part is filled with zeros, the others with blanks. Old padding does not count:
// "12" and "00012" both become three blanks and 12. A refused part gives an empty optional, which
// is not the same as the empty text of a valid blank part.
TEST(GabNumberTest, SaveButtonRewritesPartsFromTheirValue)
{
    struct Case {
        GabPart part;
        const char* text;
        std::optional<const char*> formatted; // none: refused
    } cases[] = {
        {GabPart::Kommune, "301", "0301"},
        {GabPart::Kommune, "0301", "0301"},
        {GabPart::Kommune, " 1", "0001"},
        {GabPart::Kommune, "0", ""},
        {GabPart::Gaard, "12", "   12"},
        {GabPart::Gaard, "00012", "   12"},
        {GabPart::Bruk, "34", "  34"},
        {GabPart::Feste, "0", ""}, // a part whose value is 0 is blank
        {GabPart::Feste, "   0", ""},
        {GabPart::Seksjon, "5", "  5"},
        {GabPart::Seksjon, "", ""},
        {GabPart::Gaard, "12a", std::nullopt}, // a letter is no number
        {GabPart::Bruk, "-3", std::nullopt},
        {GabPart::Bruk, "3 4", std::nullopt},
        {GabPart::Seksjon, "1234", std::nullopt}, // wider than the part
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = property::formatGabPart(c.part, QString::fromUtf8(c.text));
        if (c.formatted) {
            // Has to be an ASSERT, since the next line reads *got and must not run on an empty
            // optional.
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, QString::fromUtf8(*c.formatted)) << c.text;
        } else {
            EXPECT_FALSE(got.has_value()) << c.text;
        }
    }
}

TEST(GabNumberTest, RecordIsRewrittenWholeOrNotAtAll)
{
    data::Record r(data::Catalogue::instance().table(Tables::Eiendom.id));
    r.set(EIE::GAB_KNR, QStringLiteral("301"));
    r.set(EIE::GAB_GNR, QStringLiteral("12"));
    r.set(EIE::GAB_BNR, QStringLiteral("34"));
    r.set(EIE::GAB_FNR, QStringLiteral("0"));
    r.set(EIE::GAB_SNR, QStringLiteral("5"));
    ASSERT_TRUE(property::formatGabNumber(r));
    // 4 + 5 + 4 + 4 + 3 = 20 characters. The zero in the fourth part leaves four blanks, which
    // with the two that pad the 5 make a gap of six.
    EXPECT_EQ(r.text(EIE::GAB_NR), QStringLiteral("0301   12  34      5"));

    // "44" is valid and would become "0044", so finding it untouched below shows that the parts
    // are checked before the first is stored.
    r.set(EIE::GAB_KNR, QStringLiteral("44"));
    r.set(EIE::GAB_BNR, QStringLiteral("x"));
    GabPart refused = GabPart::Kommune;
    EXPECT_FALSE(property::formatGabNumber(r, &refused));
    EXPECT_EQ(refused, GabPart::Bruk);
    EXPECT_EQ(property::gabPartName(refused), QStringLiteral("bruksnummer"));
    EXPECT_EQ(r.text(EIE::GAB_KNR), QStringLiteral("44")) << "nothing is rewritten when a part is refused";
}

// The separators stay when a part is blank, so five blanks give "//--" and the position still
// tells which part is which.
TEST(GabNumberTest, NumberWrittenOutWithoutBlanks)
{
    struct Case {
        const char *knr, *gnr, *bnr, *fnr, *snr, *out;
    } cases[] = {
        {"0301", "   12", "  34", "   0", "", "0301/12/34-0-"},
        {"0301", "   12", "  34", "", "  5", "0301/12/34--5"},
        {"", "", "", "", "", "//--"},
        {"1103", "12345", "1234", "1234", "123", "1103/12345/1234-1234-123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(property::gabNumberString(QString::fromUtf8(c.knr), QString::fromUtf8(c.gnr),
                                            QString::fromUtf8(c.bnr), QString::fromUtf8(c.fnr),
                                            QString::fromUtf8(c.snr)),
                  QString::fromUtf8(c.out));
}
