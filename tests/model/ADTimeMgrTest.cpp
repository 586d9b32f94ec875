/*
 * Checks the timed bonuses and the clocks that drive the skill, the gold enemy and the flying
 * reward. Tests start bonuses through messages or direct calls, advance simulated frames in
 * quarter seconds, then read the manager's state and the messages it sent. Most stop one step
 * short of a deadline and then take that step, which pins the exact moment of a change. The skill,
 * gold and reward clocks move only with a floor unlocked, so their tests call SetFloors first.
 * Cases that share a test call Clear and Init in between, because the manager is a single shared
 * instance.
 */
#include "ModelFixture.h"

#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "model/ADTimeMgr.h"
#include "model/EnemyType.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/MainWindow/MainWindow.h"

#include <glm/vec3.hpp>

#include <cmath>

namespace
{
// The model as the frame driver runs it (the world, then the timers), on an empty save.
class ADTimeMgrTest : public ModelFixture
{
protected:
    static ADTimeMgr& Ad() { return ADTimeMgr::Instance(); }
    // Whole seconds at a step that adds up exactly in floats.
    static void Seconds(float seconds) { RunFrames(static_cast<int>(seconds * 4.0f + 0.5f), 0.25f); }
    // Goes through the message, not a method of the manager, so these tests also cover its
    // registration for it.
    static void Start(ADType type) { Send::SendMsg(SendType::OnStartADTime, {type}); }

    // The cast throws if the first argument is not a bool, so a message with a changed payload
    // fails the test.
    static bool Bool(const MsgLog::Record& record) { return std::any_cast<bool>(record.args.at(0)); }
};
} // namespace

TEST_F(ADTimeMgrTest, SpeedMultiplierAndGravityFollowBoostAndTap)
{
    struct Case
    {
        bool boost;
        bool tap;
        float multiplier;
    };
    // The two effects multiply: 2 for the boost times 2 for the tap gives 4.
    for (const Case& c : std::vector<Case>{
             {false, false, 1.0f}, {true, false, 2.0f}, {false, true, 2.0f}, {true, true, 4.0f}})
    {
        SCOPED_TRACE(std::to_string(c.boost) + " " + std::to_string(c.tap));
        Ad().Clear();
        LocalSave::DeleteAll(); // a fresh start: no saved boost resumes
        // Must come after the save is wiped, since Init is where a saved boost would be picked up
        // again.
        Ad().Init();
        if (c.boost)
        {
            Start(ADType::Boost);
        }
        if (c.tap)
        {
            Ad().Click();
        }
        EXPECT_FLOAT_EQ(Ad().GetBoost(), c.multiplier);
        // Gravity is scaled by the same factor, for example -9.81 * 4 = -39.24 with both effects
        // on.
        EXPECT_EQ(Physics::gravity, glm::vec3(0.0f, -9.81f * c.multiplier, 0.0f));
    }
}

TEST_F(ADTimeMgrTest, BoostAndTapGiveFourThenTwoASecondAfterTheTap)
{
    Start(ADType::Boost);
    Ad().Click();
    EXPECT_FLOAT_EQ(Ad().GetBoost(), 4.0f);
    EXPECT_FLOAT_EQ(Physics::gravity.y, -39.24f);
    // Three steps of 0.25 s leave the tap one step to run; the next one ends it, and the boost
    // alone remains.
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(Ad().GetBoost(), 4.0f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Ad().GetBoost(), 2.0f);
    EXPECT_FLOAT_EQ(Physics::gravity.y, -19.62f);
}

TEST_F(ADTimeMgrTest, EveryTapRestartsTheSecond)
{
    Ad().Click();
    Seconds(0.75f);
    Ad().Click();
    Seconds(0.75f);
    // It is now 1.5 s since the first tap, which alone would have ended at 1.0 s. The second tap,
    // at 0.75 s, holds until 1.75 s.
    EXPECT_TRUE(Ad().ClickAcc());
    EXPECT_FLOAT_EQ(Ad().GetBoost(), 2.0f);
    Seconds(0.25f);
    EXPECT_FALSE(Ad().ClickAcc());
    EXPECT_FLOAT_EQ(Ad().GetBoost(), 1.0f);
    EXPECT_FLOAT_EQ(Physics::gravity.y, -9.81f);
}

