// Enemies on the board as the world view keeps them: spawn point, per-floor capacity, the gold enemy's
// surplus, rewards, leaving a world and the hero-window freeze.
#include "BoardFixture.h"

#include "scene/CemeteryProxy.h"
#include "scene/Enemy.h"
#include "scene/HeroView.h"
#include "scene/TriggerProxy.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

class BoardEnemyTest : public BoardFixture
{
protected:
    // Floor 1 with a portal of `level` on the first tile, risen.
    void OneFloor(int level)
    {
        UnlockNextLand();
        BuyFloor();
        if (level > 1)
        {
            Floor(1).FloorUnlock(level);
            FloorViewOf(1)->FreshUpgrade();
        }
        Seconds(1.2f);
    }
    static void Spawn(EnemyType type) { Send::SendMsg(SendType::CreateProduct, {1, type}); }
    static int Living(EnemyType type)
    {
        int count = 0;
        for (const Enemy* enemy : View().enemyList)
        {
            count += enemy->Type() == type && !enemy->IsDie() ? 1 : 0;
        }
        return count;
    }
    static Enemy* First(EnemyType type)
    {
        for (Enemy* enemy : View().enemyList)
        {
            if (enemy->Type() == type && !enemy->IsDie())
            {
                return enemy;
            }
        }
        return nullptr;
    }
};

TEST_F(BoardEnemyTest, AnEnemyOfTheFloorsLevelAppearsAtItsPortalsSpawnPointFacingOut)
{
    OneFloor(3);
    FloorView* floor = FloorViewOf(1);
    ASSERT_EQ(floor->portalGO->name, "Portal_3(Clone)");
    Spawn(EnemyType::Normal);
    ASSERT_EQ(View().enemyList.size(), 1u);
    Enemy* enemy = View().enemyList.front();
    EXPECT_EQ(enemy->GetParts().go->name, "Enemy_3(Clone)");
    EXPECT_EQ(enemy->GetParts().Trans->parent(), View().enemy.Get());
    // On the spawn point, set down on the walkable ground below the tile.
    const glm::vec3 at = enemy->GetParts().Trans->position();
    const glm::vec3 spawn = floor->spawnPos->position();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(spawn.x, spawn.z)), 1e-4f);
    EXPECT_LE(at.y, spawn.y + 1e-4f);
    // Turned half round from the spawn point: it steps out of the portal's face.
    EXPECT_LT(glm::dot(enemy->GetParts().Trans->forward(), floor->spawnPos->forward()), -0.99f);
    EXPECT_EQ(View().EnemyCount(&Floor(1)), 1);
    // It walks out toward the hero.
    const float before = glm::distance(enemy->GetParts().Trans->position(), View().GetHeroPos());
    Seconds(1.5f);
    EXPECT_LT(glm::distance(enemy->GetParts().Trans->position(), View().GetHeroPos()), before - 0.3f);
}

struct CapacityCase
{
    int level;
    int capacity;
};

class CapacityTest : public BoardEnemyTest, public ::testing::WithParamInterface<CapacityCase>
{
};

TEST_P(CapacityTest, AFloorHoldsAtMostItsLevelsCountOfLivingNormalEnemies)
{
    OneFloor(GetParam().level);
    EXPECT_TRUE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1))) << "a floor never counted has room";
    // The floor's own production fills it; a timer that fires while it is full produces nothing.
    MsgLog log({SendType::CreateProduct});
    Seconds(3.0f * GetParam().capacity + 3.2f);
    EXPECT_EQ(log.Count(SendType::CreateProduct), GetParam().capacity);
    EXPECT_EQ(Living(EnemyType::Normal), GetParam().capacity);
    EXPECT_EQ(View().EnemyCount(&Floor(1)), GetParam().capacity);
    EXPECT_FALSE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1)));
}

INSTANTIATE_TEST_SUITE_P(Levels, CapacityTest,
                         ::testing::Values(CapacityCase{1, 1}, CapacityCase{2, 1}, CapacityCase{3, 2},
                                           CapacityCase{4, 2}, CapacityCase{5, 3}, CapacityCase{8, 4},
                                           CapacityCase{9, 4}),
                         [](const ::testing::TestParamInfo<CapacityCase>& caseInfo)
                         { return "Level" + std::to_string(caseInfo.param.level); });

