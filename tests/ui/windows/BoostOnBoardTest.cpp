// The speed boost, the tap speed-up and the hero's skill reaching the board in the booted game: the
// offer window, the board tap and the skill button drive the timers, and the timers drive the board.
#include "GameFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "model/ADType.h"
#include "model/HeroInfo.h"
#include "scene/Enemy.h"
#include "scene/HeroView.h"
#include "scene/HitProxy.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "ui/windows/ADWindow/ADWindow.h"
#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>

namespace
{
class BoostOnBoardTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Boot();
        // The first tile and the first portal, as the free first purchases give them.
        WorldViewMgr::Instance().ShowLandUI(nullptr);
        for (const auto& land : View().Lands())
        {
            if (!land->IsUnlock() && land->unlock->gameObject()->activeSelf())
            {
                land->btnUnlock->Press();
                break;
            }
        }
        Send::SendMsg(SendType::FloorUnlock);
        Seconds(1.2f); // the floor rises
        // The first portal level is celebrated; the window goes, so that nothing covers the board.
        if (IsOpen("NewFoodWindow"))
        {
            WindowMgr::Instance().CloseWindow<NewFoodWindow>();
            Seconds(0.3f);
        }
        // A hero that neither falls nor kills, so that the enemies stay on the board.
        HeroInfo& hero = *WorldMgr::Instance().GetCurrentWorldInfo()->heroInfo;
        hero.maxHp = hero.hp = 1.0e6f;
    }

    // The hero's swings do no harm: the enemies measured stay on the board.
    static void KeepEnemies() { WorldMgr::Instance().GetCurrentWorldInfo()->heroInfo->damage = 0.0f; }
    static WorldView& View() { return *WorldViewMgr::Instance().CurrentView(); }
    static HeroView& Hero() { return *View().heroView; }
    static FloorInfo& FirstFloor() { return *WorldMgr::Instance().GetCurrentWorldInfo()->GetFloor(1); }
    static Enemy* Walker()
    {
        for (Enemy* enemy : View().enemyList)
        {
            if (enemy->State() == EnemyState::MoveToTarget)
            {
                return enemy;
            }
        }
        return nullptr;
    }
    static bool RunUntil(const std::function<bool()>& done, float limit)
    {
        for (float t = 0.0f; t < limit; t += Step)
        {
            if (done())
            {
                return true;
            }
            FrameLoop::RunFrame(Step);
        }
        return done();
    }
    // Seconds of production the first floor counts in `seconds` of play (short of a production).
    static float ProductionIn(float seconds)
    {
        const float before = FirstFloor().curTime();
        Seconds(seconds);
        return FirstFloor().curTime() - before;
    }
    // Seconds from the next enemy's step out of its portal to its first contact with the hero.
    static float RoadTime()
    {
        Enemy* walker = nullptr;
        const bool out = RunUntil(
            [&]
            {
                for (Enemy* enemy : View().enemyList)
                {
                    walker = enemy->State() == EnemyState::MoveForward ? enemy : walker;
                }
                return walker != nullptr;
            },
            8.0f);
        EXPECT_TRUE(out) << "no enemy stepped out";
        if (!out)
        {
            return 0.0f;
        }
        const float start = Time::time();
        EXPECT_TRUE(RunUntil([&] { return walker->State() == EnemyState::Attack; }, 10.0f));
        return Time::time() - start;
    }
    // The multiplier the board's actors run at; a walking enemy's agent follows it too.
    static void ExpectBoardSpeed(Enemy& enemy, float speed)
    {
        EXPECT_FLOAT_EQ(ADTimeMgr::Instance().GetBoost(), speed);
        if (enemy.State() == EnemyState::MoveForward || enemy.State() == EnemyState::MoveToTarget)
        {
            EXPECT_FLOAT_EQ(enemy.GetParts().agent->speed, speed);
        }
        EXPECT_FLOAT_EQ(enemy.GetParts().anim->speed, speed);
        EXPECT_FLOAT_EQ(Hero().GetParts().anim->speed, speed);
        EXPECT_FLOAT_EQ(Physics::gravity.y, -9.81f * speed);
    }
    static void BuyBoost()
    {
        ADWindow* window = ADWindow::Instance();
        window->OpenADWindow(ADType::Boost);
        Seconds(0.5f);
        Tap(window, "imgBG/btnSpeed");
        Seconds(0.2f); // the advertisement's reward
    }
};
} // namespace