TEST_F(ADTimeMgrTest, BoostRunsFiveMinutesAndRestartsWhenBoughtAgain)
{
    MsgLog msgs({SendType::BoostOpen});
    Start(ADType::Boost);
    ASSERT_EQ(msgs.records.size(), 1U);
    EXPECT_TRUE(Bool(msgs.records[0]));
    Seconds(100.0f);
    EXPECT_EQ(Ad().GetTime(ADType::Boost), 200);
    Start(ADType::Boost);
    // Buying again sets the clock back to 300. It does not add to the 200 left, which would give
    // 500.
    EXPECT_EQ(Ad().GetTime(ADType::Boost), 300);
    Seconds(299.75f);
    EXPECT_TRUE(Ad().Boost);
    // A quarter of a second is left, but GetTime reports whole seconds rounded down, so the
    // display can reach 0 while the boost still runs.
    EXPECT_EQ(Ad().GetTime(ADType::Boost), 0);
    Seconds(0.25f);
    EXPECT_FALSE(Ad().Boost);
    EXPECT_FLOAT_EQ(Ad().GetBoost(), 1.0f);
    // One message for each of the two purchases and one for the end.
    ASSERT_EQ(msgs.records.size(), 3U);
    EXPECT_FALSE(Bool(msgs.records[2]));
    Seconds(10.0f);
    EXPECT_EQ(msgs.records.size(), 3U) << "the end is announced once";
}

TEST_F(ADTimeMgrTest, DoubleIncomeRestartsOrExtends)
{
    struct Case
    {
        // The first entry is the ADType; an optional second one gives the seconds to add.
        std::vector<std::any> second; // the message bought at 120 s left
        int expected;
    };
    // Without seconds the period restarts at 300. With 60 they are added to what is left: 120 + 60
    // = 180.
    const std::vector<Case> cases = {
        {{ADType::DoubleProfit}, 300},
        {{ADType::DoubleProfit, 60.0f}, 180},
    };
    for (const Case& c : cases)
    {
        // Time left over from the previous case would shift the 120 s that both cases start from.
        Ad().Clear();
        Ad().Init();
        Start(ADType::DoubleProfit);
        EXPECT_FLOAT_EQ(Ad().GetProfit(), 2.0f);
        Seconds(180.0f);
        EXPECT_EQ(Ad().GetTime(ADType::DoubleProfit), 120);
        Send::SendMsg(SendType::OnStartADTime, c.second);
        EXPECT_EQ(Ad().GetTime(ADType::DoubleProfit), c.expected);
    }
}

TEST_F(ADTimeMgrTest, DoubleIncomeAnnouncesStartAndEndInOrder)
{
    MsgLog msgs({SendType::DoubleIncomeOpen, SendType::HideIncome});
    Start(ADType::DoubleProfit);
    Seconds(300.0f);
    EXPECT_FALSE(Ad().DoubleIncome);
    EXPECT_FLOAT_EQ(Ad().GetProfit(), 1.0f);
    EXPECT_EQ(Ad().GetTime(ADType::DoubleProfit), 0);
    // The end mirrors the start: HideIncome comes first when the bonus opens and last when it
    // closes, so a listener sees the pairs nested.
    ASSERT_EQ(msgs.Types(), (std::vector<SendType>{SendType::HideIncome, SendType::DoubleIncomeOpen,
                                                   SendType::DoubleIncomeOpen, SendType::HideIncome}));
    EXPECT_TRUE(Bool(msgs.records[0]));
    EXPECT_TRUE(Bool(msgs.records[1]));
    EXPECT_FALSE(Bool(msgs.records[2]));
    EXPECT_FALSE(Bool(msgs.records[3]));
}

