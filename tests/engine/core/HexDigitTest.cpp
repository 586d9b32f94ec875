/*
 * Checks hex digits of both cases and their limits: '/' and ':' are the direct neighbours of '0'
 * and '9', and 'g' follows 'f'.
 */
#include "engine/core/HexDigit.h"

#include <gtest/gtest.h>

TEST(HexDigitTest, DigitsOfEitherCaseAndNothingElse)
{
    struct Case
    {
        char c;
        std::optional<int> value;
    };
    for (const Case& c :
         {Case{'0', 0}, Case{'9', 9}, Case{'a', 10}, Case{'f', 15}, Case{'A', 10}, Case{'F', 15},
          Case{'g', std::nullopt}, Case{'G', std::nullopt}, Case{'/', std::nullopt}, Case{':', std::nullopt},
          Case{' ', std::nullopt}, Case{'#', std::nullopt}})
    {
        EXPECT_EQ(HexDigit(c.c), c.value) << c.c;
    }
}
