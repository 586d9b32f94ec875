#include "core/ToolMgr.h"

#include "data/D2TableMgr.h"
#include "data/RefUnits.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace
{
// Four unit rows: indexes 1 to 3 have a text (K, M, B); index 4 and above show no unit.
class ToolMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RefUnits::Clear();
        const D2TableMgr::Table table =
            D2TableMgr::LoadTableByText("units", "units\nUnitsID\tPart\n0\tK\n1\tM\n2\tB\n3\tT\n", 2, 3);
        D2TableMgr::LoadByTable(RefUnits::cacheMap, table);
    }
    void TearDown() override { RefUnits::Clear(); }
    ToolMgr& tool = ToolMgr::Instance();
};
} // namespace

TEST_F(ToolMgrTest, AbbreviatesAmounts)
{
    struct Case
    {
        double num;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},           {999, "999"},       {999.6, "1000"},
        {0.5, "1"},         {1000, "1K"},       {1234, "1.23K"},
        {1500, "1.5K"},     {10000, "10K"},     {10500, "10.5K"},
        {99999, "100K"},    {123456, "123.5K"}, {120000, "120K"},
        {100050, "100K"},   {999999, "1000K"},  {1234567, "1.23M"},
        {1005000, "1.01M"}, {2000000000, "2B"}, {999999999999, "1000B"},
        {1e12, "1"},        {-5000, "-5000"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tool.ACNum(c.num, false, 3), c.text) << c.num;
    }
}

TEST_F(ToolMgrTest, AbbreviationKeepsOneDecimalBelowTheLimitOnlyWhenAsked)
{
    EXPECT_EQ(tool.ACNum(12, true, 3), "12.0");
    EXPECT_EQ(tool.ACNum(12.35, true, 3), "12.4");
    EXPECT_EQ(tool.ACNum(999.96, true, 3), "1000.0");
    EXPECT_EQ(tool.ACNum(1500, true, 3), "1.5K");
    EXPECT_EQ(tool.ACNum(15, false, 1), "0.02K");
}

TEST_F(ToolMgrTest, AbbreviationOfNonFiniteValuesEnds)
{
    EXPECT_EQ(tool.ACNum(std::numeric_limits<double>::infinity(), false, 3), "∞");
    EXPECT_EQ(tool.ACNum(std::numeric_limits<double>::quiet_NaN(), false, 3), "NaN");
    EXPECT_EQ(tool.ACNumToRound(-std::numeric_limits<double>::infinity(), 3), "-∞");
}

TEST_F(ToolMgrTest, RoundsToWholeNumbersWithUnit)
{
    EXPECT_EQ(tool.ACNumToRound(999, 3), "999");
    EXPECT_EQ(tool.ACNumToRound(999.5, 3), "1000");
    EXPECT_EQ(tool.ACNumToRound(1234, 3), "1K");
    EXPECT_EQ(tool.ACNumToRound(1500, 3), "2K");
    EXPECT_EQ(tool.ACNumToRound(2500000, 3), "3M");
}

TEST_F(ToolMgrTest, UnitTextsComeFromTheUnitsTable)
{
    EXPECT_EQ(tool.GetUnit(0), "");
    EXPECT_EQ(tool.GetUnit(1), "K");
    EXPECT_EQ(tool.GetUnit(3), "B");
    EXPECT_EQ(tool.GetUnit(4), "") << "the last row only marks that index 3 exists";
    EXPECT_EQ(tool.GetUnit(-1), "");
    RefUnits::Clear();
    EXPECT_EQ(tool.GetUnit(1), "");
    EXPECT_EQ(tool.ACNum(1500, false, 3), "1.5");
}

