#include "platform/core/Picture.h"

#include "platform/core/NamedPictures.h"

#include "platform/core/DayNumber.h"

#include <gtest/gtest.h>

#include <stdexcept>

using eira::platform::dayNumber;
using eira::platform::Picture;

namespace {

// The value with its type, so that a whole number read as a double (or the reverse) shows as a difference.
std::string shown(const std::optional<QVariant>& value)
{
    if (!value)
        return "none";
    return QStringLiteral("%1 '%2'").arg(value->typeName(), value->toString()).toStdString();
}

qint64 day(int year, int month, int dayOfMonth)
{
    return dayNumber(QDate(year, month, dayOfMonth));
}

qint64 timeOfDay(int hours, int minutes, int seconds)
{
    return ((hours * 60LL + minutes) * 60 + seconds) * 100 + 1;
}

struct FormatCase {
    const char* picture;
    QVariant value;
    const char* shows;
};

struct ParseCase {
    const char* picture;
    const char* typed;
    std::optional<QVariant> reads;
};

void expectFormats(std::initializer_list<FormatCase> cases)
{
    for (const FormatCase& c : cases) {
        const Picture picture(QString::fromUtf8(c.picture));
        EXPECT_EQ(picture.format(c.value).toStdString(), c.shows) << c.picture << " of " << shown(c.value);
    }
}

void expectParses(std::initializer_list<ParseCase> cases, const QDate& today = QDate(2025, 6, 15))
{
    for (const ParseCase& c : cases) {
        const Picture picture(QString::fromUtf8(c.picture));
        EXPECT_EQ(shown(picture.parse(QString::fromUtf8(c.typed), today)), shown(c.reads))
            << c.picture << " reading '" << c.typed << "'";
    }
}

} // namespace

TEST(PictureTest, NumbersShowRightAlignedWithDecimalCommaAndPointsBetweenThousands)
{
    expectFormats({
        {"@n7.B", 1234, "  1.234"},
        {"@n7.B", 0, "       "},
        {"@n7.", 0, "      0"},
        {"@n13.B", 1234567, "    1.234.567"},
        {"@n14", 1234567, "       1234567"}, // no '.' after the width: no thousands marks
        {"@n4B", 2024, "2024"},
        {"n9`1B", 1234.5, "   1234,5"},
        {"@n10.`2", 8333.33, "  8.333,33"},
        {"@n-14.B", -1250, "        -1.250"},
        {"@n9.B", -1250, "   -1.250"}, // the minus shows in an unsigned picture too
        {"@n5.2", 1.005, " 1,01"},     // halves away from zero
        {"@n5.1B", -0.25, " -0,3"},
        {"@n1B", 2.5, "3"},
        {"@n5.1B", 0.04, "     "}, // rounds to zero, so blank
        {"@n5.1", -0.04, "  0,0"}, // and never "-0,0"
        {"@n5.1B", QVariant(), "     "},
    });
}

TEST(PictureTest, NumbersTooWideForThePictureShowAsHashes)
{
    expectFormats({
        {"@n3B", 1000, "###"},
        {"@n7.", 1234567, "#######"}, // the thousands marks count in the width
        {"@n1", -1, "#"},             // and so does the minus
        {"@n5.1", 1000, "#####"},
    });
}

TEST(PictureTest, TypedNumbersAreReadWithCommaOrPoint)
{
    expectParses({
        {"@n9.B", "", qint64(0)},
        {"@n5.1B", "  ", 0.0},
        {"@n9.B", " 1.234 ", qint64(1234)},
        {"@n9.B", "1 234", qint64(1234)},
        {"@n9.B", "1234", qint64(1234)},
        {"@n9.B", "12,5", std::nullopt}, // a whole number takes no decimals, rounded or not
        {"@n9.B", "12,0", std::nullopt},
        {"@n9.B", "1.5", std::nullopt}, // a point in a whole number marks thousands, and this is no group
        {"@n9.B", "1.2345", std::nullopt},
        {"@n5.1B", "12.34", 12.3}, // with decimals a lone point is the decimal sign
        {"@n5.1B", "12,35", 12.4},
        {"@n9.1B", "230,25", 230.3}, // halves away from zero, as a user reads the decimal typed
        {"@n6.2", "1,255", 1.26},    // though the nearest double lies below it
        {"@n5.1B", ",5", 0.5},
        {"@n10.`2", "1.234,5", 1234.5},
        {"@n-9.B", "-1.250", qint64(-1250)},
        {"@n-5.1", "- 0,25", -0.3},
        {"@n9.B", "-5", std::nullopt},  // an unsigned picture takes no minus
        {"@n3B", "1000", std::nullopt}, // does not fit
        {"@n5.1B", "1234", std::nullopt},
        {"@n9.B", "12a", std::nullopt},
        {"@n9.B", "1,2,3", std::nullopt},
        {"@n9.B", ",", std::nullopt},
    });
}