TEST_F(ADTimeMgrTest, RewardsPaidByWindowsStartNoTimer)
{
    // These types are accepted without an error but must leave both timed bonuses off.
    for (ADType type : {ADType::FreeCash, ADType::Offline, ADType::ADUnlock})
    {
        Start(type);
    }
    EXPECT_FALSE(Ad().Boost);
    EXPECT_FALSE(Ad().DoubleIncome);
    EXPECT_EQ(Ad().GetTime(ADType::FreeCash), 0);
    LogCapture log;
    // The text names a real type, but only an ADType value counts. Anything else is logged and
    // starts nothing.
    Send::SendMsg(SendType::OnStartADTime, {std::string("Boost")});
    EXPECT_FALSE(Ad().Boost);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ADTimeMgr: OnStartADTime without an ADType"));
}

TEST_F(ADTimeMgrTest, TheHeroWindowHoldsEveryTimer)
{
    // Without an unlocked floor the skill, gold and reward clocks would not move anyway, and the
    // comparisons below would prove nothing.
    SetFloors({1});
    Start(ADType::Boost);
    Start(ADType::DoubleProfit);
    Ad().Click();
    Seconds(1.0f);
    const float skill = Ad().curSkillTime;
    const float gold = Ad().curGoldTime;
    const float fly = Ad().curShowFlyTime;
    // The first tap has just run out after its second, so a new one is needed to see whether the
    // window holds it.
    Ad().Click();
    Send::SendMsg(SendType::OnHeroUpgradeOpen, {true});
    Seconds(20.0f);
    // Only the one second before the window opened has been used up: 300 - 1, although 20 more
    // have gone by.
    EXPECT_EQ(Ad().GetTime(ADType::Boost), 299);
    EXPECT_EQ(Ad().GetTime(ADType::DoubleProfit), 299);
    EXPECT_TRUE(Ad().ClickAcc());
    EXPECT_FLOAT_EQ(Ad().curSkillTime, skill);
    EXPECT_FLOAT_EQ(Ad().curGoldTime, gold);
    EXPECT_FLOAT_EQ(Ad().curShowFlyTime, fly);
    Send::SendMsg(SendType::OnHeroUpgradeOpen, {false});
    Seconds(1.0f);
    EXPECT_EQ(Ad().GetTime(ADType::Boost), 298);
    // The tap had its whole second left when the window opened, and it runs out now that time
    // moves again.
    EXPECT_FALSE(Ad().ClickAcc());
}

TEST_F(ADTimeMgrTest, SkillCoolsDownForAMinuteThenRunsFifteenSeconds)
{
    SetFloors({1});
    // The main window made hidden from its template, its skill button switched off as a closed
    // cooldown leaves it.
    WindowMgr::Instance().Clear();
    MainWindow* window = MainWindow::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Ctrl().btnSkill, nullptr);
    window->Ctrl().btnSkill->SetEnabled(false);
    MsgLog msgs({SendType::FreshSkill});

    EXPECT_TRUE(Ad().CanUseSkillCheck()) << "at the very start of the cooldown";
    // The share of the current phase that is still left: 60 of 60 here, and 30 of 60 after the
    // next wait.
    EXPECT_FLOAT_EQ(Ad().GetSkillTime(), 1.0f);
    Seconds(30.0f);
    EXPECT_FALSE(Ad().CanUseSkillCheck());
    EXPECT_FLOAT_EQ(Ad().GetSkillTime(), 0.5f);
    EXPECT_FALSE(window->Ctrl().btnSkill->enabled());
    Seconds(30.0f); // lands exactly on 0
    EXPECT_TRUE(Ad().IsSkillReady);
    EXPECT_TRUE(window->Ctrl().btnSkill->enabled());
    // The message marks the moment the skill becomes ready. The wait below shows that it is not
    // repeated on each frame.
    EXPECT_EQ(msgs.Count(SendType::FreshSkill), 1);
    Seconds(10.0f);
    EXPECT_FLOAT_EQ(Ad().curSkillTime, 0.0f) << "a ready skill waits";
    EXPECT_EQ(msgs.Count(SendType::FreshSkill), 1);

    Ad().UseSkill();
    EXPECT_TRUE(Ad().IsUseSkill);
    EXPECT_FALSE(Ad().IsSkillReady);
    Seconds(7.5f);
    // While the skill is in use the share is taken of its 15 s, not of the 60 s cooldown: 7.5 /
    // 15.
    EXPECT_FLOAT_EQ(Ad().GetSkillTime(), 0.5f);
    Seconds(7.5f);
    EXPECT_FALSE(Ad().IsUseSkill);
    EXPECT_FLOAT_EQ(Ad().curSkillTime, 60.0f);
    EXPECT_EQ(msgs.Count(SendType::FreshSkill), 2);
    // A full cooldown counts as usable again, as at the start of the test; the first step off 60
    // ends that.
    EXPECT_TRUE(Ad().CanUseSkillCheck());
    Seconds(0.25f);
    EXPECT_FALSE(Ad().CanUseSkillCheck()) << "once counting down, only the ready event enables it";
}

