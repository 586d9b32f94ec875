/*
 * Checks the helpers that read one value out of a message's boxed arguments by index. The number,
 * bool and seconds readers fall back to a default given by the caller, while Read returns an empty
 * optional and logs an error. In both styles a wrong type or an index past the end is an ordinary
 * result, not an exception.
 */
#include "core/MsgArgs.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <optional>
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
    // Double, float and int are converted. A string such as "9" and a bool are not, and an index
    // past the end, such as 1 in a list of one, also gives the default of -1.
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
    // A whole number boxed as double is still not an int, so the default comes back.
    EXPECT_EQ(MsgArgs::ReadInt({3.0}, 0, -1), -1);
    EXPECT_EQ(MsgArgs::ReadInt({}, 0, -1), -1);
    EXPECT_TRUE(MsgArgs::ReadBool({true}, 0, false));
    EXPECT_TRUE(MsgArgs::ReadBool({1}, 0, true));
    EXPECT_FALSE(MsgArgs::ReadBool({}, 0, false));
}

TEST(MsgArgsTest, ReadSecondsRefusesTimesThatNeverRunOut)
{
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({30.0f}, 0, 5.0), 30.0);
    // Infinity and NaN are properly boxed doubles, so a check of the type alone would let them
    // through.
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({std::numeric_limits<double>::infinity()}, 0, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({std::numeric_limits<double>::quiet_NaN()}, 0, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(MsgArgs::ReadSeconds({std::string("x")}, 0, 5.0), 5.0);
}

enum class Side
{
    Left = 1,
    Right = 2,
};

TEST(MsgArgsTest, ReadTakesOnlyItsExactTypeAndNamesWhatWasMissing)
{
    struct Case
    {
        Args args;
        std::size_t index;
        std::optional<Side> expected;
    };
    const std::vector<Case> cases{
        {{Side::Right}, 0, Side::Right},
        {{1, Side::Left}, 1, Side::Left},
        // The enum's number is not the enum: a sender that boxes 2 means something else.
        {{2}, 0, std::nullopt},
        {{}, 0, std::nullopt},
        {{Side::Left}, 1, std::nullopt},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case, so an error logged by one case cannot count for the next.
        LogCapture log;
        EXPECT_EQ(MsgArgs::Read<Side>(c.args, c.index), c.expected) << "index " << c.index;
        const std::string line = "MsgArgs: argument " + std::to_string(c.index) + " is not a Side";
        EXPECT_EQ(log.Contains(LogLevel::Error, line), !c.expected.has_value()) << log.Dump();
    }
}

TEST(MsgArgsTest, ReadKeepsAPointerOfItsTypeEvenWhenNull)
{
    int target = 4;
    EXPECT_EQ(MsgArgs::Read<int*>({&target}, 0), std::optional<int*>(&target));
    // A null pointer of the right type is a value: the optional is filled and holds nullptr,
    // unlike the empty one below.
    EXPECT_EQ(MsgArgs::Read<int*>({static_cast<int*>(nullptr)}, 0), std::optional<int*>(nullptr));
    // The boxed type has to match exactly: const int* and the type of nullptr are both different
    // from int*.
    EXPECT_EQ(MsgArgs::Read<int*>({static_cast<const int*>(&target)}, 0), std::nullopt);
    EXPECT_EQ(MsgArgs::Read<int*>({nullptr}, 0), std::nullopt);
}
} // namespace
