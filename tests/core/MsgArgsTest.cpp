#include "core/MsgArgs.h"

#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Args = std::vector<std::any>;

TEST(MsgArgsTest, ReadDoubleTakesAnyBoxedNumberAndDefaultsOtherwise)
{
    struct Case
    {
        Args args;
        std::size_t index;
        double expected;
    };
    const std::vector<Case> cases{
        {{2.5}, 0, 2.5},   {{1.5f}, 0, 1.5}, {{7}, 0, 7.0},        {{std::string("9")}, 0, -1.0},
        {{true}, 0, -1.0}, {{}, 0, -1.0},    {{1.0, 4.0}, 1, 4.0}, {{1.0}, 1, -1.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(MsgArgs::ReadDouble(c.args, c.index, -1.0), c.expected) << "index " << c.index;
    }
}

TEST(MsgArgsTest, ReadIntAndReadBoolKeepTheirKind)
{
    EXPECT_EQ(MsgArgs::ReadInt({3}, 0, -1), 3);
    EXPECT_EQ(MsgArgs::ReadInt({3.0}, 0, -1), -1);
    EXPECT_EQ(MsgArgs::ReadInt({}, 0, -1), -1);
    EXPECT_TRUE(MsgArgs::ReadBool({true}, 0, false));
    EXPECT_TRUE(MsgArgs::ReadBool({1}, 0, true));
    EXPECT_FALSE(MsgArgs::ReadBool({}, 0, false));
}

TEST(MsgArgsTest, ReadSecondsRefusesTimesThatNeverRunOut)
{
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({30.0f}, 0, 5.0), 30.0);
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({std::numeric_limits<double>::infinity()}, 0, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({std::numeric_limits<double>::quiet_NaN()}, 0, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({std::string("x")}, 0, 5.0), 5.0);
}
} // namespace
