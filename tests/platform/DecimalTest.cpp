/*
 * Tests exact decimal arithmetic: rounding, division, conversion, field limits, overflow and
 * comparison. Most operands are written as text and read by dec(), so that no double has a say in
 * them. Results are compared by value, or by their text where the number of places matters too.
 * Two kinds of failure are kept apart: text that is no number gives no value at all, while a
 * number out of range gives an invalid Decimal, which further arithmetic carries along.
 */
#include "platform/core/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using eira::platform::Decimal;
using eira::platform::Rounding;

namespace {

// Fails the running test when the text is no number or is out of range, but still returns an
// invalid value, so that the test goes on instead of reading an empty optional.
Decimal dec(const char* text)
{
    const std::optional<Decimal> d = Decimal::fromText(QString::fromLatin1(text));
    EXPECT_TRUE(d && d->isValid()) << text;
    return d.value_or(Decimal::invalid());
}

// Rounds a double the way a computation in doubles does it.
double roundedDouble(double value, int places)
{
    // std::round also takes halves away from zero, so a difference from Decimal comes from the
    // binary value: 1.005 * 100 lands just below 100.5 and gives 1.00, not 1.01.
    const double unit = std::pow(10.0, places);
    return std::round(value * unit) / unit;
}

} // namespace

// Where amounts of money go wrong in doubles and stay right as decimals.
TEST(DecimalTest, AgreesWithPaperWhereADoubleDoesNot)
{
    const struct {
        const char* what;
        Decimal decimal;
        double inDoubles;
        const char* expected;
    } cases[] = {
        {"100.5 / 100 to 2 places", dec("100.5").divided(dec("100"), 2), roundedDouble(100.5 / 100, 2),
         "1.01"},
        {"0.285 to 2 places", dec("0.285").rounded(2), roundedDouble(0.285, 2), "0.29"},
        {"1.005 to 2 places", dec("1.005").rounded(2), roundedDouble(1.005, 2), "1.01"},
        {"0.1 + 0.2", dec("0.1") + dec("0.2"), 0.1 + 0.2, "0.3"},
        {"8.45 - 8.40", dec("8.45") - dec("8.40"), 8.45 - 8.40, "0.05"},
        {"0.29 * 100 cut to whole", dec("0.29").multiplied(dec("100"), 0, Rounding::TowardZero),
         std::trunc(0.29 * 100), "29"},
        {"1.1 * 1.1", dec("1.1") * dec("1.1"), 1.1 * 1.1, "1.21"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.decimal, dec(c.expected)) << c.what << ": " << c.decimal.toText().toStdString();
        // Guards the table itself: a case where the double gives the expected value too would
        // prove nothing.
        EXPECT_NE(c.inDoubles, std::strtod(c.expected, nullptr)) << c.what << " is no example";
    }
}

TEST(DecimalTest, RoundsHalvesAwayFromZeroAndTruncatesTowardZero)
{
    const struct {
        const char* value;
        int scale;
        Rounding rounding;
        const char* expected;
    } cases[] = {
        {"1.125", 2, Rounding::HalfAwayFromZero, "1.13"},
        {"-1.125", 2, Rounding::HalfAwayFromZero, "-1.13"},
        {"2.675", 2, Rounding::HalfAwayFromZero, "2.68"},
        {"-2.675", 2, Rounding::HalfAwayFromZero, "-2.68"},
        {"-0.005", 2, Rounding::HalfAwayFromZero, "-0.01"},
        {"1.124999", 2, Rounding::HalfAwayFromZero, "1.12"},
        {"0.5", 0, Rounding::HalfAwayFromZero, "1"},
        {"-0.5", 0, Rounding::HalfAwayFromZero, "-1"},
        {"-1.239", 2, Rounding::TowardZero, "-1.23"},
        {"1.239", 2, Rounding::TowardZero, "1.23"},
        {"-0.999", 0, Rounding::TowardZero, "0"},
        {"12.5", 3, Rounding::TowardZero, "12.500"},
    };
    for (const auto& c : cases) {
        const Decimal d = dec(c.value).rounded(c.scale, c.rounding);
        // Compared as text because 12.5 and 12.500 are equal by value. The text also shows that
        // -0.999 cut to a whole number loses its minus sign.
        EXPECT_EQ(d.toText(), QString::fromLatin1(c.expected)) << c.value << " to " << c.scale;
        EXPECT_EQ(d.scale(), c.scale);
    }
}

