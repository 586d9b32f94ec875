/*
 * Pins down the texts, colours, random ranges and coordinates that ToolMgr gives to the interface,
 * mostly through tables of input and expected output. The amount tests share a fixture that fills
 * the static units table and empties it again, since the unit letters are read from there. The
 * coordinate tests run once per screen shape and build a real camera and canvas, so that ToolMgr's
 * conversions are compared with what the engine lays out. Both fixtures change global state and
 * put it back in TearDown.
 */
#include "core/ToolMgr.h"

#include "data/D2TableMgr.h"
#include "data/RefUnits.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/InterfaceSpace.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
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
        // The table is static, so rows left by another test are dropped before the four known ones
        // go in.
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
    // The unit is chosen before rounding: 999.6 is below 1000 and becomes "1000" rather than "1K",
    // and 999999 becomes "1000K" rather than "1M". Closing zeros are dropped, so 1500 gives "1.5K"
    // and not "1.50K". 1e12 reaches index 4, which has no text, so a bare "1" is left. Negative
    // amounts are not shortened.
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
    // Rounding again comes after the choice of unit: 999.96 stays below the limit and is then
    // rounded up to 1000.0.
    EXPECT_EQ(tool.ACNum(999.96, true, 3), "1000.0");
    // The flag has no effect once a unit is used.
    EXPECT_EQ(tool.ACNum(1500, true, 3), "1.5K");
    // With 1 as the last argument the limit is 10, yet a unit still stands for a factor of 1000:
    // 15 becomes 0.015, shown as 0.02.
    EXPECT_EQ(tool.ACNum(15, false, 1), "0.02K");
}

TEST_F(ToolMgrTest, AbbreviationOfNonFiniteValuesEnds)
{
    // Infinity divided by 1000 is still infinity, so scaling down until the value is under the
    // limit would never finish.
    EXPECT_EQ(tool.ACNum(std::numeric_limits<double>::infinity(), false, 3), "∞");
    EXPECT_EQ(tool.ACNum(std::numeric_limits<double>::quiet_NaN(), false, 3), "NaN");
    EXPECT_EQ(tool.ACNumToRound(-std::numeric_limits<double>::infinity(), 3), "-∞");
}

TEST_F(ToolMgrTest, RoundsToWholeNumbersWithUnit)
{
    EXPECT_EQ(tool.ACNumToRound(999, 3), "999");
    // 999.5 is under the limit when the unit is chosen, so it rounds to "1000" and not to "1K".
    EXPECT_EQ(tool.ACNumToRound(999.5, 3), "1000");
    EXPECT_EQ(tool.ACNumToRound(1234, 3), "1K");
    EXPECT_EQ(tool.ACNumToRound(1500, 3), "2K");
    // 2.5 tells the rounding rules apart: half away from zero gives 3, where ties to even would
    // give 2.
    EXPECT_EQ(tool.ACNumToRound(2500000, 3), "3M");
}

TEST_F(ToolMgrTest, UnitTextsComeFromTheUnitsTable)
{
    EXPECT_EQ(tool.GetUnit(0), "");
    // Index 1 reads the row with UnitsID 0, because index 0 stands for an amount without a unit.
    EXPECT_EQ(tool.GetUnit(1), "K");
    EXPECT_EQ(tool.GetUnit(3), "B");
    EXPECT_EQ(tool.GetUnit(4), "") << "the last row only marks that index 3 exists";
    EXPECT_EQ(tool.GetUnit(-1), "");
    // Emptying the table in mid-test shows that the texts are looked up on each call. The amount
    // below is still divided by 1000 and merely loses its letter.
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
    // The double nearest to 1.005 lies slightly below it, so plain rounding of the binary value
    // would give 1.00. The expected 1.01 follows the decimal digits as they are written. A
    // negative value that rounds to zero loses its sign, a carry may add a digit (9.995 to 10.00),
    // and 1e20 is written out in full although it does not fit a 64-bit integer.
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
    // The dashes stand for exactly zero, and the flag turns them into 00:00. Half a second already
    // counts as time and shows 00:00. Fractions are cut, not rounded, so 59.9 stays at 00:59.
    // Hours appear from 3600 on and do not wrap into days: 90000 is 25 hours. 7505 is 2 * 3600 + 5
    // * 60 + 5.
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
    // In the short forms each digit is doubled: B becomes BB, which is 187, and the alpha digit 8
    // becomes 88, which is 136.
    const Case cases[] = {
        {"#FFB500", Color::FromBytes(255, 181, 0)},        {"#ffb500", Color::FromBytes(255, 181, 0)},
        {"#FFB50080", Color::FromBytes(255, 181, 0, 128)}, {"#FB0", Color::FromBytes(255, 187, 0)},
        {"#FB08", Color::FromBytes(255, 187, 0, 136)},     {"#000000", Color::Black()},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so that a message is reported with the text that caused it.
        LogCapture log;
        EXPECT_EQ(ToolMgr::Instance().HexToColor(c.hex), c.color) << c.hex;
        EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    }
}

