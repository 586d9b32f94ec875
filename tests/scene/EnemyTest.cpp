/*
 * Follows an enemy through its life: out of the portal, over to the hero, swinging at it, then
 * dying or waiting while the hero is dead. The tests spawn a hero and an enemy on floor 1, step
 * frames with RunUntil until a wanted state comes up, and then measure distance, swing times,
 * health or pay. Floor levels and income bonuses are set before the spawn, because an enemy takes
 * its health and reward from them at birth. Managers for time, money and pools are shared, so
 * gold, gems and pool counts are compared with values read before the blow.
 */
#include "ActorStage.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"

#include <glm/geometric.hpp>

namespace
{
class EnemyTest : public ActorStage
{
};

float GroundDistance(const glm::vec3& a, const glm::vec3& b)
{
    // Height is left out, so two roots at different heights can still count as touching: (3, 1, 4)
    // and (0, 0, 0) are 5 apart.
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

TEST_F(EnemyTest, WalksOutOfItsPortalToTheHeroOnItsAgentAndStopsToSwing)
{
    HeroView& hero = SpawnHero();
    const glm::vec3 start{0.0f, 0.0f, 3.0f};
    Enemy& enemy = SpawnEnemy(Floor(1), start, glm::vec3(0.0f));
    EXPECT_EQ(enemy.State(), EnemyState::MoveForward);
    ASSERT_NE(enemy.GetParts().agent, nullptr);
    EXPECT_TRUE(enemy.GetParts().anim->GetBool("isMove"));

    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::MoveToTarget; }, 2.0f));
    // The first step is half a unit straight out.
    EXPECT_NEAR(GroundDistance(enemy.GetParts().Trans->position(), start), 0.5f,
                enemy.tuning.disOffset + 0.05f);
    // The walk aims at the hero's own position, which the enemy takes as its target when the first
    // step is over.
    EXPECT_EQ(enemy.TargetPos(), hero.Trans->position());

    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::Attack; }, 6.0f));
    EXPECT_EQ(enemy.Hero(), hero.GetParts().body);
    // Contact switches the agent off, so it cannot go on pushing the enemy towards its target
    // while it swings.
    EXPECT_FALSE(enemy.GetParts().agent->enabled());
    EXPECT_FALSE(enemy.GetParts().anim->GetBool("isMove"));
    const float reached = GroundDistance(enemy.GetParts().Trans->position(), hero.Trans->position());
    EXPECT_LT(reached, 0.6f);
    // The lower bound catches an enemy that walks on into the hero before it stops, the upper one
    // an enemy that starts to swing out of touch.
    EXPECT_GT(reached, 0.3f);
    Seconds(1.0f);
    // A second of swinging must not move the enemy, neither by its agent nor by its animation.
    EXPECT_NEAR(GroundDistance(enemy.GetParts().Trans->position(), hero.Trans->position()), reached, 1e-3f);
}
} // namespace