TEST(PictureTest, DatesShowAsDayMonthYearAndZeroAsBlank)
{
    expectFormats({
        {"@d5.B", day(2024, 7, 1), "01.07.24"},
        {"@d5.", day(1999, 12, 31), "31.12.99"},
        {"@d6", 4, "01.01.1801"},
        {"@d5-", day(2024, 7, 1), "01-07-24"},
        {"@d5.B", 0, "        "},
        {"@d5.", 0, "        "}, // no date, with or without B
        {"@d5.", 3, "        "}, // before the first day that has a date
    });
}

TEST(PictureTest, TypedDatesAreReadInTheUsualShortForms)
{
    const qint64 firstOfJuly = day(2024, 7, 1);
    expectParses({
        {"@d5.B", "", qint64(0)},
        {"@d5.B", "01.07.24", firstOfJuly},
        {"@d5.B", "1.7.2024", firstOfJuly},
        {"@d5.B", " 010724 ", firstOfJuly},
        {"@d5.B", "01072024", firstOfJuly},
        {"@d5.B", "1-7-24", firstOfJuly},
        {"@d5.B", "31.02.24", std::nullopt},
        {"@d5.B", "32.01.24", std::nullopt},
        {"@d5.B", "1.7", std::nullopt},
        {"@d5.B", "1724", std::nullopt},
        {"@d5.B", "31.12.1800", std::nullopt}, // before the first day number
        {"@d5.B", "i dag", std::nullopt},
        {"@d5.B", "1.7 .24", std::nullopt},
        {"@d6B", "01.07.24", firstOfJuly}, // a long date's year typed short
        {"@d6B", "010724", firstOfJuly},
        {"@d6B", "01072024", firstOfJuly},
    });
}

// An entry takes a date key by key as long as the keys can still become one of the forms parse() reads,
// whichever form the picture shows: a short date's entry takes the year in full.
TEST(PictureTest, ADateIsTypedKeyByKeyInEveryFormItIsRead)
{
    const struct {
        const char* typed;
        bool begins;
    } cases[] = {
        {"", true},           {"2", true},           {"20.1", true},
        {"20.12.202", true},  {"20.12.2026", true},  {"2012202", true},
        {"20122026", true},   {" 1-7-24 ", true},    {"20.12.20261", false},
        {"201220261", false}, {"20.12.202.", false}, {"20..", false},
        {"20 ", false},       {"20.12 26", false},   {"2012.", false},
        {"20.12.2x", false},
    };
    for (const char* picture : {"@d5B", "@d6"}) {
        const Picture date{QString::fromLatin1(picture)};
        EXPECT_EQ(date.typedWidth(), 10) << picture;
        for (const auto& c : cases)
            EXPECT_EQ(date.beginsDate(QString::fromLatin1(c.typed)), c.begins)
                << picture << " '" << c.typed << "'";
    }
    EXPECT_FALSE(Picture(u"@n8").beginsDate(u"1")) << "only a date's entry is judged so";
    EXPECT_EQ(Picture(u"@n8").typedWidth(), 12) << "room for a decimal comma refused whole";
    EXPECT_EQ(Picture(u"@n9.1B").typedWidth(), 13) << "room for decimals rounded away";
    EXPECT_EQ(Picture(u"@s20").typedWidth(), 20);
}

TEST(PictureTest, ADayAndMonthIsHeldAsItsTextAndReadOnlyWhenSomeYearHasIt)
{
    expectFormats({
        {"@d2", QStringLiteral("01.04"), "01.04"},
        {"@d2", QString(), "     "},
    });
    expectParses({
        {"@d2", "", QString()},
        {"@d2", " 1.4 ", QStringLiteral("01.04")},
        {"@d2", "29.02", QStringLiteral("29.02")}, // as in a leap year
        {"@d2", "31.12", QStringLiteral("31.12")},
        {"@d2", "31.02", std::nullopt},
        {"@d2", "00.04", std::nullopt},
        {"@d2", "01.13", std::nullopt},
        {"@d2", "0104", std::nullopt},
        {"@d2", "1x.04", std::nullopt},
        {"@d2", "01.04.25", std::nullopt},
    });
}

TEST(PictureTest, TwoDigitYearsFallFromEightyYearsBeforeToNineteenAfterTheCurrentYear)
{
    expectParses({{"@d5.", "31.12.44", day(2044, 12, 31)}, {"@d5.", "01.01.45", day(1945, 1, 1)}},
                 QDate(2025, 6, 15));
    expectParses({{"@d5.", "31.12.89", day(2089, 12, 31)}, {"@d5.", "01.01.90", day(1990, 1, 1)}},
                 QDate(2070, 1, 1));
}