TEST_F(BoardEnemyTest, AGoldKillLetsTheFloorSendOneMoreThanItsLimitUntilItsCountReachesZero)
{
    OneFloor(3); // two at a time
    Spawn(EnemyType::Normal);
    Spawn(EnemyType::Normal);
    ASSERT_FALSE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1)));
    Spawn(EnemyType::Gold);
    EXPECT_EQ(View().EnemyCount(&Floor(1)), 2) << "gold enemies are never counted";
    Enemy* gold = First(EnemyType::Gold);
    ASSERT_NE(gold, nullptr);
    const double goldBefore = CurrencyMgr::Instance().Gold();
    gold->GetHit(1e6f);
    EXPECT_EQ(View().EnemyCount(&Floor(1)), 1);
    // A gold enemy pays double.
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - goldBefore, Floor(1).gain * 2.0);
    ASSERT_TRUE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1)));
    Spawn(EnemyType::Normal);
    EXPECT_EQ(Living(EnemyType::Normal), 3);
    EXPECT_FALSE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1)));
    // Two deaths bring the count to 0 although one enemy still lives; then the limit is 2 again.
    First(EnemyType::Normal)->GetHit(1e6f);
    First(EnemyType::Normal)->GetHit(1e6f);
    EXPECT_EQ(Living(EnemyType::Normal), 1);
    EXPECT_EQ(View().EnemyCount(&Floor(1)), 0);
    Spawn(EnemyType::Normal);
    Spawn(EnemyType::Normal);
    EXPECT_FALSE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1)));
    EXPECT_EQ(Living(EnemyType::Normal), 3);
}

TEST_F(BoardEnemyTest, AKillDuringDoubleIncomePaysTwiceAndAGoldKillFourTimesWithPlusTexts)
{
    OneFloor(2);
    ADTimeMgr::Instance().DoubleIncome = true;
    Spawn(EnemyType::Normal);
    Spawn(EnemyType::Gold);
    const double gold0 = CurrencyMgr::Instance().Gold();
    const double gem0 = CurrencyMgr::Instance().Gem();
    First(EnemyType::Normal)->GetHit(1e6f);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold0, Floor(1).gain * 2.0);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gem() - gem0, std::nearbyint(Floor(1).gem * 2.0));
    const double gold1 = CurrencyMgr::Instance().Gold();
    First(EnemyType::Gold)->GetHit(1e6f);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold1, Floor(1).gain * 4.0);
    EXPECT_EQ(View().earnProxyList.size(), 2u) << "the two kills of one frame share a gold and a gem text";
    // The texts retire after 2 s and the dead leave the board once their fall is over (the floor
    // meanwhile sends its next enemy).
    Seconds(4.0f);
    EXPECT_TRUE(View().earnProxyList.empty());
    for (const Enemy* enemy : View().enemyList)
    {
        EXPECT_FALSE(enemy->IsDie());
    }
    EXPECT_LE(View().enemyList.size(), 1u);
}

TEST_F(BoardEnemyTest, LeavingAWorldWithEnemiesAliveReturnsThemAndAReturnStartsEveryCountAtZero)
{
    OneFloor(3);
    Spawn(EnemyType::Normal);
    Spawn(EnemyType::Normal);
    ASSERT_FALSE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1)));
    WorldMgr::Instance().ChangeWorld(2);
    WorldMgr::Instance().ChangeWorld(1);
    EXPECT_TRUE(View().enemyList.empty());
    EXPECT_EQ(View().EnemyCount(&Floor(1)), 0);
    EXPECT_TRUE(WorldViewMgr::Instance().CanGetEnemy(&Floor(1)));
    EXPECT_GE(InstantiateMgr::Instance().ParkedCount("Enemy_3"), 2);
}