TEST_F(BoostOnBoardTest, AWatchedSpeedBoostHalvesTheRoadToTheHeroAndDoublesProductionUntilItRunsOut)
{
    const float slowRoad = RoadTime();
    ASSERT_GT(slowRoad, 0.5f);
    FirstFloor().SetCurTime(0.0f);
    const float slowProduction = ProductionIn(0.5f);
    ASSERT_FALSE(View().enemyList.empty());
    ExpectBoardSpeed(*View().enemyList.front(), 1.0f);

    BuyBoost();
    ASSERT_TRUE(ADTimeMgr::Instance().Boost);
    ASSERT_FALSE(View().enemyList.empty());
    ExpectBoardSpeed(*View().enemyList.front(), 2.0f);
    FirstFloor().SetCurTime(0.0f);
    const float fastProduction = ProductionIn(0.5f);
    EXPECT_NEAR(slowProduction, 0.5f, 0.01f);
    EXPECT_NEAR(fastProduction, 1.0f, 0.01f);
    // The next enemy steps out and walks at twice the pace: the same road in half the time.
    const float fastRoad = RoadTime();
    EXPECT_NEAR(fastRoad, slowRoad / 2.0f, 4.0f * Step);

    // The end of the boost slows the board down again.
    ADTimeMgr::Instance().BoostTime = 0.5f;
    Seconds(0.6f);
    EXPECT_FALSE(ADTimeMgr::Instance().Boost);
    ASSERT_FALSE(View().enemyList.empty());
    ExpectBoardSpeed(*View().enemyList.front(), 1.0f);
    FirstFloor().SetCurTime(0.0f);
    EXPECT_NEAR(ProductionIn(0.5f), 0.5f, 0.01f);
    EXPECT_NEAR(RoadTime(), slowRoad, 4.0f * Step);
}

TEST_F(BoostOnBoardTest, ATapOnTheBoardDoublesItForASecondAndFourTimesOverABoost)
{
    KeepEnemies();
    ASSERT_TRUE(RunUntil([] { return Walker() != nullptr; }, 5.0f));
    Enemy& enemy = *Walker();
    ASSERT_FALSE(IsOpen("NewFoodWindow")) << "nothing covers the board";
    // A click in the middle of the board, away from every control, as the camera reads it.
    Input::InjectMousePosition({225.0f, 458.0f});
    Frames(1);
    Input::InjectMouseButton(0, true);
    Frames(1);
    Input::InjectMouseButton(0, false);
    Frames(1);
    ASSERT_TRUE(ADTimeMgr::Instance().ClickAcc());
    ExpectBoardSpeed(enemy, 2.0f);
    Seconds(1.05f);
    EXPECT_FALSE(ADTimeMgr::Instance().ClickAcc());
    ExpectBoardSpeed(enemy, 1.0f);

    BuyBoost();
    ADTimeMgr::Instance().Click();
    ExpectBoardSpeed(enemy, 4.0f);
    Seconds(1.05f);
    ExpectBoardSpeed(enemy, 2.0f);
}

