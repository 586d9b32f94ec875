/*
 * Checks how the hero takes hits, comes back from death, refills the shield and gains from
 * upgrades. A test puts the hero in a state with Init, OnHit or direct field writes, then steps it
 * frame by frame. The reborn and refill timers count frame time times the speed multiplier, so
 * their tests run at 1 and at 2 with frame counts worked out from it. The hero's numbers come from
 * the upgrade lines, so a line's level must be set before Init or OnUpgrade.
 */
#include "ModelFixture.h"

namespace
{
class HeroInfoTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Borrowed from the current world, so it is taken only after the base SetUp has booted the
        // managers.
        hero = World().heroInfo.get();
        hero->Init();
    }

    // Hero frames alone, at a chosen speed multiplier.
    void HeroFrames(int count, float mul)
    {
        for (int i = 0; i < count; ++i)
        {
            // Advance sets the frame time that Update counts, so it comes first. Floors and
            // managers stand still meanwhile.
            Time::Advance(0.25f);
            hero->Update(mul);
        }
    }

    HeroInfo* hero = nullptr;
};

TEST_F(HeroInfoTest, ANewHeroHasBaseNumbers)
{
    EXPECT_EQ(hero->hp, 10.0f);
    EXPECT_EQ(hero->maxHp, 10.0f);
    EXPECT_EQ(hero->shiled, 0.0f);
    EXPECT_EQ(hero->maxShield, 0.0f);
    EXPECT_EQ(hero->damage, 1.0f);
    EXPECT_EQ(hero->GetHPProgress(), 1.0f);
    EXPECT_EQ(hero->GetShiledProgress(), 0.0f) << "no shield is an empty bar";
    EXPECT_EQ(WorldMgr::Instance().GetHeroShield(), 0.0f);
}

// The shield takes what it can and the rest comes off hp, which stops at 0. A hit of 7.5 on shield
// 3 and hp 4 leaves 4.5 for the hp, so the hero dies with 0 and not -0.5.
struct HitCase
{
    float shield;
    float hp;
    float hit;
    float shieldAfter;
    float hpAfter;
    bool dead;
};

TEST_F(HeroInfoTest, TheShieldAbsorbsFirst)
{
    const HitCase cases[] = {
        {2, 10, 3, 0, 9, false}, {2, 10, 2, 0, 10, false}, {2, 10, 1, 1, 10, false},
        {0, 10, 10, 0, 0, true}, {0, 10, 12, 0, 0, true},  {3, 4, 7.5f, 0, 0, true},
    };
    for (const HitCase& c : cases)
    {
        hero->isOnReborn = false;
        // Starts at 2 to show that a deadly hit restarts the reborn count and a survived one
        // leaves it alone.
        hero->curRebornTime = 2.0f;
        hero->shiled = c.shield;
        hero->hp = c.hp;
        hero->OnHit(c.hit);
        EXPECT_EQ(hero->shiled, c.shieldAfter) << c.hit << " on " << c.shield << "/" << c.hp;
        EXPECT_EQ(hero->hp, c.hpAfter) << c.hit << " on " << c.shield << "/" << c.hp;
        EXPECT_EQ(hero->isOnReborn, c.dead);
        EXPECT_EQ(hero->curRebornTime, c.dead ? 0.0f : 2.0f);
    }
}

TEST_F(HeroInfoTest, ADeadHeroComesBackWithFullHealthAndShieldAfterThreeBoostedSeconds)
{
    for (float mul : {1.0f, 2.0f})
    {
        SCOPED_TRACE(mul);
        Line(UpgradeType::Defence).SetLevel(2);
        hero->Init();
        hero->OnHit(50.0f);
        ASSERT_TRUE(hero->isOnReborn);
        MsgLog log{SendType::Reborn};
        // Three seconds are 12 frames at multiplier 1 and 6 at 2. Both divisions are exact, so the
        // cast drops nothing.
        const int frames = static_cast<int>(3.0f / (0.25f * mul));
        HeroFrames(frames - 1, mul);
        EXPECT_TRUE(hero->isOnReborn);
        EXPECT_EQ(hero->hp, 0.0f);
        EXPECT_FLOAT_EQ(hero->GetRebornProgress(), (frames - 1) * 0.25f * mul / 3.0f);
        HeroFrames(1, mul);
        EXPECT_FALSE(hero->isOnReborn);
        EXPECT_EQ(hero->hp, 10.0f);
        EXPECT_EQ(hero->shiled, 2.0f);
        EXPECT_EQ(log.Count(SendType::Reborn), 1);
        HeroFrames(20, mul);
        EXPECT_EQ(log.Count(SendType::Reborn), 1);
        EXPECT_EQ(hero->GetRebornProgress(), 1.0f) << "kept until the next death";
    }
}

