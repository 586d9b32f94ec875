// The hero and the enemies on the real board, reached through the model's messages as in the game.
#include "BoardFixture.h"

#include "engine/anim/Animator.h"
#include "scene/CemeteryProxy.h"
#include "scene/Enemy.h"
#include "scene/HeroView.h"

#include <glm/geometric.hpp>

namespace
{
class BoardActorsTest : public BoardFixture
{
protected:
    // Leaves floor 1 with its portal in place and producing, so enemies arrive without a test
    // having to send them.
    void SetUp() override
    {
        BoardFixture::SetUp();
        UnlockNextLand();
        BuyFloor();
        Seconds(1.2f);
    }
    static HeroView& Hero() { return *View().heroView; }
    // Dying enemies stay listed until their fall is over, so they are passed over here. The answer
    // can change from frame to frame; a test that follows one enemy keeps the pointer.
    static Enemy* FirstLiving()
    {
        for (Enemy* enemy : View().enemyList)
        {
            if (!enemy->IsDie())
            {
                return enemy;
            }
        }
        return nullptr;
    }
    // Tests the condition before each frame, so one that already holds costs no game time. The
    // limit is in game seconds, and the last check covers the final frame.
    template <class F> static bool RunUntil(F done, float limit)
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
};

TEST_F(BoardActorsTest, AnEnemyFromThePortalReachesTheHeroIsKilledPaysAndGoesBackToItsPool)
{
    ASSERT_TRUE(RunUntil([] { return FirstLiving() != nullptr; }, 4.0f));
    Enemy* enemy = FirstLiving();
    // Kept apart from the enemy, because the object is what the test looks at once it is back in
    // the pool.
    GameObject* object = enemy->GetParts().go;
    EXPECT_EQ(enemy->Floor(), &Floor(1));
    ASSERT_TRUE(RunUntil([&] { return enemy->State() == EnemyState::Attack; }, 10.0f));
    EXPECT_LT(glm::length(enemy->GetParts().Trans->position() - Hero().Trans->position()), 0.7f);
    EXPECT_EQ(Hero().State(), HeroState::Attack);

    const double gold = CurrencyMgr::Instance().Gold();
    ASSERT_TRUE(RunUntil([&] { return enemy->State() == EnemyState::Die; }, 20.0f));
    // The reward is paid in the same frame the enemy turns to Die, not when its body leaves the
    // board.
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), gold + Floor(1).gain);
    ASSERT_TRUE(RunUntil([&] { return !object->activeSelf(); }, 2.0f));
    EXPECT_EQ(object->transform()->parent(), InstantiateMgr::Instance().PoolRoot());
    // The floor may have sent its next enemy while this one was falling, so both counts are right.
    EXPECT_EQ(View().EnemyCount(&Floor(1)), FirstLiving() ? 1 : 0);
}

TEST_F(BoardActorsTest, TheHeroFallsAndTheRebornMessageBringsItBackWithTheEnemiesResuming)
{
    ASSERT_TRUE(
        RunUntil([] { return FirstLiving() && FirstLiving()->State() == EnemyState::Attack; }, 12.0f));
    Enemy* enemy = FirstLiving();
    // Low enough for the enemy's next blows to bring the hero down within the 3 s allowed.
    World().heroInfo->hp = 1.0f;
    ASSERT_TRUE(RunUntil([] { return Hero().State() == HeroState::Die; }, 3.0f));
    EXPECT_EQ(enemy->State(), EnemyState::Idle);
    EXPECT_EQ(WorldViewMgr::Instance().GetHeroState(), HeroState::Die);
    EXPECT_NE(Hero().GetCemeteryProxy(), nullptr);
    EXPECT_TRUE(Hero().GetCemeteryProxy()->gameObject()->activeInHierarchy());

    // The model's countdown sends Reborn; the manager revives the hero, then the enemies.
    ASSERT_TRUE(RunUntil([] { return Hero().State() != HeroState::Die; }, 3.2f));
    EXPECT_FLOAT_EQ(World().heroInfo->hp, World().heroInfo->maxHp);
    EXPECT_EQ(Hero().GetCemeteryProxy(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return enemy->State() == EnemyState::Attack; }, 1.0f));
    // The Attack state alone would not show that blows land again, so the hero's health has to
    // drop as well.
    const float hp = World().heroInfo->hp;
    Seconds(2.0f);
    EXPECT_LT(World().heroInfo->hp, hp);
}