TEST(DecimalTest, DividesToTheAskedScale)
{
    // The quotient is rounded at the asked scale: 1 / -8 is -0.125 and gives -0.13, and 123.45 /
    // 0.5 is 246.9 and gives 247. A shorter quotient is filled out with zeros, as in 0.0100.
    const struct {
        const char* a;
        const char* b;
        int scale;
        Rounding rounding;
        const char* expected;
    } cases[] = {
        {"1000", "4", 2, Rounding::HalfAwayFromZero, "250.00"}, // a year's rent over four terms, exact
        {"1000", "3", 2, Rounding::HalfAwayFromZero, "333.33"},
        {"2000", "3", 2, Rounding::HalfAwayFromZero, "666.67"},
        {"2000", "3", 2, Rounding::TowardZero, "666.66"},
        {"-2000", "3", 2, Rounding::HalfAwayFromZero, "-666.67"},
        {"1", "-8", 2, Rounding::HalfAwayFromZero, "-0.13"},
        {"0.001", "0.1", 4, Rounding::HalfAwayFromZero, "0.0100"},
        {"123.45", "0.5", 0, Rounding::HalfAwayFromZero, "247"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dec(c.a).divided(dec(c.b), c.scale, c.rounding).toText(), QString::fromLatin1(c.expected))
            << c.a << " / " << c.b;
    EXPECT_FALSE(dec("1").divided(dec("0.00"), 2).isValid()) << "division by zero";
}

TEST(DecimalTest, ConvertsFromAndToDoubleAndText)
{
    // A double counts as the decimal it is written as, then rounds half away from zero.
    const struct {
        double value;
        int scale;
        const char* text;
    } fromDouble[] = {
        {1.005, 2, "1.01"}, {-2.675, 2, "-2.68"}, {0.1 + 0.2, 2, "0.30"},      {12.5, 0, "13"},
        {1e-30, 2, "0.00"}, {-0.0, 2, "0.00"},    {123456.789, 1, "123456.8"},
    };
    for (const auto& c : fromDouble)
        EXPECT_EQ(Decimal::fromDouble(c.value, c.scale).toText(), QString::fromLatin1(c.text)) << c.value;
    // 1e19 has twenty digits, more than the eighteen a Decimal holds.
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e19})
        EXPECT_FALSE(Decimal::fromDouble(bad, 0).isValid()) << bad;
    EXPECT_EQ(Decimal::fromDouble(12.25).toText(), QStringLiteral("12.25"))
        << "the places the double is written with";
    // Without a scale nothing is rounded away, so the error of the sum in doubles stays visible.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toText(), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(Decimal::fromDouble(-7.0).toText(), QStringLiteral("-7"));
    EXPECT_EQ(dec("1.01").toDouble(), 1.01);
    EXPECT_EQ(dec("-123456789.123456789").toDouble(), -123456789.123456789);
    EXPECT_TRUE(std::isnan(Decimal::invalid().toDouble()));

    EXPECT_EQ(dec(" -12,50 "), dec("-12.5")) << "decimal comma, blanks around";
    EXPECT_EQ(dec("-12,50").scale(), 2) << "the places written";
    EXPECT_EQ(dec("+3").toText(QLatin1Char(',')), QStringLiteral("3"));
    EXPECT_EQ(dec("-0.5").toText(QLatin1Char(',')), QStringLiteral("-0,5"));
    for (const char* bad : {"", " ", "-", "1.2.3", "1,2.3", "1 000", "1e5", "12a", "0x10", "."})
        EXPECT_FALSE(Decimal::fromText(QString::fromLatin1(bad)).has_value()) << bad;
    const std::optional<Decimal> wide = Decimal::fromText(u"1234567890123456789");
    ASSERT_TRUE(wide.has_value());
    EXPECT_FALSE(wide->isValid()) << "19 digits are beyond the range";
}

TEST(DecimalTest, FitsAFieldOnlyWhenHeldExactly)
{
    // Precision counts all digits and scale those after the point, so 5 and 2 leave three before
    // it: 999.99 fits and 1000.00 does not. Zeros at the end cost nothing, so 0.010 fits in two
    // places and 0.001 does not.
    const struct {
        const char* value;
        int precision, scale;
        bool fits;
    } cases[] = {
        {"999.99", 5, 2, true}, {"-999.99", 5, 2, true}, {"1000.00", 5, 2, false}, {"0.001", 5, 2, false},
        {"0.010", 5, 2, true},  {"12345", 5, 0, true},   {"123456", 5, 0, false},  {"0", 1, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dec(c.value).fits(c.precision, c.scale), c.fits) << c.value;
    EXPECT_FALSE(Decimal::invalid().fits(18, 0));
}

TEST(DecimalTest, OverflowGivesAnInvalidValueThatStaysInvalid)
{
    // Eighteen nines, the limit on both sides of zero. Even rounding it to one place overflows,
    // since the zero added makes nineteen digits.
    const Decimal largest = Decimal::fromUnits(999'999'999'999'999'999, 0);
    ASSERT_TRUE(largest.isValid());
    EXPECT_FALSE((largest + dec("1")).isValid());
    EXPECT_FALSE((-largest - dec("1")).isValid());
    EXPECT_FALSE((largest * dec("10")).isValid());
    EXPECT_FALSE(largest.rounded(1).isValid());
    EXPECT_FALSE(dec("1").divided(dec("0.000000000000000001"), 18).isValid());
    EXPECT_FALSE((Decimal::invalid() + dec("1")).isValid());
    // A product far beyond 64 bits that comes back into range is exact.
    EXPECT_EQ(largest.multiplied(largest, 0).isValid(), false);
    // The exact product is 0.999999999999999999, which rounds to 1 at scale 0.
    EXPECT_EQ(largest.multiplied(dec("0.000000000000000001"), 0), dec("1"));
    EXPECT_EQ(dec("0.000000001") * dec("0.000000001"), dec("0.000000000000000001"));

    // As with NaN, an invalid value equals nothing, itself included, and is neither less nor
    // greater, so only isValid() can tell it.
    EXPECT_FALSE(Decimal::invalid() == Decimal::invalid());
    EXPECT_FALSE(Decimal::invalid() < dec("1") || Decimal::invalid() > dec("1"));
}

TEST(DecimalTest, ComparesByValue)
{
    // The number of places plays no part in a comparison, which is why the tests of scale compare
    // text.
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_LT(dec("-2"), dec("-1.99"));
    EXPECT_GT(dec("0.10"), dec("0.099"));
    EXPECT_EQ(dec("-0.00"), dec("0"));
}