TEST_F(HeroInfoTest, AnEmptyShieldRefillsAfterFiveBoostedSeconds)
{
    for (float mul : {1.0f, 2.0f})
    {
        SCOPED_TRACE(mul);
        Line(UpgradeType::Defence).SetLevel(3);
        hero->Init();
        // Takes exactly the 3 shield points: the refill count runs only while the shield is at 0.
        hero->OnHit(3.0f);
        ASSERT_EQ(hero->shiled, 0.0f);
        MsgLog log{SendType::RecoveryShield};
        // 20 frames at multiplier 1, 10 at 2.
        const int frames = static_cast<int>(5.0f / (0.25f * mul));
        HeroFrames(frames - 1, mul);
        EXPECT_EQ(hero->shiled, 0.0f);
        EXPECT_FLOAT_EQ(hero->GetShiledCDTime(), (frames - 1) * 0.25f * mul / 5.0f);
        HeroFrames(1, mul);
        EXPECT_EQ(hero->shiled, 3.0f);
        EXPECT_EQ(hero->curReTime, 0.0f);
        EXPECT_EQ(log.Count(SendType::RecoveryShield), 1);
    }
}

TEST_F(HeroInfoTest, APartlyUsedShieldDoesNotRefill)
{
    Line(UpgradeType::Defence).SetLevel(3);
    hero->Init();
    hero->OnHit(1.0f);
    MsgLog log{SendType::RecoveryShield};
    // Ten seconds, twice the refill time, yet the count does not even start while points are left.
    HeroFrames(40, 1.0f);
    EXPECT_EQ(hero->shiled, 2.0f);
    EXPECT_EQ(hero->curReTime, 0.0f);
    EXPECT_TRUE(log.records.empty());
}

TEST_F(HeroInfoTest, WithoutShieldTheRefillStillFiresEveryFiveSeconds)
{
    MsgLog log{SendType::RecoveryShield};
    // With a maximum of 0 the refill leaves the shield empty, so the count starts over and fires
    // at 5 s and again at 10 s.
    HeroFrames(40, 1.0f); // 10 s
    EXPECT_EQ(log.Count(SendType::RecoveryShield), 2);
    EXPECT_EQ(hero->shiled, 0.0f);
    HeroFrames(20, 2.0f); // 10 boosted s
    EXPECT_EQ(log.Count(SendType::RecoveryShield), 4);
}

TEST_F(HeroInfoTest, UpgradesActAtOnce)
{
    // Set close to the end to show that a defence upgrade restarts the refill count.
    hero->curReTime = 4.0f;
    hero->OnUpgrade(UpgradeType::Defence); // the line is still at 0: only the extra point
    EXPECT_EQ(hero->shiled, 1.0f);
    EXPECT_EQ(hero->curReTime, 0.0f);

    hero->OnHit(100.0f);
    ASSERT_TRUE(hero->isOnReborn);
    Line(UpgradeType::Health).SetLevel(1);
    // Adds the point to both numbers: the maximum goes from 10 to 11 and the dead hero's hp from 0
    // to 1. The reborn 3 s later fills hp to the new maximum.
    hero->OnUpgrade(UpgradeType::Health);
    EXPECT_EQ(hero->maxHp, 11.0f);
    EXPECT_EQ(hero->hp, 1.0f) << "a dead hero shows the point until the reborn";
    HeroFrames(12, 1.0f);
    EXPECT_EQ(hero->hp, 11.0f);

    Line(UpgradeType::Power).SetLevel(2);
    hero->OnUpgrade(UpgradeType::Power);
    EXPECT_EQ(hero->damage, 3.0f);
    // Income is not a hero line, so the damage must stay as it was.
    hero->OnUpgrade(UpgradeType::Income);
    EXPECT_EQ(hero->damage, 3.0f);
}

TEST_F(HeroInfoTest, TheWorldDrivesItsHeroAfterItsFloors)
{
    hero->OnHit(100.0f);
    // Twelve frames of the whole model step make exactly the 3 s of a reborn, with no direct call
    // to the hero.
    RunFrames(12, 0.25f);
    EXPECT_FALSE(hero->isOnReborn);
}
} // namespace