namespace
{
// Seconds from now until the enemy's animator next enters its "Attack" state, for `count` swings.
std::vector<float> SwingTimes(Enemy& enemy, int count, float limit)
{
    std::vector<float> times;
    // The state is read before the first frame, so a swing already under way is not counted as a
    // new one.
    bool inAttack = enemy.GetParts().anim->GetCurrentAnimatorStateInfo(0).IsName("Attack");
    // The loop ends at the wanted count or at the time limit, so the list can come back short.
    // Callers check its size before they index it.
    for (float t = 0.0f; t < limit && static_cast<int>(times.size()) < count; t += ActorStage::Step)
    {
        FrameLoop::RunFrame(ActorStage::Step);
        const bool now = enemy.GetParts().anim->GetCurrentAnimatorStateInfo(0).IsName("Attack");
        if (now && !inAttack)
        {
            // t is the time before the frame just run, so one Step is added: a swing seen in the
            // first frame is stamped Step, not 0.
            times.push_back(t + ActorStage::Step);
        }
        inAttack = now;
    }
    return times;
}

struct RhythmCase
{
    // The boost doubles the enemy's speed, which halves both times below: 0.5 s becomes 0.25 s and
    // 1.5 s becomes 0.75 s.
    bool boost;
    float first;  // first swing after contact
    float period; // then one every
};

class EnemyRhythmTest : public EnemyTest, public ::testing::WithParamInterface<RhythmCase>
{
};

TEST_P(EnemyRhythmTest, SwingsHalfASecondAfterContactThenEveryPeriodOfItsTimer)
{
    const RhythmCase rhythm = GetParam();
    if (rhythm.boost)
    {
        ADTimeMgr::Instance().OnStartADTime({ADType::Boost});
    }
    SpawnToughHero();
    // A tough enemy, so that the hero does not end the count early.
    Floor(1).FloorUnlock(9);
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f));
    // The boost was started before this enemy existed. FreshBoost makes it read the current
    // multiplier.
    enemy.FreshBoost();
    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::Attack; }, 6.0f));
    // At normal speed the fourth swing comes about 0.5 + 3 * 1.5 = 5 s after contact, well inside
    // the 8 s limit.
    const std::vector<float> swings = SwingTimes(enemy, 4, 8.0f);
    ASSERT_EQ(swings.size(), 4u);
    // The timer must pass the period (strictly), so each swing lands on the frame after it.
    EXPECT_NEAR(swings[0], rhythm.first, 2.5f * Step);
    // Gaps are measured between neighbours, so a late first swing does not count against the later
    // ones.
    for (size_t i = 1; i < swings.size(); ++i)
    {
        EXPECT_NEAR(swings[i] - swings[i - 1], rhythm.period, 1.5f * Step) << "swing " << i;
    }
    EXPECT_FLOAT_EQ(enemy.GetParts().anim->speed, rhythm.boost ? 2.0f : 1.0f);
}

TEST_F(EnemyTest, TheSpeedMultiplierScalesWalkingTurningAndAnimationAndEndsWithTheBoost)
{
    SpawnToughHero();
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 3.0f}, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(enemy.GetParts().agent->speed, 1.0f);
    ADTimeMgr::Instance().OnStartADTime({ADType::Boost});
    enemy.FreshBoost();
    EXPECT_FLOAT_EQ(enemy.GetParts().agent->speed, 2.0f);
    // Turning and acceleration scale together with speed: 400 and 40 are twice the plain 200 and
    // 20. Were they left behind, a fast enemy would take wide curves and be slow to get going.
    EXPECT_FLOAT_EQ(enemy.GetParts().agent->angularSpeed, 400.0f);
    EXPECT_FLOAT_EQ(enemy.GetParts().agent->acceleration, 40.0f);
    EXPECT_FLOAT_EQ(enemy.GetParts().anim->speed, 2.0f);
    ADTimeMgr::Instance().Click(); // a tap on top: four times
    enemy.FreshBoost();
    EXPECT_FLOAT_EQ(enemy.GetParts().agent->speed, 4.0f);
    // Boost and tap multiply each other, 2 * 2 = 4, so both have to be cleared before the
    // multiplier is back at 1. The enemy takes up the change at the next FreshBoost.
    ADTimeMgr::Instance().Boost = false;
    ADTimeMgr::Instance().SetClickAcc(false);
    enemy.FreshBoost();
    EXPECT_FLOAT_EQ(enemy.GetParts().agent->speed, 1.0f);
    EXPECT_FLOAT_EQ(enemy.GetParts().anim->speed, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, EnemyRhythmTest,
                         ::testing::Values(RhythmCase{false, 0.5f, 1.5f}, RhythmCase{true, 0.25f, 0.75f}),
                         [](const ::testing::TestParamInfo<RhythmCase>& caseInfo)
                         { return std::string(caseInfo.param.boost ? "Boosted" : "Normal"); });