TEST_F(ADTimeMgrTest, SkillReadyWithoutAMainWindowStillCompletes)
{
    SetFloors({1});
    // A main window that cannot be made (its template is refused) leaves the cooldown alone.
    WindowMgr::Instance().Clear();
    WindowMgr::Instance().allList["MainWindow"] = nullptr;
    ASSERT_EQ(MainWindow::Instance(), nullptr);
    // The cooldown ends inside this wait, with no window whose button could be enabled.
    Seconds(60.0f);
    EXPECT_TRUE(Ad().IsSkillReady);
}

TEST_F(ADTimeMgrTest, SkillCooldownEndsAtAStepThatOvershootsZero)
{
    SetFloors({1});
    RunFrames(181, 1.0f / 3.0f); // 60.33 s in steps that never land on 0 exactly
    EXPECT_TRUE(Ad().IsSkillReady);
    // The last step goes past the end, and the time must stop at 0 rather than stay below it.
    EXPECT_FLOAT_EQ(Ad().curSkillTime, 0.0f);
}

TEST_F(ADTimeMgrTest, HeroDeathAndWorldLevelUpRestartTheCooldown)
{
    SetFloors({1});
    MsgLog msgs({SendType::FreshSkill});
    Seconds(60.0f);
    Ad().UseSkill();
    // Five of the 15 s are used, so the reset interrupts a skill that is still running.
    Seconds(5.0f);
    msgs.Reset();
    Ad().ResetSkill();
    EXPECT_FALSE(Ad().IsUseSkill);
    EXPECT_FLOAT_EQ(Ad().curSkillTime, 60.0f);
    EXPECT_EQ(msgs.Count(SendType::FreshSkill), 0) << "a death restarts silently";

    Seconds(60.0f);
    ASSERT_TRUE(Ad().IsSkillReady);
    msgs.Reset();
    // Gives the same state as the reset above, but this time from a ready skill and with one
    // announcement.
    Ad().OnWorldUpgrade();
    EXPECT_FALSE(Ad().IsSkillReady);
    EXPECT_FALSE(Ad().IsUseSkill);
    EXPECT_FLOAT_EQ(Ad().curSkillTime, 60.0f);
    EXPECT_EQ(msgs.Count(SendType::FreshSkill), 1);
}

TEST_F(ADTimeMgrTest, WithoutAnUnlockedFloorSkillAndGoldEnemyStandStill)
{
    ASSERT_EQ(WorldMgr::Instance().GetFloorUnlockNum(), 0);
    // Longer than any of the three periods (60, 30 and 60 s), so a clock that did run would show
    // it.
    Seconds(90.0f);
    EXPECT_FLOAT_EQ(Ad().curSkillTime, 60.0f);
    EXPECT_FLOAT_EQ(Ad().curGoldTime, 0.0f);
    EXPECT_FLOAT_EQ(Ad().curShowFlyTime, 0.0f) << "no floor, no income";
}