TEST_F(BoardActorsTest, TheSkillButtonSpinsTheHeroForFifteenSecondsThroughTheBoostTimers)
{
    // Enough health that no enemy can fell the hero, since a fall would take it out of the Skill
    // state early.
    World().heroInfo->maxHp = World().heroInfo->hp = 100000.0f;
    ADTimeMgr::Instance().curSkillTime = 0.0f;
    ADTimeMgr::Instance().UseSkill();
    EXPECT_EQ(Hero().State(), HeroState::Skill);
    EXPECT_TRUE(Hero().GetParts().anim->GetBool("skill"));
    ASSERT_TRUE(
        RunUntil([] { return FirstLiving() && FirstLiving()->Hp() < FirstLiving()->MaxHp(); }, 14.0f));
    EXPECT_EQ(Hero().State(), HeroState::Skill);
    // RunUntil stopped in the first frame that showed a loss, so this is the damage of that frame
    // and not a sum over several turns of the spin.
    EXPECT_FLOAT_EQ(FirstLiving()->MaxHp() - FirstLiving()->Hp(), 2.0f); // double damage
    ASSERT_TRUE(RunUntil([] { return Hero().State() != HeroState::Skill; }, 15.0f));
    EXPECT_FALSE(ADTimeMgr::Instance().IsUseSkill);
    EXPECT_FALSE(Hero().GetParts().anim->GetBool("skill"));
    // What follows the skill depends on whether the hero still has enemies listed at that moment.
    EXPECT_EQ(Hero().State(), Hero().EnemyList().empty() ? HeroState::Idle : HeroState::Attack);
}

TEST_F(BoardActorsTest, AHeroUpgradeShowsTheNextWeaponOnTheBoardsHero)
{
    // Sets the level directly, without a purchase, so the refresh has to be called by hand. Level
    // 5 moves the hero from the first of five weapons to the second.
    Line(UpgradeType::Power).SetLevel(5);
    WorldViewMgr::Instance().OnHeroUpgrade();
    const std::vector<Transform*>& weapons = Hero().EquipDic().at(UpgradeType::Power);
    ASSERT_EQ(weapons.size(), 5u);
    EXPECT_FALSE(weapons[0]->gameObject()->activeSelf());
    EXPECT_TRUE(weapons[1]->gameObject()->activeSelf());
    EXPECT_EQ(Hero().EquipDic().size(), 3u); // all three groups reported through the manager
}
} // namespace

// An enemy that ends at the close of its death, in its own step, leaves the list mid-walk: the
// enemies behind it must still take their step in that frame.
TEST_F(BoardActorsTest, TheEnemiesBehindOneThatEndsInItsOwnStepStillStepThatFrame)
{
    // A fallen hero would send the enemies to Idle, and this test needs one that is attacking.
    World().heroInfo->maxHp = World().heroInfo->hp = 100000.0f;
    bool seen = false;
    for (float t = 0.0f; t < 60.0f && !seen; t += Step)
    {
        // A copy, because the frame changes the list itself; the states and timers below share its
        // indices.
        const std::vector<Enemy*> before = View().enemyList;
        std::vector<EnemyState> states;
        std::vector<float> attackTimes;
        for (const Enemy* enemy : before)
        {
            states.push_back(enemy->State());
            attackTimes.push_back(enemy->CurAttackTime());
        }
        FrameLoop::RunFrame(Step);
        const std::vector<Enemy*>& after = View().enemyList;
        const auto listed = [&](const Enemy* enemy)
        { return std::find(after.begin(), after.end(), enemy) != after.end(); };
        for (size_t gone = 0; gone < before.size() && !seen; ++gone)
        {
            // Only an enemy that was already dying before the frame and is no longer listed after
            // it counts as ended.
            if (states[gone] != EnemyState::Die || listed(before[gone]))
            {
                continue;
            }
            // With a dying enemy at 0 and an attacker at 1, the removal moves the attacker to 0,
            // and a walk that went on to index 1 would pass it over. Enemies ahead of the gap had
            // their step already.
            for (size_t behind = gone + 1; behind < before.size(); ++behind)
            {
                const Enemy* enemy = before[behind];
                // The list is searched before the enemy's present state is read, so one that has
                // left the board is not looked into. Attacking both before and after the frame
                // means its attack timer must have moved.
                if (states[behind] == EnemyState::Attack && listed(enemy) &&
                    enemy->State() == EnemyState::Attack)
                {
                    seen = true;
                    EXPECT_NE(enemy->CurAttackTime(), attackTimes[behind]) << "enemy " << behind;
                }
            }
        }
    }
    EXPECT_TRUE(seen) << "no enemy ended with an attacking one behind it";
}