TEST(ToolMgrFormat, RoundsHalfAwayFromZeroAtTheLastShownDigit)
{
    struct Case
    {
        double num;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {3.5, 0, "4"},
        {0.125, 2, "0.13"},
        {1.005, 2, "1.01"},
        {9.995, 2, "10.00"},
        {999.999, 1, "1000.0"},
        {0.06, 1, "0.1"},
        {0.0004, 2, "0.00"},
        {-0.0004, 2, "0.00"},
        {-0.4, 0, "0"},
        {123.456, 1, "123.5"},
        {1e20, 0, "100000000000000000000"},
        {0.1 + 0.2, 2, "0.30"},
        {1234567.891, 2, "1234567.89"},
        {0, 2, "0.00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToolMgr::FormatFixed(c.num, c.decimals), c.text) << c.num << " " << c.decimals;
    }
}

TEST(ToolMgrTime, DescribesRemainingTime)
{
    struct Case
    {
        float seconds;
        bool containZero;
        const char* text;
    };
    const Case cases[] = {
        {0, false, "--:--"},        {0, true, "00:00"},        {0.5f, false, "00:00"},
        {61, false, "01:01"},       {600, false, "10:00"},     {3599, false, "59:59"},
        {3600, false, "01:00:00"},  {7505, false, "02:05:05"}, {36000, false, "10:00:00"},
        {90000, false, "25:00:00"}, {59.9f, false, "00:59"},   {-3, false, "00:00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToolMgr::Instance().GetTimeDesc(c.seconds, c.containZero), c.text) << c.seconds;
    }
}

TEST(ToolMgrColor, ParsesHexColours)
{
    struct Case
    {
        const char* hex;
        Color color;
    };
    const Case cases[] = {
        {"#FFB500", Color::FromBytes(255, 181, 0)},        {"#ffb500", Color::FromBytes(255, 181, 0)},
        {"#FFB50080", Color::FromBytes(255, 181, 0, 128)}, {"#FB0", Color::FromBytes(255, 187, 0)},
        {"#FB08", Color::FromBytes(255, 187, 0, 136)},     {"#000000", Color::Black()},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(ToolMgr::Instance().HexToColor(c.hex), c.color) << c.hex;
        EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    }
}

TEST(ToolMgrColor, MalformedHexLogsAndGivesTransparentBlack)
{
    for (const char* hex : {"FFB500", "#GGB500", "#FFB50", "#FFB5000", "", "#", "red"})
    {
        LogCapture log;
        EXPECT_EQ(ToolMgr::Instance().HexToColor(hex), Color::Clear()) << hex;
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Hex ") + hex + " To Color Failed!"))
            << log.Dump();
    }
}

TEST(ToolMgrRandom, RangeIncludesBothBounds)
{
    Random::InitState(7);
    ToolMgr& tool = ToolMgr::Instance();
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(tool.RangeWithMax(1, 1), 1);
    }
    std::set<int> seen;
    for (int i = 0; i < 300; ++i)
    {
        const int v = tool.RangeWithMax(0, 2);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    std::set<int> top;
    for (int i = 0; i < 100; ++i)
    {
        top.insert(tool.RangeWithMax(INT_MAX - 1, INT_MAX));
    }
    EXPECT_EQ(top, (std::set<int>{INT_MAX - 1, INT_MAX}));
}

TEST(ToolMgrMath, LerpCountsTowardsTheTarget)
{
    struct Case
    {
        int a, b;
        float t;
        int expected;
    };
    const Case cases[] = {
        {0, 100, -1.0f, 0},           {0, 100, 0.0f, 0},
        {0, 100, 0.5f, 50},           {0, 100, 0.999f, 99},
        {0, 100, 1.0f, 100},          {0, 100, 2.0f, 100},
        {100, 0, 0.25f, 75},          {10, -10, 0.55f, -1},
        {INT_MIN, INT_MAX, 0.5f, -1}, {5, 9, std::numeric_limits<float>::quiet_NaN(), 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToolMgr::Instance().Lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
    }
}

TEST(ToolMgrMath, RotatesAroundACentre)
{
    ToolMgr& tool = ToolMgr::Instance();
    const glm::vec3 centre(1.0f, 2.0f, 3.0f);
    const glm::vec3 flat = tool.GetRotPos({2.0f, 5.0f, 3.0f}, centre, 90.0f, true);
    EXPECT_NEAR(flat.x, 1.0f, 1e-5f);
    EXPECT_NEAR(flat.y, 2.0f, 1e-5f);
    EXPECT_NEAR(flat.z, 4.0f, 1e-5f);
    const glm::vec3 upright = tool.GetRotPos({2.0f, 5.0f, 3.0f}, centre, 90.0f, false);
    EXPECT_NEAR(upright.x, -2.0f, 1e-5f);
    EXPECT_NEAR(upright.y, 3.0f, 1e-5f);
    EXPECT_NEAR(upright.z, 3.0f, 1e-5f);
    const glm::vec3 half = tool.GetRotPos({2.0f, 0.0f, 0.0f}, glm::vec3(0.0f), 180.0f, true);
    EXPECT_NEAR(half.x, -2.0f, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-5f);
}
