#include "data/Record.h"
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "data/sqlite/Connection.h"

#include <gtest/gtest.h>

using namespace eira::data;

TEST(RecordTest, AssignmentFollowsTheFieldTypes)
{
    Record byg(Catalogue::instance().table(Tables::Bygning.id));
    byg.set(BYG::BYGNING_NR, QStringLiteral("   12345678901234"));
    EXPECT_EQ(byg.text(BYG::BYGNING_NR), QStringLiteral("   12345678")) << "cut to 11, leading blanks kept";
    byg.set(BYG::BYGGNAVN, QStringLiteral("Rådhuset   "));
    EXPECT_EQ(byg.text(BYG::BYGGNAVN), QStringLiteral("Rådhuset")) << "no trailing blanks";

    const struct {
        FieldRef field;
        QVariant in;
        QVariant out;
    } cases[] = {
        {BYG::BRUTTO_NETTO, 1.005, 1.01},         // DECIMAL(5,2): half away from zero
        {BYG::BRUTTO_NETTO, -2.675, -2.68},
        {BYG::TEKNISK_VERDI, 12.9, qint64(12)},   // REAL into LONG: cut toward zero
        {BYG::TEKNISK_VERDI, -12.9, qint64(-12)},
        {BYG::FELLESKOSTNAD, 257, qint64(1)},     // BYTE wraps
        {BYG::LEVERT_ENERGI_M2, 40000, qint64(-25536)}, // SHORT wraps
        {BYG::TEKNISK_VERDI, QStringLiteral("abc"), qint64(0)},
    };
    for (const auto& c : cases) {
        byg.set(c.field, c.in);
        EXPECT_EQ(byg.value(c.field), c.out) << c.in.toString().toStdString();
    }
}

TEST(RecordTest, GroupsReadAndWriteAsTheirPaddedParts)
{
    Record eie(Catalogue::instance().table(Tables::Eiendom.id));
    eie.set(EIE::GAB_KNR, QStringLiteral("301"));
    eie.set(EIE::GAB_GNR, QStringLiteral("12"));
    EXPECT_EQ(eie.text(EIE::GAB_NR), QStringLiteral("301 12"));
    eie.set(EIE::GAB_NR, QStringLiteral("1201  207  12   0  1"));
    EXPECT_EQ(eie.text(EIE::GAB_KNR), QStringLiteral("1201"));
    EXPECT_EQ(eie.text(EIE::GAB_GNR), QStringLiteral("  207"));
    EXPECT_EQ(eie.text(EIE::GAB_BNR), QStringLiteral("  12"));
    EXPECT_EQ(eie.text(EIE::GAB_FNR), QStringLiteral("   0"));
    EXPECT_EQ(eie.text(EIE::GAB_SNR), QStringLiteral("  1"));
}

TEST(CollationTest, NorwegianOrderWithUnicodeCaseFold)
{
    using eira::data::sqlite::compareNorwegian;
    const QStringList ordered{"Aker", "berg", "Zebra", "Ærlig", "øst", "Åsen"};
    for (int i = 0; i + 1 < ordered.size(); ++i)
        EXPECT_LT(compareNorwegian(ordered[i], ordered[i + 1], true), 0) << ordered[i].toStdString();
    EXPECT_EQ(compareNorwegian("ÆØÅ", "æøå", true), 0);
    EXPECT_EQ(compareNorwegian("abc   ", "ABC", true), 0) << "trailing blanks do not count";
    EXPECT_NE(compareNorwegian(" abc", "abc", true), 0) << "leading blanks do";
    EXPECT_NE(compareNorwegian("Abc", "abc", false), 0);
    EXPECT_LT(compareNorwegian("Z", "Æ", false), 0);
}
