// The first fights of a new game on the real board and the shipped tables: a hero without upgrades
// holds a level-1 portal for ten minutes of game time, while a higher portal needs upgrades.
#include "../model/ModelFixture.h"

#include "BalanceRun.h"
#include "data/RefDataMgr.h"
#include "data/RefFloor.h"
#include "data/RefUnits.h"

#include <cstdio>
#include <string>

namespace
{
class BalanceTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        FrameLoop::RemoveSteps(this);
        // The shipped tables instead of the model tests' small ones.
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

    static BalanceRun::Result Fight(int portalLevel, int heroLevels)
    {
        BalanceRun::Setup setup;
        setup.portalLevel = portalLevel;
        setup.power = setup.defence = setup.health = heroLevels;
        setup.seconds = 600.0f;
        const BalanceRun::Result r = BalanceRun::Run(setup);
        std::printf(
            "[ balance  ] level %d, hero %d/%d/%d: %d kills (%d gold), %d hero deaths (first %.1f s), "
            "kill %.2f s from contact (%.2f..%.2f), %.2f s from spawn, longest gap %.1f s\n",
            portalLevel, heroLevels, heroLevels, heroLevels, r.kills, r.goldKills, r.heroDeaths,
            static_cast<double>(r.firstDeath), static_cast<double>(r.fightMean),
            static_cast<double>(r.fightMin), static_cast<double>(r.fightMax), static_cast<double>(r.lifeMean),
            static_cast<double>(r.longestGap));
        return r;
    }
};

TEST_F(BalanceTest, AHeroWithoutUpgradesHoldsALevelOnePortalForTenMinutesAndKillsItsEnemies)
{
    const BalanceRun::Result r = Fight(1, 0);

    EXPECT_EQ(r.heroMaxHp, 10.0f);
    // Not a single fall in ten minutes, and the hero is not even scratched.
    EXPECT_EQ(r.heroDeaths, 0);
    EXPECT_EQ(r.firstDeath, -1.0f);
    EXPECT_EQ(r.heroHpAtEnd, r.heroMaxHp);
    // The portal sends one enemy at most every 3 s; the hero keeps up with it and never stalls.
    EXPECT_GT(r.kills, 120);
    EXPECT_GT(r.goldKills, 5);
    EXPECT_LT(r.longestGap, 12.0f);
    // One normal enemy (level 1), one more while a gold kill's slot is free, one gold enemy.
    EXPECT_LE(r.mostAlive, 3u);
    // A level-1 enemy (3 health) falls to the third swing: about 3 s after it touches the hero.
    ASSERT_GT(r.fights, 100);
    EXPECT_GT(r.fightMean, 2.5f);
    EXPECT_LT(r.fightMean, 4.0f);
    EXPECT_GT(r.goldEarned, 2.0 * r.kills);
}

TEST_F(BalanceTest, AHigherPortalDefeatsAHeroWithoutUpgrades)
{
    const RefFloor* level1 = RefFloor::GetRef(1);
    const RefFloor* level3 = RefFloor::GetRef(3);
    ASSERT_NE(level1, nullptr);
    ASSERT_NE(level3, nullptr);
    ASSERT_GT(level3->ATK, level1->ATK);

    const BalanceRun::Result r = Fight(3, 0);
    // A level-3 enemy outlasts the bare hero's swings and kills it within the first minute, again and
    // again; the board still goes on, only slowly.
    EXPECT_GT(r.heroDeaths, 20);
    EXPECT_GE(r.firstDeath, 0.0f);
    EXPECT_LT(r.firstDeath, 60.0f);
    EXPECT_GT(r.kills, 0);
    ASSERT_GT(r.fights, 0);
    EXPECT_GT(r.fightMean, 10.0f);
}

// Which hero holds which portal for ten minutes: from level 2 on the bare hero falls, and upgrades
// (the same level on Power, Defence and Health) are what let it hold again.
struct HoldCase
{
    int portalLevel;
    int heroLevels;
    bool holds;
};

class BalanceHoldTest : public BalanceTest, public ::testing::WithParamInterface<HoldCase>
{
};

TEST_P(BalanceHoldTest, HeroHoldsOnlyWithEnoughUpgrades)
{
    const HoldCase c = GetParam();
    const BalanceRun::Result r = Fight(c.portalLevel, c.heroLevels);
    EXPECT_EQ(r.heroDeaths == 0, c.holds) << r.heroDeaths << " deaths";
    EXPECT_GT(r.kills, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, BalanceHoldTest,
                         ::testing::Values(HoldCase{1, 0, true}, HoldCase{2, 0, false}, HoldCase{2, 2, false},
                                           HoldCase{2, 5, true}, HoldCase{3, 5, false}, HoldCase{3, 12, true},
                                           HoldCase{4, 5, false}, HoldCase{4, 20, true},
                                           HoldCase{9, 20, false}),
                         [](const ::testing::TestParamInfo<HoldCase>& testCase)
                         {
                             return "Level" + std::to_string(testCase.param.portalLevel) + "Hero" +
                                    std::to_string(testCase.param.heroLevels) +
                                    (testCase.param.holds ? "Holds" : "Falls");
                         });
} // namespace