TEST_F(BoardEnemyTest, TheHeroWindowHoldsTheBoardStillAndClosingItLetsItGoOn)
{
    OneFloor(1);
    Spawn(EnemyType::Normal);
    Seconds(0.3f);
    Enemy* enemy = View().enemyList.front();
    Send::SendMsg(SendType::OnHeroUpgradeOpen, {true});
    Seconds(0.2f);
    const glm::vec3 held = enemy->GetParts().Trans->position();
    const float timer = Floor(1).curTime();
    Seconds(1.0f);
    EXPECT_LT(glm::distance(enemy->GetParts().Trans->position(), held), 1e-3f);
    EXPECT_FLOAT_EQ(Floor(1).curTime(), timer);
    Send::SendMsg(SendType::OnHeroUpgradeOpen, {false});
    Seconds(1.0f);
    EXPECT_GT(glm::distance(enemy->GetParts().Trans->position(), held), 0.2f);
    EXPECT_GT(Floor(1).curTime(), timer);
}

TEST_F(BoardEnemyTest, AWorldWithoutAnUnlockedFloorLeavesItsHeroStandingStill)
{
    ASSERT_NE(View().heroView, nullptr);
    EXPECT_EQ(View().heroView->go->name, "Hero(Clone)");
    EXPECT_EQ(View().heroView->Trans->parent(), View().hero.Get());
    // Its three equipment groups reached it through the manager when its copy woke up.
    EXPECT_EQ(View().heroView->EquipDic().size(), 3u);
    const glm::vec3 at = View().GetHeroPos();
    Seconds(2.0f);
    EXPECT_EQ(View().GetHeroPos(), at);
    EXPECT_TRUE(View().enemyList.empty());
}

TEST_F(BoardEnemyTest, AWorldLevelUpWithEnemiesAliveAndAMergeInFlightReturnsThemAll)
{
    for (int i = 0; i < 3; ++i)
    {
        UnlockNextLand();
        BuyFloor();
    }
    Seconds(1.2f);
    Spawn(EnemyType::Normal);
    Send::SendMsg(SendType::CreateProduct, {2, EnemyType::Gold});
    ASSERT_EQ(View().enemyList.size(), 2u);
    ASSERT_TRUE(WorldMgr::Instance().CanMerge());
    WorldMgr::Instance().Merge();
    Seconds(0.1f);
    UpgradeMgr::Instance().WorldUpgrade();
    EXPECT_TRUE(View().enemyList.empty());
    EXPECT_TRUE(View().floorDic.empty());
    // The flights land on a board that is gone without touching it.
    Seconds(1.0f);
    EXPECT_TRUE(BezierMgr::Instance().ListUse().empty());
    EXPECT_GE(InstantiateMgr::Instance().ParkedCount("Enemy_1"), 1);
    EXPECT_GE(InstantiateMgr::Instance().ParkedCount("Portal_1"), 3);
    EXPECT_EQ(View().itemGO->name, "World_2(Clone)");
}

TEST_F(BoardEnemyTest, TheHerosGraveIsACopyMadeReadyWithTheBoardNotOneMadeWhenHeFalls)
{
    OneFloor(1);
    const int ready = InstantiateMgr::Instance().ParkedCount("Cemetery");
    ASSERT_GE(ready, 2) << "the grave and a spare are parked before anyone fights";
    View().heroView->FreshState(HeroState::Die);
    EXPECT_EQ(InstantiateMgr::Instance().ParkedCount("Cemetery"), ready - 1)
        << "the fall takes a parked grave and copies no template";
    ASSERT_NE(View().heroView->GetCemeteryProxy(), nullptr);
    EXPECT_TRUE(View().heroView->GetCemeteryProxy()->gameObject()->activeSelf());
}