TEST_F(EnemyTest, EachSwingLandsOnceThroughTheBodysTriggerAndTheShieldDecidesTheBurst)
{
    SpawnHero();
    HeroInfo& heroInfo = *World().heroInfo;
    Floor(1).FloorUnlock(9); // 90 health, 9 damage a swing (the small tables)
    // A large health keeps the hero alive through all the blows counted below.
    heroInfo.maxHp = heroInfo.hp = 1000.0f;
    heroInfo.maxShield = heroInfo.shiled = 9.0f; // equal to the blow (ATK 9): the shield burst shows
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f));
    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::Attack; }, 6.0f));

    ASSERT_TRUE(RunUntil([&] { return heroInfo.shiled < 9.0f; }, 1.5f));
    // 9 - 9 leaves exactly 0, so nothing passes on to health. The equal case still counts as taken
    // by the shield.
    EXPECT_FLOAT_EQ(heroInfo.shiled, 0.0f);
    EXPECT_FLOAT_EQ(heroInfo.hp, 1000.0f);
    ASSERT_EQ(CountFx(FXType::ShieldFX), 1);
    EXPECT_EQ(fxShown.back().parent, heroView->GetParts().body);

    // Shield now below the blow (and nothing to refill it with): blood at the hero, health takes
    // the rest. One blow per swing.
    heroInfo.maxShield = 0.0f;
    // Blood is counted only where its parent is the hero's body, so blood shown on the enemy does
    // not disturb the count. The earlier total is kept because fxShown holds the records of the
    // whole test.
    const int bloodBefore = static_cast<int>(std::count_if(fxShown.begin(), fxShown.end(),
                                                           [&](const FxRecord& r) {
                                                               return r.type == FXType::BloodFX &&
                                                                      r.parent == heroView->GetParts().body;
                                                           }));
    // The wait starts just after a blow has landed, so three periods of 1.5 s hold three more. The
    // extra 0.1 s gives the third one room to land. Together they take 27 from health and leave
    // 973.
    Seconds(3 * 1.5f + 0.1f);
    const int bloodAfter = static_cast<int>(std::count_if(fxShown.begin(), fxShown.end(),
                                                          [&](const FxRecord& r) {
                                                              return r.type == FXType::BloodFX &&
                                                                     r.parent == heroView->GetParts().body;
                                                          }));
    EXPECT_EQ(bloodAfter - bloodBefore, 3);
    EXPECT_FLOAT_EQ(heroInfo.hp, 1000.0f - 3 * 9.0f);
}

TEST_F(EnemyTest, DiesAtZeroHealthPaysItsFloorAndGoesBackToItsPoolAfterTheDeathAnimation)
{
    SpawnHero();
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f));
    // The address and the game object are kept apart from the reference, because the enemy leaves
    // the list at the end while its object lives on in the pool.
    Enemy* watched = &enemy;
    GameObject* object = enemy.GetParts().go;
    const double gold = CurrencyMgr::Instance().Gold();
    const double gems = CurrencyMgr::Instance().Gem();
    const double gain = Floor(1).gain;
    const double gem = Floor(1).gem;
    // Counted after the spawn, so the return of this one object must raise it by exactly one.
    const int parked = InstantiateMgr::Instance().ParkedCount("Enemy_1");

    // A blow that brings health to exactly 0 kills.
    enemy.GetHit(enemy.Hp());
    EXPECT_EQ(enemy.State(), EnemyState::Die);
    EXPECT_TRUE(enemy.IsDie());
    EXPECT_FLOAT_EQ(enemy.Hp(), 0.0f);
    EXPECT_EQ(deaths, 1);
    // The colliders go off with the killing blow, not after the animation, so the falling body
    // makes no more contacts.
    for (Collider* col : enemy.GetParts().cols)
    {
        EXPECT_FALSE(col->enabled());
    }
    EXPECT_FALSE(enemy.GetParts().bloodUITF->gameObject()->activeSelf());
    EXPECT_FALSE(enemy.GetParts().agent->enabled());
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), gold + gain);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gem(), gems + gem);
    EXPECT_EQ(CountFx(FXType::CoinFX), 1);
    EXPECT_EQ(CountFx(FXType::GemFX), 1);
    // The gems are thrown after the coins, so the last record is theirs.
    EXPECT_EQ(fxShown.back().minCount, 4);
    EXPECT_EQ(fxShown.back().maxCount, 8);

    Seconds(0.5f);
    // Halfway through the death animation the enemy must still be listed. Removing it at the blow
    // would cut the animation off.
    EXPECT_TRUE(Listed(watched));
    EXPECT_TRUE(enemy.GetParts().anim->GetCurrentAnimatorStateInfo(0).IsName("Die"));
    ASSERT_TRUE(RunUntil([&] { return !Listed(watched); }, 1.0f));
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(object->transform()->parent(), InstantiateMgr::Instance().PoolRoot());
    EXPECT_EQ(InstantiateMgr::Instance().ParkedCount("Enemy_1"), parked + 1);
}

