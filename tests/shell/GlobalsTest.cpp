/*
 * Checks the starting values of the global settings and the conversions between stored text and
 * typed values. The conversion tests run tables of cases through fixed-width text, bounded
 * decimals and number parsing, and the last one checks that written reals read back unchanged.
 */
#include "shell/Globals.h"
#include "platform/core/DayNumber.h"
#include "platform/core/FixedText.h"
#include "shell/SettingKey.h"

#include <gtest/gtest.h>

using namespace eira::shell;

TEST(GlobalsTest, ValuesStartWithTheirInitialValues)
{
    const Globals g;
    EXPECT_EQ(g.Avtale_status.text(), QStringLiteral("Alle"));
    EXPECT_EQ(g.Eierforhold.text(), QStringLiteral("Alle"));
    EXPECT_TRUE(g.Avtaletype.isBlank());
    EXPECT_TRUE(g.Tegning_kategori.isBlank()); // until the choice lists are filled
    EXPECT_EQ(g.Avtaledato_filter, eira::platform::todayDayNumber());
    EXPECT_EQ(g.Kopier, 1);
    EXPECT_EQ(g.Pageno, 1);
    // The single quotes are part of the value.
    EXPECT_EQ(g.TypeFile.text(), QStringLiteral("'ted'"));
    EXPECT_TRUE(g.Ident.isBlank() && g.Aar.isBlank() && g.Bygning_nr.isBlank());
    EXPECT_EQ(g.Fra_dato, 0);
    EXPECT_EQ(g.Sats_MVA.units(), 0);
    // Comparing addresses shows that repeated calls give the same object, not a copy.
    EXPECT_EQ(&glo(), &glo());
}

struct TextCase {
    QString assigned;
    QString kept;
    QString padded;
};

TEST(FixedTextTest, AssignmentCutsToTheWidthAndKeepsLeadingBlanks)
{
    const TextCase cases[] = {
        {"12A", "12A", "12A        "},
        {"     12A", "     12A", "     12A   "},
        {"12A        ", "12A", "12A        "},             // trailing blanks carry no meaning
        {"123456789012345", "12345678901", "12345678901"}, // cut at 11
        {"           ", "", "           "},
        {"æøå", "æøå", "æøå        "}, // characters, not bytes
    };
    for (const TextCase& c : cases) {
        FixedText<11> text;
        text = c.assigned;
        EXPECT_EQ(text.text(), c.kept) << c.assigned.toStdString();
        EXPECT_EQ(text.padded(), c.padded) << c.assigned.toStdString();
        // left(11) may still end in blanks, as in the third case, so equality has to ignore
        // trailing blanks.
        EXPECT_TRUE(text == c.assigned.left(11));
    }
}

struct DecimalCase {
    double given;
    QString text;
};

// Five digits with one decimal bound the value at 9999.9 either way, so 123456 is held there and
// does not wrap. 12.25 is exact in binary, a true tie: it gives 12.3, where rounding half to even
// would give 12.2.
TEST(DecimalKeyTest, ARealIsRoundedHalfAwayFromZeroAndBoundedByTheDigits)
{
    const DecimalCase cases[] = {
        {25, "25.0"},    {12.25, "12.3"},    {-12.25, "-12.3"},  {0.04, "0.0"},
        {-0.05, "-0.1"}, {9999.9, "9999.9"}, {123456, "9999.9"}, {-1e9, "-9999.9"},
    };
    // The key holds a pointer to the member, not to an object, so one key can fill a fresh Globals
    // in each round.
    const SettingKey key = decimalKey<5, 1>(SettingsFile::Eiravolding, QStringLiteral("Global"),
                                            QStringLiteral("Sats_MVA"), &Globals::Sats_MVA, 0);
    for (const DecimalCase& c : cases) {
        Globals g;
        key.read(g, settingReal(c.given));
        EXPECT_EQ(g.Sats_MVA.toText(), c.text) << c.given;
    }
}

struct NumberCase {
    QString text;
    double number;
    quint8 byte;
    qint16 shortValue;
};

// Apart from surrounding blanks the whole text must be a finite number, so "12abc" and "12,5" give
// 0 and not 12. Integers drop the fraction towards zero and are then held to the range of their
// type: "300" becomes 255 as a byte but stays 300 as a qint16.
TEST(SettingValueTest, ATextThatIsNoNumberIsZeroAndNumbersStayInTheirType)
{
    const NumberCase cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"12abc", 0, 0, 0},
        {" 7 ", 7, 7, 7},
        {"1.9", 1.9, 1, 1},
        {"-1.9", -1.9, 0, -1},
        {"300", 300, 255, 300},
        {"1e3", 1000, 255, 1000},
        {"12,5", 0, 0, 0},
        {"inf", 0, 0, 0},
        {"40000", 40000, 255, 32767},
        {"-40000", -40000, 0, -32768},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(settingNumber(c.text), c.number) << c.text.toStdString();
        EXPECT_EQ(settingInteger<quint8>(c.text), c.byte) << c.text.toStdString();
        EXPECT_EQ(settingInteger<qint16>(c.text), c.shortValue) << c.text.toStdString();
    }
}

TEST(SettingValueTest, TextsAndRealsAreWrittenSoThatAReadGivesThemBack)
{
    EXPECT_EQ(settingText(QStringLiteral("C:\\Temp")), QStringLiteral("C:\\Temp"));
    // Leading blanks or enclosing quotes make the writer add an outer pair of double quotes. Inner
    // quotes are not escaped, so removing just that one pair restores the text.
    EXPECT_EQ(settingText(QStringLiteral("  4000")), QStringLiteral("\"  4000\""));
    EXPECT_EQ(settingText(QStringLiteral("'ted'")), QStringLiteral("\"'ted'\""));
    EXPECT_EQ(settingText(QStringLiteral("\"x\"")), QStringLiteral("\"\"x\"\""));
    // The comparison is exact, so enough digits must be written: with six, 117.3456789 would come
    // back as 117.346.
    for (double value : {0.0, 0.1, 117.3456789, 1e-7, 123456789.125, -2.5})
        EXPECT_EQ(settingNumber(settingReal(value)), value) << value;
}
