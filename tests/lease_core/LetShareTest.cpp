/*
 * Checks that LetShare adds up percentages, writes the sum with six decimals and rates it Under,
 * Whole or Over against 100, with some slack for rounding.
 */
#include "lease/core/LetShare.h"

#include <gtest/gtest.h>

#include <limits>

using eira::lease::LetShare;
using Level = LetShare::Level;

TEST(LetShareTest, SharesAgainstTheWholeRoom)
{
    // Three shares of 33.33 give 99.99 and still count as Whole, while 99.9 is Under. A NaN share
    // leaves the sum unchanged.
    const struct {
        std::vector<double> shares;
        const char* sum;
        Level level;
    } cases[] = {
        {{33.4, 33.3, 33.3}, "100.000000", Level::Whole},
        {{33.33, 33.33, 33.33}, "99.990000", Level::Whole},
        {{100.0 / 3, 100.0 / 3, 100.0 / 3}, "99.999999", Level::Whole},
        {{60, 50}, "110.000000", Level::Over},
        {{33.3, 33.3, 33.3}, "99.900000", Level::Under},
        {{100.1}, "100.100000", Level::Over},
        {{}, "0.000000", Level::Under},
        {{std::numeric_limits<double>::quiet_NaN(), 100}, "100.000000", Level::Whole},
    };
    for (const auto& c : cases) {
        LetShare share;
        for (double s : c.shares)
            share += s;
        EXPECT_EQ(share.value().toText(), QString::fromLatin1(c.sum));
        EXPECT_EQ(share.level(), c.level) << c.sum;
    }
    EXPECT_EQ(LetShare::levelOf(0.1 + 0.2 + 99.7), Level::Whole);
}