TEST_F(EnemyTest, AGoldEnemyIsTougherBiggerPaysDoubleThrowsMoreCoinsAndRestartsTheGoldTimer)
{
    SpawnHero();
    // Both values are set away from what the gold enemy's end leaves behind, so the reset further
    // down can be seen.
    ADTimeMgr::Instance().hasShowGold = true;
    ADTimeMgr::Instance().curGoldTime = 30.0f;
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f), EnemyType::Gold);
    Transform* model = enemy.GetParts().Trans->Find("Enemy");
    const glm::vec3 ownScale = enemy.ModelScale();
    EXPECT_FLOAT_EQ(enemy.MaxHp(), Floor(1).GetHP() * 1.5f);
    EXPECT_EQ(model->localScale(), ownScale * 1.5f);
    EXPECT_EQ(Util::GetChildControl<SkinnedMeshRenderer>(enemy.GetParts().go, "Enemy/Skin")->materialPath(),
              "Material/Gold");

    // An income upgrade bought while it walks does not change what it pays.
    const double gain = Floor(1).gain;
    // The reward was fixed at birth, so the pay must be twice the old gain, not twenty times.
    Floor(1).gain *= 10.0;
    const double gold = CurrencyMgr::Instance().Gold();
    enemy.GetHit(enemy.Hp());
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), gold + 2.0 * gain);
    EXPECT_EQ(fxShown.back().type, FXType::GemFX);
    // 12 to 24 is three times the 4 to 8 of a plain enemy.
    EXPECT_EQ(fxShown.back().minCount, 12);
    EXPECT_EQ(fxShown.back().maxCount, 24);

    Enemy* watched = &enemy;
    GameObject* object = enemy.GetParts().go;
    ASSERT_TRUE(RunUntil([&] { return !Listed(watched); }, 2.0f));
    EXPECT_FALSE(ADTimeMgr::Instance().hasShowGold);
    // The gold timer starts again from 0 and may already have run for a few frames, hence a small
    // bound and not an exact 0.
    EXPECT_LT(ADTimeMgr::Instance().curGoldTime, 0.1f);
    // The object goes back to the pool in its own size. Left enlarged, it would make the next
    // enemy that uses it 1.5 times too big.
    EXPECT_EQ(object->transform()->Find("Enemy")->localScale(), ownScale);
}

TEST_F(EnemyTest, DoubleIncomeDoublesWhatAKillPays)
{
    SpawnHero();
    ADTimeMgr::Instance().OnStartADTime({ADType::DoubleProfit});
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f), EnemyType::Gold);
    const double gold = CurrencyMgr::Instance().Gold();
    // Five points more than needed must not change the pay.
    enemy.GetHit(enemy.Hp() + 5.0f);
    // Gold enemy and double income multiply: 2 * 2 = 4 times the floor's gain.
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), gold + 4.0 * Floor(1).gain);
    EXPECT_DOUBLE_EQ(earnShown.front(), 4.0 * Floor(1).gain);
}

TEST_F(EnemyTest, TheHeroUpgradeWindowFreezesWalkingAnimationAndTheSwingTimer)
{
    SpawnToughHero();
    Floor(1).FloorUnlock(9);
    // The walker starts about 3.5 units away and the fighter 1, so one is still on its way when
    // the other already swings. That lets one test cover both states.
    Enemy& walker = SpawnEnemy(Floor(1), {2.5f, 0.0f, 2.5f}, glm::vec3(0.0f));
    Enemy& fighter = SpawnEnemy(Floor(1), {0.0f, 0.0f, 1.0f}, glm::vec3(0.0f));
    ASSERT_TRUE(RunUntil(
        [&] { return fighter.State() == EnemyState::Attack && walker.State() == EnemyState::MoveToTarget; },
        3.0f));
    Seconds(0.2f);

    // OnHeroUpgradeOpen takes no argument, so the flag has to change before the call. The same
    // call serves opening and closing.
    WorldMgr::Instance().isOnHeroUpgrade = true;
    walker.OnHeroUpgradeOpen();
    fighter.OnHeroUpgradeOpen();
    // The values are read a little after the opening, so whatever settles in the first frames is
    // not taken for movement.
    Seconds(0.1f);
    const glm::vec3 at = walker.GetParts().Trans->position();
    const float timer = fighter.CurAttackTime();
    const float clip = fighter.GetParts().anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Seconds(3.0f);
    EXPECT_LT(glm::length(walker.GetParts().Trans->position() - at), 1e-4f);
    EXPECT_FLOAT_EQ(fighter.CurAttackTime(), timer);
    EXPECT_FLOAT_EQ(fighter.GetParts().anim->GetCurrentAnimatorStateInfo(0).normalizedTime, clip);
    EXPECT_FLOAT_EQ(walker.GetParts().anim->speed, 0.0f);

    WorldMgr::Instance().isOnHeroUpgrade = false;
    walker.OnHeroUpgradeOpen();
    fighter.OnHeroUpgradeOpen();
    Seconds(0.5f);
    EXPECT_GT(glm::length(walker.GetParts().Trans->position() - at), 0.2f);
    EXPECT_NE(fighter.CurAttackTime(), timer);
}