TEST(PictureTest, TimesOfDayShowAndReadAsHoursAndMinutes)
{
    expectFormats({
        {"@t1", timeOfDay(14, 30, 59), "14:30"},
        {"@t4", timeOfDay(14, 30, 59), "14:30:59"},
        {"@t1", 1, "00:00"},
        {"@t1", 0, "     "},
    });
    expectParses({
        {"@t1", "", qint64(0)},
        {"@t1", "14:30", timeOfDay(14, 30, 0)},
        {"@t1", "14.30", timeOfDay(14, 30, 0)},
        {"@t1", "930", timeOfDay(9, 30, 0)},
        {"@t1", "9", timeOfDay(9, 0, 0)},
        {"@t4", "23:59:59", timeOfDay(23, 59, 59)},
        {"@t1", "24:00", std::nullopt},
        {"@t1", "12:60", std::nullopt},
    });
}

TEST(PictureTest, TextsAndPatternsKeepTheirWidth)
{
    expectFormats({
        {"@s4", QStringLiteral("Oslo sentrum"), "Oslo"},
        {"@s10", QStringLiteral("Ola"), "Ola       "},
        {"@p pB", 1, " "}, // a column that carries only its icon
        {"@p<#:##p", 1430, "14:30"},
        {"@p<#:##p", 930, " 9:30"},
        {"@p<#:##pB", 0, "     "},
        {"@p<#:##p", 12345, "#####"},
    });
    expectParses({
        {"@s4", "  A1  ", QStringLiteral("  A1")}, // leading blanks carry meaning, trailing ones none
        {"@s4", "Bergen", std::nullopt},
        {"@p<#:##p", " 9:30", qint64(930)},
        {"@p<#:##p", "12345", std::nullopt},
        {"@p<#:##p", "9-30", std::nullopt},
    });
}

TEST(PictureTest, WhatIsShownReadsBackAsTheSameValue)
{
    const struct {
        const char* picture;
        QVariant value;
    } cases[] = {
        {"@n-14.B", qint64(-1234567)},   {"@n5.1B", 99.9},         {"@n10.`2", 1234.5},
        {"@d5.B", day(1990, 3, 4)},      {"@d6", day(1801, 1, 1)}, {"@t4", timeOfDay(7, 5, 3)},
        {"@s10", QStringLiteral(" 12")},
    };
    for (const auto& c : cases) {
        const Picture picture(QString::fromUtf8(c.picture));
        EXPECT_EQ(shown(picture.parse(picture.format(c.value), QDate(2025, 6, 15))), shown(c.value))
            << c.picture;
    }
}

TEST(PictureTest, WidthAndAlignmentFollowTheKind)
{
    const struct {
        const char* picture;
        int width;
        Qt::Alignment horizontal;
    } cases[] = {
        {"@s20", 20, Qt::AlignLeft}, {"@n7.B", 7, Qt::AlignRight}, {"n_9", 9, Qt::AlignRight},
        {"@d5.B", 8, Qt::AlignLeft}, {"@d6", 10, Qt::AlignLeft},   {"@t1", 5, Qt::AlignLeft},
        {"@p pB", 1, Qt::AlignLeft},
    };
    for (const auto& c : cases) {
        const Picture picture(QString::fromUtf8(c.picture));
        EXPECT_EQ(picture.width(), c.width) << c.picture;
        EXPECT_EQ(picture.alignment() & Qt::AlignHorizontal_Mask, c.horizontal) << c.picture;
    }
}

TEST(PictureTest, UnreadablePicturesAreRefused)
{
    for (const char* text :
         {"", "@", "@x5", "@n", "@nB", "@n5.1X", "@n3.2", "@s0", "@s", "@d7", "@t2", "@pabc", "@ppB", "@s5B"})
        EXPECT_THROW(Picture(QString::fromUtf8(text)), std::invalid_argument) << text;
}

// The shared pictures are read once at start-up: each must be a picture, and show what its name promises.
TEST(PictureTest, NamedPicturesShowTheirKindOfValue)
{
    namespace p = eira::platform::pictures;
    const struct {
        const QString& picture;
        QVariant value;
        const char* shown;
    } cases[] = {
        {p::date, dayNumber(QDate(2024, 3, 9)), "09.03.24"},
        {p::date, 0, ""},
        {p::longDate, dayNumber(QDate(2024, 3, 9)), "09.03.2024"},
        {p::area, 1234.56, "1234,6"},
        {p::area, 0.0, ""},
        {p::buildingArea, 99999.9, "99999,9"},
        {p::wideArea, 1234567.8, "1234567,8"},
        {p::areaTotal, 12345678.9, "12345678,9"},
        {p::amount, 1250, "1250"},
        {p::amountTotal, 0, ""},
        {p::factor, -1.25, "-1,25"},
        {p::index, 104.5, "104,5"},
        {p::percent, 0.0, "0,0"},
        {p::count, 12, "12"},
        {p::smallCount, 0, ""},
        {p::number, 4711, "4711"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Picture(c.picture).format(c.value).trimmed(), QString::fromUtf8(c.shown))
            << c.picture.toStdString();
}