TEST_F(ADTimeMgrTest, FlyingRewardComesEveryMinuteOfIncomeOnceTheLastOneLeft)
{
    SetFloors({1});
    // The reward clock runs on income, so a floor that earned nothing would make the waits below
    // meaningless.
    ASSERT_GT(WorldMgr::Instance().FactorysPerSecondIncome(), 0.0);
    MsgLog msgs({SendType::ShowFlyReward});
    Seconds(59.75f);
    EXPECT_EQ(msgs.records.size(), 0U);
    Seconds(0.25f);
    EXPECT_EQ(msgs.records.size(), 1U);
    EXPECT_TRUE(Ad().IsShowFly());
    Seconds(120.0f);
    EXPECT_EQ(msgs.records.size(), 1U) << "the timer waits while the reward is out";
    // Only this message frees the clock, and it then counts a whole new minute from zero: nothing
    // after 59.75 s, the reward one step later.
    Send::SendMsg(SendType::HideFlyReward);
    EXPECT_FALSE(Ad().IsShowFly());
    Seconds(59.75f);
    EXPECT_EQ(msgs.records.size(), 1U);
    Seconds(0.25f);
    EXPECT_EQ(msgs.records.size(), 2U);
}

TEST_F(ADTimeMgrTest, GoldEnemyEveryThirtySecondsAndOneAtATime)
{
    // Over many seeds the single floor's draw both succeeds and fails; each outcome has its own rule.
    bool sawSpawn = false;
    bool sawRetry = false;
    // Stops as soon as both outcomes have been seen; 40 seeds is the upper limit.
    for (uint64_t seed = 1; seed <= 40 && !(sawSpawn && sawRetry); ++seed)
    {
        SCOPED_TRACE(seed);
        Ad().Clear();
        Ad().Init();
        SetFloors({1});
        // Seeded after the setup, so that draws made there do not shift the sequence under test.
        Random::InitState(seed);
        MsgLog msgs({SendType::CreateProduct});
        // Counts only the gold ones, because other enemies may be announced through the same
        // message. The type is its second argument.
        auto goldCount = [&msgs]
        {
            int count = 0;
            for (const MsgLog::Record& record : msgs.records)
            {
                count += std::any_cast<EnemyType>(record.args.at(1)) == EnemyType::Gold ? 1 : 0;
            }
            return count;
        };
        Seconds(29.75f);
        EXPECT_EQ(goldCount(), 0);
        Seconds(0.25f);
        if (goldCount() == 1)
        {
            sawSpawn = true;
            EXPECT_TRUE(Ad().hasShowGold);
            // Three more periods pass, and none of them may bring a second one.
            Seconds(90.0f);
            EXPECT_EQ(goldCount(), 1) << "no second gold enemy while the first lives";
            // The death is what frees the slot, and it also restarts the clock from zero.
            Ad().OnGoldDie();
            EXPECT_FLOAT_EQ(Ad().curGoldTime, 0.0f);
            EXPECT_FALSE(Ad().hasShowGold);
        }
        else
        {
            sawRetry = true;
            EXPECT_FALSE(Ad().hasShowGold);
            // A failed draw uses up the period too: the clock starts over instead of trying again
            // on the next frame.
            EXPECT_FLOAT_EQ(Ad().curGoldTime, 0.0f);
            Seconds(29.75f);
            EXPECT_FALSE(Ad().hasShowGold) << "the next attempt is a whole period later";
            EXPECT_FLOAT_EQ(Ad().curGoldTime, 29.75f);
        }
        Floor(1).MergeReset(false);
    }
    // If either outcome never came up, its branch above checked nothing, so the test must fail.
    EXPECT_TRUE(sawSpawn);
    EXPECT_TRUE(sawRetry);
}

TEST_F(ADTimeMgrTest, UnreadableExtraSecondsGiveTheFullPeriod)
{
    // A string is not parsed even if it holds digits. NaN does have the right type, but adding it
    // would leave a time that never compares as finished.
    for (const std::any& seconds : {std::any(std::string("60")), std::any(std::nanf(""))})
    {
        Ad().Clear();
        Ad().Init();
        LogCapture log;
        Send::SendMsg(SendType::OnStartADTime, {ADType::DoubleProfit, seconds});
        EXPECT_EQ(Ad().GetTime(ADType::DoubleProfit), 300);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "ADTimeMgr: OnStartADTime seconds are not a number"));
        // Shows that the fallback is an ordinary period that also comes to an end.
        Seconds(300.0f);
        EXPECT_FALSE(Ad().DoubleIncome);
    }
}
