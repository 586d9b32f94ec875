// Simulated players on the real board and the shipped tables, for a few game minutes: the log keeps
// its books (each purchase takes exactly its price), the first steps are free, the first level-up
// comes and empties the board, and only the policies that watch advertisements get anything by ad.
#include "../model/ModelFixture.h"

#include "EconomyRun.h"
#include "data/RefDataMgr.h"
#include "data/RefUnits.h"

#include <string>

namespace
{
struct PolicyCase
{
    const char* policy;
    bool ads;        // flying rewards taken
    bool freeSteps;  // line steps for an advertisement
    float levelUpBy; // game seconds by which world level 2 is reached
};

class EconomyRunTest : public ModelFixture, public ::testing::WithParamInterface<PolicyCase>
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        FrameLoop::RemoveSteps(this);
        ClearTables();
        RefUnits::Clear();
        RefDataMgr::Instance().InitBasic();
        Boot();
    }

    void TearDown() override
    {
        RefUnits::Clear();
        ModelFixture::TearDown();
    }
};

bool IsGemLine(const std::string& what)
{
    return what == "Machine" || what == "Land" || what == "Merge" || what == "Income";
}

bool IsGoldLine(const std::string& what)
{
    return what == "Power" || what == "Defence" || what == "Health";
}

TEST_P(EconomyRunTest, APlayerKeepsItsBooksAndReachesTheSecondWorldLevel)
{
    const PolicyCase c = GetParam();
    EconomyRun::Setup setup;
    setup.policy = *EconomyPolicy::Named(c.policy);
    setup.step = 1.0f / 15.0f;
    setup.maxSeconds = c.levelUpBy + 30.0f;
    setup.folder = saveFolder;
    const EconomyRun::Result r = EconomyRun::Run(setup);
    ASSERT_GT(r.events.size(), 50u);
    EXPECT_NEAR(r.gameSeconds, setup.maxSeconds, 1.0f);

    float levelUpAt = -1.0f;
    bool firstPortal = false;
    bool firstLand = false;
    int ads = 0;
    int freeSteps = 0;
    for (size_t i = 0; i < r.events.size(); ++i)
    {
        const EconomyRun::Event& e = r.events[i];
        ASSERT_GE(e.gold, 0.0) << i;
        ASSERT_GE(e.gem, 0.0) << i;
        if (i > 0)
        {
            const EconomyRun::Event& before = r.events[i - 1];
            ASSERT_GE(e.time, before.time) << i;
            // Two rows of one decision have no frame between them: a paid step takes its price
            // from its own currency, to the unit, and leaves the other alone.
            if (e.kind == "buy" && e.time == before.time)
            {
                if (IsGemLine(e.what))
                {
                    EXPECT_DOUBLE_EQ(e.gem, before.gem - e.cost) << i << " " << e.what;
                    EXPECT_DOUBLE_EQ(e.gold, before.gold) << i;
                }
                else if (IsGoldLine(e.what))
                {
                    EXPECT_DOUBLE_EQ(e.gold, before.gold - e.cost) << i << " " << e.what;
                    EXPECT_DOUBLE_EQ(e.gem, before.gem) << i;
                }
            }
        }
        if (e.kind == "buy" && e.what == "Machine" && !firstPortal)
        {
            firstPortal = true;
            EXPECT_EQ(e.cost, 0.0);
            EXPECT_LE(e.time, 2.0f);
            EXPECT_EQ(e.floors, 1);
        }
        if (e.kind == "buy" && e.what == "Land" && !firstLand)
        {
            firstLand = true;
            EXPECT_EQ(e.cost, 0.0);
        }
        if (e.kind == "levelup" && levelUpAt < 0.0f)
        {
            levelUpAt = e.time;
            EXPECT_EQ(e.what, "Level_2");
            EXPECT_EQ(e.worldLevel, 2);
            EXPECT_EQ(e.gold, 0.0);
            EXPECT_EQ(e.gem, 0.0);
            EXPECT_EQ(e.floors, 0);
        }
        if (e.kind == "ad")
        {
            EXPECT_TRUE(e.free);
            ++ads;
            freeSteps += IsGemLine(e.what) || IsGoldLine(e.what) ? 1 : 0;
        }
    }
    EXPECT_TRUE(firstPortal);
    EXPECT_TRUE(firstLand);
    EXPECT_GT(levelUpAt, 60.0f);
    EXPECT_LE(levelUpAt, c.levelUpBy);
    EXPECT_EQ(ads > 0, c.ads);
    EXPECT_EQ(freeSteps > 0, c.freeSteps);
    EXPECT_EQ(r.events.back().kind, "end");
}

// Level-up times measured at this step on seeds 1-3: greedy 4m23s-4m34s, no ads 10m08s-10m12s,
// every offer 3m21s-4m10s; the bounds leave room for the seed of this test.
INSTANTIATE_TEST_SUITE_P(Policies, EconomyRunTest,
                         ::testing::Values(PolicyCase{"greedy", true, false, 330.0f},
                                           PolicyCase{"noads", false, false, 700.0f},
                                           PolicyCase{"offers", true, true, 300.0f}),
                         [](const ::testing::TestParamInfo<PolicyCase>& testCase)
                         { return std::string(testCase.param.policy); });
} // namespace