TEST_F(EnemyTest, AtTheEndOfItsFirstStepWithTheHeroDeadItIdlesUntilTheHeroIsReborn)
{
    HeroView& hero = SpawnHero();
    // The hero is killed before the enemy exists, so the enemy finds no living hero when its first
    // step ends.
    hero.OnHit(1000.0f);
    ASSERT_EQ(GetHeroState(), HeroState::Die);
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 3.0f}, glm::vec3(0.0f));
    ASSERT_TRUE(RunUntil([&] { return enemy.State() != EnemyState::MoveForward; }, 2.0f));
    EXPECT_EQ(enemy.State(), EnemyState::Idle);
    const glm::vec3 waited = enemy.GetParts().Trans->position();
    Seconds(1.0f);
    EXPECT_EQ(enemy.State(), EnemyState::Idle);
    EXPECT_LT(glm::length(enemy.GetParts().Trans->position() - waited), 0.05f);

    // The reborn countdown (3 s) ends: the idle enemy walks to the hero.
    ASSERT_TRUE(RunUntil([&] { return GetHeroState() != HeroState::Die; }, 3.0f));
    // Read as soon as the hero is back: the rebirth itself sends the idle enemy on its way.
    EXPECT_EQ(enemy.State(), EnemyState::MoveToTarget);
    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::Attack; }, 5.0f));
}

TEST_F(EnemyTest, AFighterOutOfTouchWhenTheHeroIsRebornWalksBackToItAndFightsAgain)
{
    HeroView& hero = SpawnHero();
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f));
    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::Attack; }, 6.0f));
    ASSERT_NE(enemy.Hero(), nullptr);
    hero.OnHit(1000.0f);
    ASSERT_EQ(GetHeroState(), HeroState::Die);
    EXPECT_EQ(enemy.State(), EnemyState::Idle);
    // By the time the hero comes back the fighter stands out of its touch (busy boards show whole
    // rings of them): no contact will ever come to it.
    const glm::vec3 away = glm::normalize(enemy.GetParts().Trans->position() - hero.Trans->position());
    // 0.85 is beyond the 0.6 within which fighters stand. The enemy cannot count on a new contact
    // and has to walk, for which its agent must come back on.
    enemy.GetParts().Trans->SetPosition(hero.Trans->position() + away * 0.85f);

    ASSERT_TRUE(RunUntil([&] { return GetHeroState() != HeroState::Die; }, 3.5f));
    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::Attack; }, 4.0f));
    EXPECT_LT(GroundDistance(enemy.GetParts().Trans->position(), hero.Trans->position()), 0.6f);
    // The agent is off again, so the second contact went through the same steps as the first.
    EXPECT_FALSE(enemy.GetParts().agent->enabled());
}

TEST_F(EnemyTest, AWorldLevelUpRemovesLivingEnemiesWithoutAReward)
{
    SpawnHero();
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f));
    Enemy* watched = &enemy;
    const double gold = CurrencyMgr::Instance().Gold();
    // The enemy leaves the list inside this call, with no death, no pay and no animation to wait
    // for.
    enemy.WorldUpgrade({});
    EXPECT_FALSE(Listed(watched));
    EXPECT_EQ(deaths, 0);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), gold);
    // Its pooled object serves the next enemy without the old one's handlers.
    Enemy& next = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f));
    // One handler is the new enemy's own. A count of 2 would mean that the removed enemy's handler
    // is still on the pooled object and would be called as well.
    EXPECT_EQ(next.GetParts().triggerProxy->onTriggerEnter.Count(), 1);
    EXPECT_EQ(next.GetParts().go->GetComponent<TriggerProxy>()->onTriggerEnter.Count(), 1);
}
} // namespace
