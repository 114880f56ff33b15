/*
 * Tests that text is cut, padded and counted by whole characters and not by the 16-bit units a
 * QString stores, first in the free functions and then in FixedText, which holds its text to a
 * fixed width.
 */
#include "platform/core/Characters.h"
#include "platform/core/FixedText.h"

#include <gtest/gtest.h>

using namespace eira::platform;

TEST(CharactersTest, ACharacterBeyondTheBasicPlaneCountsAsOneAndIsNeverSplit)
{
    // One character but two units, so "abc", this and "d" make five characters in six units.
    // Padding to a smaller width leaves a text whole.
    const QString smile = QStringLiteral("\U0001F600");
    const struct {
        QString text;
        int width;
        QString left;
        QString padded;
    } cases[] = {
        {"abc" + smile + "d", 4, "abc" + smile, "abc" + smile + "d"},
        {"abc" + smile, 3, "abc", "abc" + smile},
        {smile + smile, 1, smile, smile + smile},
        {"æ" + smile, 5, "æ" + smile, "æ" + smile + "   "},
        {"ab", 0, "", "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leftCharacters(c.text, c.width), c.left) << c.width;
        EXPECT_EQ(padCharacters(c.text, c.width), c.padded) << c.width;
    }
    EXPECT_EQ(characterCount("a" + smile + "b"), 3);
    // A lone half of a pair, as a cut by units would leave it, counts as a character of its own.
    EXPECT_EQ(characterCount(smile.left(1) + "a"), 2);

    FixedText<4> shared;
    shared = "123" + smile + "5";
    EXPECT_EQ(shared.text(), "123" + smile);
    shared = smile;
    EXPECT_EQ(shared.padded(), smile + "   ");
}