TEST_F(BoostOnBoardTest, TheSkillButtonSpinsTheHeroWithDoubleDamageForFifteenSeconds)
{
    MainWindow& main = *MainWindow::Instance();
    ASSERT_TRUE(main.Ctrl().btnSkill->gameObject()->activeInHierarchy());
    Tap(&main, "SkillBG/btnSkill");
    EXPECT_FALSE(ADTimeMgr::Instance().IsUseSkill) << "the cooldown runs: the button takes no taps";

    // The end of the cooldown enables the button; the tap starts the spin on the board.
    ADTimeMgr::Instance().curSkillTime = 0.05f;
    Seconds(0.1f);
    ASSERT_TRUE(main.Ctrl().btnSkill->enabled());
    ASSERT_NE(Hero().State(), HeroState::Skill);
    Tap(&main, "SkillBG/btnSkill");
    const float tapped = Time::time();
    ASSERT_TRUE(ADTimeMgr::Instance().IsUseSkill);
    EXPECT_EQ(Hero().State(), HeroState::Skill);
    EXPECT_TRUE(Hero().GetParts().anim->GetBool("skill"));
    EXPECT_FALSE(main.Ctrl().btnSkill->enabled());

    Transform* model = Hero().Trans->Find("Hero");
    const glm::quat facing = model->localRotation();
    Seconds(0.05f);
    EXPECT_LT(std::abs(glm::dot(facing, model->localRotation())), 0.9999f) << "the hero spins";

    // The spin hits whatever the weapon touches for twice the hero's damage.
    const float damage = WorldMgr::Instance().GetCurrentWorldInfo()->heroInfo->damage;
    ASSERT_GT(damage, 0.0f);
    Enemy* hit = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            for (Enemy* enemy : View().enemyList)
            {
                if (enemy->Hp() < enemy->MaxHp())
                {
                    hit = enemy;
                }
            }
            return hit != nullptr;
        },
        14.0f));
    EXPECT_EQ(Hero().State(), HeroState::Skill);
    EXPECT_FLOAT_EQ(hit->MaxHp() - hit->Hp(), 2.0f * damage);

    // Fifteen seconds after the tap the spin is over and the cooldown starts again from the top.
    ASSERT_TRUE(RunUntil([] { return !ADTimeMgr::Instance().IsUseSkill; }, 15.5f));
    EXPECT_NEAR(Time::time() - tapped, 15.0f, 1.5f * Step);
    EXPECT_NE(Hero().State(), HeroState::Skill);
    EXPECT_FALSE(Hero().GetParts().anim->GetBool("skill"));
    EXPECT_FLOAT_EQ(ADTimeMgr::Instance().curSkillTime, 60.0f);
    EXPECT_FALSE(main.Ctrl().btnSkill->enabled());
}

TEST_F(BoostOnBoardTest, AFallDuringTheSkillEndsItAndTheRebornHeroNoLongerSpins)
{
    MainWindow& main = *MainWindow::Instance();
    ADTimeMgr::Instance().curSkillTime = 0.05f;
    Seconds(0.1f);
    Tap(&main, "SkillBG/btnSkill");
    ASSERT_EQ(Hero().State(), HeroState::Skill);
    Seconds(1.0f);

    // A blow through the hero's body, as an enemy lands it, that no shield or health survives.
    Hero().GetParts().hitProxy->Hit(1.0e7f);
    EXPECT_EQ(Hero().State(), HeroState::Die);
    EXPECT_FALSE(ADTimeMgr::Instance().IsUseSkill);
    EXPECT_FLOAT_EQ(ADTimeMgr::Instance().curSkillTime, 60.0f);
    EXPECT_FALSE(main.Ctrl().btnSkill->enabled());

    ASSERT_TRUE(RunUntil([] { return Hero().State() != HeroState::Die; }, 4.0f));
    EXPECT_NE(Hero().State(), HeroState::Skill);
    EXPECT_FALSE(Hero().GetParts().anim->GetBool("skill"));
    Seconds(1.0f);
    EXPECT_LT(ADTimeMgr::Instance().curSkillTime, 60.0f) << "the cooldown runs again";
    EXPECT_FALSE(ADTimeMgr::Instance().CanUseSkillCheck());
}