TEST(ToolMgrColor, MalformedHexLogsAndGivesTransparentBlack)
{
    // Covers a missing hash sign, digits that are not hexadecimal, lengths between the accepted
    // ones, no digits at all and a colour name.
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
    // A fixed seed makes the draws below the same on every run.
    Random::InitState(7);
    ToolMgr& tool = ToolMgr::Instance();
    for (int i = 0; i < 50; ++i)
    {
        // A range of one value is valid and gives that value.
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
    // All three values must have come up, the upper bound among them.
    EXPECT_EQ(seen.size(), 3u);
    std::set<int> top;
    for (int i = 0; i < 100; ++i)
    {
        // An exclusive upper bound computed as max + 1 would overflow int here.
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
    // t is held between 0 and 1, and NaN gives the start value. The step loses its fraction before
    // it is added: at 0.999 the step 99.9 counts as 99, so the target is not reached early. From
    // INT_MIN to INT_MAX the distance does not fit an int; half of it is 2147483647.5, cut to
    // 2147483647, which ends at -1.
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
    // The offset from the centre is (1, 3, 0). In the flat case x and z turn, so (1, 0) becomes
    // (0, 1), and the height is taken from the centre: y is 2 and not 5.
    const glm::vec3 flat = tool.GetRotPos({2.0f, 5.0f, 3.0f}, centre, 90.0f, true);
    EXPECT_NEAR(flat.x, 1.0f, 1e-5f);
    EXPECT_NEAR(flat.y, 2.0f, 1e-5f);
    EXPECT_NEAR(flat.z, 4.0f, 1e-5f);
    // Upright, x and y turn instead: the offset (1, 3) becomes (-3, 1), which added to the centre
    // gives (-2, 3).
    const glm::vec3 upright = tool.GetRotPos({2.0f, 5.0f, 3.0f}, centre, 90.0f, false);
    EXPECT_NEAR(upright.x, -2.0f, 1e-5f);
    EXPECT_NEAR(upright.y, 3.0f, 1e-5f);
    EXPECT_NEAR(upright.z, 3.0f, 1e-5f);
    const glm::vec3 half = tool.GetRotPos({2.0f, 0.0f, 0.0f}, glm::vec3(0.0f), 180.0f, true);
    EXPECT_NEAR(half.x, -2.0f, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-5f);
}

namespace
{
class ToolMgrCoordinates : public ::testing::TestWithParam<glm::ivec2>
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        // Set before a test creates its canvas, so that the canvas is laid out for this screen
        // shape.
        Screen::SetSize(GetParam().x, GetParam().y);
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        // The screen size is global, so later tests get the usual one back.
        Screen::SetSize(450, 800);
    }

    // A node of a 750-wide screen canvas at an interface position (anchored at the centre).
    static GameObject* NodeAt(Transform* canvas, glm::vec2 position)
    {
        GameObject* object = GameObject::Create("Node", canvas, true);
        object->layer = 5;
        // The cast is unchecked and relies on the node having been created as an interface object,
        // by the true passed above.
        auto* rt = static_cast<RectTransform*>(object->transform());
        rt->SetSizeDelta({20.0f, 20.0f});
        rt->SetAnchoredPosition(position);
        return object;
    }
};
} // namespace

TEST_P(ToolMgrCoordinates, ScreenToUiSpansTheInterfaceFromItsCentre)
{
    ToolMgr& tool = ToolMgr::Instance();
    const float w = static_cast<float>(GetParam().x);
    const float h = static_cast<float>(GetParam().y);
    // The interface is 750 units wide on any screen and its height follows the shape: 450x800
    // gives about 1333.3 and 1080x2340 gives 1625.
    const float height = 750.0f / w * h;
    EXPECT_NEAR(ToolMgr::curWindowScaleY(), height, 1e-3f);
    struct Case
    {
        glm::vec2 pixel;
        glm::vec2 expected;
    };
    // Pixels count from the lower left corner and interface units from the centre. A quarter of
    // the width is 187.5 - 375 = -187.5, and three quarters of the height is a quarter above the
    // centre.
    const Case cases[] = {
        {{0.0f, 0.0f}, {-375.0f, -height / 2.0f}},
        {{w, h}, {375.0f, height / 2.0f}},
        {{w / 2.0f, h / 2.0f}, {0.0f, 0.0f}},
        {{w / 4.0f, h * 0.75f}, {-187.5f, height / 4.0f}},
    };
    for (const Case& c : cases)
    {
        const glm::vec2 ui = tool.ScreenToUI(c.pixel);
        EXPECT_NEAR(ui.x, c.expected.x, 1e-3f) << c.pixel.x << ", " << c.pixel.y;
        EXPECT_NEAR(ui.y, c.expected.y, 1e-3f) << c.pixel.x << ", " << c.pixel.y;
    }

    // The interface the canvases lay out agrees: a node placed at ScreenToUI(p) shows at pixel p.
    GameObject* canvasObject = GameObject::Create("UIRoot", nullptr, true);
    canvasObject->layer = 5;
    canvasObject->AddComponent<CanvasScaler>();
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    for (const glm::vec2 pixel : {glm::vec2(w * 0.2f, h * 0.9f), glm::vec2(w * 0.7f, h * 0.1f)})
    {
        GameObject* node = NodeAt(canvas->transform(), tool.ScreenToUI(pixel));
        const std::optional<glm::vec2> shown = InterfaceSpace::ScreenPointOf(node);
        // The position is optional, so it is checked before it is read.
        ASSERT_TRUE(shown.has_value());
        EXPECT_NEAR(shown->x, pixel.x, 1e-2f);
        EXPECT_NEAR(shown->y, pixel.y, 1e-2f);
    }
}