TEST_F(BoardEnemyTest, TheMessagesNoPartSendsStillWork)
{
    UnlockNextLand();
    UnlockNextLand();
    BuyFloor();
    BuyFloor();
    Seconds(1.2f);
    // OnFloorUpgrade: the raised level's portal pops in.
    Floor(1).FloorUnlock(2);
    Send::SendMsg(SendType::OnFloorUpgrade, {1});
    EXPECT_EQ(FloorViewOf(1)->portalGO->name, "Portal_2(Clone)");
    EXPECT_LT(FloorViewOf(1)->portalGO->transform()->localScale().x, 1.0f);
    // GetEnemy: a normal enemy of that floor.
    FloorInfo* floor2 = &Floor(2);
    Send::SendMsg(SendType::GetEnemy, {floor2});
    ASSERT_EQ(View().enemyList.size(), 1u);
    EXPECT_EQ(View().enemyList.front()->Floor(), floor2);
    EXPECT_EQ(View().EnemyCount(floor2), 1);
    // FreshMerge: the two views swap tiles, the second one is emptied.
    LandView* land1 = FloorViewOf(1)->landView;
    LandView* land2 = FloorViewOf(2)->landView;
    Send::SendMsg(SendType::FreshMerge, {1, 2});
    EXPECT_EQ(FloorViewOf(1)->landView, land2);
    EXPECT_EQ(FloorViewOf(2)->landView, land1);
    EXPECT_FALSE(FloorViewOf(2)->go->activeSelf());
    EXPECT_FALSE(FloorViewOf(2)->portalGO);
}

TEST_F(BoardEnemyTest, AnObjectServedAgainKeepsItsWrapperAndStartsItsNextLifeAsANewEnemy)
{
    OneFloor(1);
    Spawn(EnemyType::Normal);
    Enemy* first = First(EnemyType::Normal);
    ASSERT_NE(first, nullptr);
    GameObject* object = first->Object();
    // A life that ends part-way through: struck, walking, then killed and handed back.
    first->GetHit(first->MaxHp() * 0.4f);
    Seconds(0.5f);
    first->GetHit(first->Hp());
    // The pool hands its copies out oldest first: the object comes back within a few lives.
    Enemy* again = nullptr;
    for (int step = 0; step < 300 && !again; ++step)
    {
        Seconds(0.1f);
        for (Enemy* enemy : View().enemyList)
        {
            if (enemy->Object() == object && !enemy->IsDie())
            {
                again = enemy;
            }
            else if (!enemy->IsDie())
            {
                enemy->GetHit(enemy->Hp());
            }
        }
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, first) << "the wrapper kept with its object serves it again";
    EXPECT_FLOAT_EQ(again->Hp(), again->MaxHp());
    EXPECT_FALSE(again->IsDie());
    EXPECT_EQ(again->State(), EnemyState::MoveForward);
    EXPECT_FALSE(again->GetParts().bloodUITF->gameObject()->activeSelf());
    // Its relays answer once, for this life.
    EXPECT_EQ(object->GetComponent<TriggerProxy>()->onTriggerEnter.Count(), 1);
    EXPECT_EQ(again->GetParts().triggerProxy->onTriggerEnter.Count(), 1);
    const int64_t before = View().KillCount();
    again->GetHit(again->Hp());
    EXPECT_EQ(View().KillCount(), before + 1);
    EXPECT_EQ(again->State(), EnemyState::Die);
}

// A kill's rewards (gold, gems, the world's earning totals) reach the save file in one commit, and
// are all there when the game comes back.
TEST_F(BoardEnemyTest, AKillsRewardsAreSavedInOneCommitThatARestartReadsBack)
{
    OneFloor(2);
    Spawn(EnemyType::Normal);
    const double gold0 = CurrencyMgr::Instance().Gold();
    const double gem0 = CurrencyMgr::Instance().Gem();
    std::vector<std::string> statements;
    PrefStore::Default().SetStatementHook(
        [&](std::string_view kind)
        {
            statements.emplace_back(kind);
            return 0;
        });
    First(EnemyType::Normal)->GetHit(1e6f);
    PrefStore::Default().SetStatementHook({});
    const double gold = CurrencyMgr::Instance().Gold();
    const double gem = CurrencyMgr::Instance().Gem();
    ASSERT_GT(gold, gold0);
    ASSERT_GT(gem, gem0);

    ASSERT_GE(statements.size(), 4u) << "begin, the rewards' writes, commit";
    EXPECT_EQ(statements.front(), "begin");
    EXPECT_EQ(statements.back(), "commit");
    EXPECT_EQ(std::count(statements.begin(), statements.end(), "commit"), 1);
    EXPECT_EQ(std::count(statements.begin(), statements.end(), "begin"), 1);

    RestartAll();
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), gold);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gem(), gem);
}