TEST_P(ToolMgrCoordinates, WorldPosToUiPutsAnInterfaceNodeOverTheObject)
{
    ToolMgr& tool = ToolMgr::Instance();
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0.0f, 12.0f, -9.0f});
    // Aimed at the world origin, which therefore appears in the middle of the screen. The last
    // checks of this test depend on it.
    cameraObject->transform()->LookAt({0.0f, 0.0f, 0.0f});
    Camera* camera = cameraObject->AddComponent<Camera>();
    GameObject* canvasObject = GameObject::Create("UIRoot", nullptr, true);
    canvasObject->layer = 5;
    canvasObject->AddComponent<CanvasScaler>();
    Canvas* canvas = canvasObject->AddComponent<Canvas>();

    for (const glm::vec3 world :
         {glm::vec3(0.0f), glm::vec3(2.5f, 0.0f, 1.5f), glm::vec3(-3.0f, 1.0f, -2.0f)})
    {
        const glm::vec3 ui = tool.WorldPosToUI(world, camera);
        EXPECT_EQ(ui.z, 0.0f);
        const glm::vec3 seen = camera->WorldToScreenPoint(world);
        // The expected value takes the long way, world to pixel and then pixel to interface, so
        // both conversions must agree.
        const glm::vec2 expected = tool.ScreenToUI({seen.x, seen.y});
        EXPECT_NEAR(ui.x, expected.x, 1e-3f);
        EXPECT_NEAR(ui.y, expected.y, 1e-3f);
        // A coin flying to it ends on top of the object as the camera shows it.
        const std::optional<glm::vec2> shown = InterfaceSpace::ScreenPointOf(NodeAt(canvas->transform(), ui));
        ASSERT_TRUE(shown.has_value());
        EXPECT_NEAR(shown->x, seen.x, 1e-2f);
        EXPECT_NEAR(shown->y, seen.y, 1e-2f);
    }
    // The centre of the view is the centre of the interface.
    const glm::vec3 centre = tool.WorldPosToUI({0.0f, 0.0f, 0.0f}, camera);
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    // Without a camera the result is zero, not a crash.
    EXPECT_EQ(tool.WorldPosToUI({1.0f, 2.0f, 3.0f}, nullptr), glm::vec3(0.0f));
}

// The shape becomes the test's suffix, such as 450x800, as a comma or bracket would not be a valid
// name.
INSTANTIATE_TEST_SUITE_P(ScreenShapes, ToolMgrCoordinates,
                         ::testing::Values(glm::ivec2(450, 800), glm::ivec2(1080, 2340)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& shape)
                         { return std::to_string(shape.param.x) + "x" + std::to_string(shape.param.y); });

TEST_F(ToolMgrTest, AnAmountHeldIsRoundedDownSoThatItNeverReadsAsAPriceItMisses)
{
    struct Case
    {
        double num;
        const char* text;
    };
    // 4996 is 4.996K and is cut to 4.99K, where ACNum would round it up to 5K. In the same way
    // 999999 stays at 999.9K and does not turn into 1000K. Negative amounts are again left
    // unshortened.
    const Case cases[] = {
        {0, "0"},           {24.7, "24"},         {999.6, "999"},     {1000, "1K"},       {4990, "4.99K"},
        {4996, "4.99K"},    {4999, "4.99K"},      {5000, "5K"},       {123456, "123.4K"}, {999999, "999.9K"},
        {1234567, "1.23M"}, {31249999, "31.24M"}, {2000000000, "2B"}, {-5000, "-5000"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tool.ACNumDown(c.num, 3), c.text) << c.num;
    }
    // Have and need side by side: short never looks equal, enough never looks short.
    for (double need : {25.0, 5000.0, 50000.0, 31250000.0, 150000.0, 1e9})
    {
        SCOPED_TRACE(need);
        // One short of 5000 is 4999, shown as 4.99K beside a price of 5K.
        EXPECT_NE(tool.ACNumDown(need - 1.0, 3), tool.ACNum(need, false, 3));
        // A relative gap tests the large amounts: 0.9995 of 1e9 is 999.5M beside a price of 1B.
        EXPECT_NE(tool.ACNumDown(need * 0.9995, 3), tool.ACNum(need, false, 3));
        // The needs in this list are shown without loss, 31250000 as 31.25M for instance, so
        // rounding down and rounding to nearest agree on them.
        EXPECT_EQ(tool.ACNumDown(need, 3), tool.ACNum(need, false, 3));
    }
}
