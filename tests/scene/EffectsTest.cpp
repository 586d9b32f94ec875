/*
 * Plays out the short effects around a fight: damage and reward texts, health bars, a flying coin
 * and the relays that pass contacts on. A test spawns actors or takes an object from a pool, moves
 * time on with Seconds, then reads the proxy's state, its parent and the pool counts. The fixture
 * is also the texts' listener, so damageHidden and earnHidden tell how many have retired. Paired
 * waits sit just short of a deadline and just past it, which catches a timer that is early as well
 * as one that is late.
 */
#include "ActorStage.h"

#include "engine/ui/Text.h"
#include "scene/BloodUI.h"
#include "scene/FxCoinProxy.h"
#include "scene/HitProxy.h"

#include <glm/geometric.hpp>

namespace
{
class EffectsTest : public ActorStage
{
};

TEST_F(EffectsTest, ADamageTextReadsMinusTheBlowFacesTheCameraAndRetiresAfterTwoSeconds)
{
    SpawnHero();
    heroView->OnHit(7.0f);
    std::vector<FxDamageProxy*> showing;
    for (FxDamageProxy* proxy : Scene::Active().FindObjectsOfType<FxDamageProxy>())
    {
        showing.push_back(proxy);
    }
    ASSERT_EQ(showing.size(), 1u);
    FxDamageProxy& text = *showing.front();
    EXPECT_EQ(text.State(), ItemState::InUse);
    EXPECT_EQ(text.txtEarn->text(), "-7");
    const glm::quat facing = CameraMgr::Instance().cam->transform()->rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // above 0.9999 leaves less than two degrees between the text and the camera.
    EXPECT_GT(std::abs(glm::dot(text.transform()->rotation(), facing)), 0.9999f);

    Seconds(1.9f);
    EXPECT_EQ(text.State(), ItemState::InUse);
    EXPECT_EQ(damageHidden, 0);
    // 1.9 s and 0.2 s make 2.1 s, just past the two seconds.
    Seconds(0.2f);
    EXPECT_EQ(text.State(), ItemState::None);
    EXPECT_EQ(damageHidden, 1);
    EXPECT_FALSE(text.gameObject()->activeSelf());
    EXPECT_EQ(text.transform()->parent(), InstantiateMgr::Instance().PoolRoot());
}

TEST_F(EffectsTest, ADamageTextTakenWhereItCannotRunItsSecondsRetiresAtOnce)
{
    GameObject* text = InstantiateMgr::Instance().GetFromObjectPool("Particle", "hpCount");
    GameObject* closed = GameObject::Create("Closed");
    closed->SetActive(false);
    // The parent is changed before SetData, so the text is already inactive in the hierarchy when
    // it gets its data.
    text->transform()->SetParent(closed->transform());
    FxDamageProxy* proxy = Util::AddMissingComponent<FxDamageProxy>(text);
    proxy->SetData(3.0f, this);
    // No frame runs after SetData, so the text must retire and tell its listener inside that call.
    // Waiting for a timer that cannot run would keep it out of the pool.
    EXPECT_EQ(proxy->State(), ItemState::None);
    EXPECT_EQ(damageHidden, 1);
    EXPECT_EQ(text->transform()->parent(), InstantiateMgr::Instance().PoolRoot());
}

TEST_F(EffectsTest, ARewardTextReadsPlusTheAmountAndGoesBackToTheInterfacePool)
{
    SpawnHero();
    // The reward is fixed at birth, from the floor.
    Floor(1).gain = 12.4;
    // The amounts show as whole numbers: 12.4 reads "+12", and the half in 2.5 goes up to "+3".
    Floor(1).gem = 2.5;
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 2.0f}, glm::vec3(0.0f));
    enemy.GetHit(enemy.Hp());
    std::vector<std::string> texts;
    for (FxEarnProxy* proxy : Scene::Active().FindObjectsOfType<FxEarnProxy>())
    {
        texts.push_back(proxy->txtEarn->text());
        EXPECT_EQ(proxy->State(), ItemState::InUse);
    }
    // The search order is not relied on. As strings "+12" sorts before "+3", because '1' comes
    // before '3'.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"+12", "+3"}));
    Seconds(2.1f);
    EXPECT_EQ(earnHidden, 2);
    EXPECT_TRUE(Scene::Active().FindObjectsOfType<FxEarnProxy>().empty());
    EXPECT_EQ(ObjectPool::Instance().ParkedCount("coinCount(Clone)"), 1);
    EXPECT_EQ(ObjectPool::Instance().ParkedCount("gemCount(Clone)"), 1);
}

TEST_F(EffectsTest, AnEnemyBarShowsOnlyWhileDamagedAndAlive)
{
    SpawnToughHero();
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 4.0f}, glm::vec3(0.0f));
    GameObject* bar = enemy.GetParts().bloodUITF->gameObject();
    EXPECT_FALSE(bar->activeSelf());
    enemy.GetHit(enemy.MaxHp() / 4.0f);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_FLOAT_EQ(enemy.GetParts().bloodUI->imgBlood->fillAmount(), 0.75f);
    EXPECT_FALSE(enemy.GetParts().bloodUI->imgShield->gameObject()->activeSelf());
    // Three quarters of the health are left, so a blow of the full maximum overshoots zero. The
    // bar must hide on death although the enemy is damaged.
    enemy.GetHit(enemy.MaxHp());
    EXPECT_FALSE(bar->activeSelf());
}

TEST_F(EffectsTest, TheHeroBarAlwaysShowsAndAnEmptyShieldFillsWithItsRecharge)
{
    HeroView& hero = SpawnHero();
    HeroInfo& heroInfo = *World().heroInfo;
    GameObject* bar = hero.GetParts().bloodUITF->gameObject();
    EXPECT_TRUE(bar->activeSelf()); // full health, no shield: still shown
    EXPECT_TRUE(hero.GetParts().bloodUI->imgShield->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hero.GetParts().bloodUI->imgBlood->fillAmount(), 1.0f);

    heroInfo.maxShield = 4.0f;
    heroInfo.shiled = 0.0f;
    heroInfo.curReTime = 0.0f;
    // With the shield at 0 the fill follows the recharge time, not the shield amount: half full
    // after 2.5 s means about 5 s for the whole.
    Seconds(2.5f);
    EXPECT_NEAR(hero.GetParts().bloodUI->imgShield->fillAmount(), 0.5f, 0.02f);
}

TEST_F(EffectsTest, ACoinReachesItsBurstPointInHalfASecondPerUnitThenFliesAtFiveUnitsASecond)
{
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* coin = ObjectPool::Instance().GetGO("Particle", "FxFly", canvas->transform(), true);
    ASSERT_NE(coin, nullptr);
    FxCoinProxy* proxy = coin->GetComponent<FxCoinProxy>();
    ASSERT_NE(proxy, nullptr);
    proxy->SetData("Coin");
    const glm::vec3 from{1.0f, 0.0f, 100.0f};
    const glm::vec3 to{-2.0f, 4.0f, 100.0f};
    proxy->Spawn(from, to, 1.0f, 0.8f);
    EXPECT_EQ(coin->transform()->localScale(), glm::vec3(0.8f));
    EXPECT_NEAR(glm::length(proxy->flyPos - from), 1.0f, 1e-4f);
    // The burst spreads in x and y and keeps the depth of the start.
    EXPECT_FLOAT_EQ(proxy->flyPos.z, from.z);
    Seconds(0.45f);
    EXPECT_FALSE(proxy->canCollect);
    EXPECT_GT(glm::length(coin->transform()->position() - from), 0.5f);
    Seconds(0.1f);
    // At its burst point it sets off at once toward the target.
    const float flight = glm::length(to - proxy->flyPos) / proxy->speed;
    // 0.55 s have passed, about 0.05 s of them in flight, so this wait stops about 0.05 s short of
    // the target and the next 0.2 s carry the coin past it. Start and target are 5 units apart and
    // the burst point is 1 from the start, so the flight is 4 to 6 units long.
    Seconds(flight - 0.1f);
    EXPECT_TRUE(coin->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(ObjectPool::Instance().ParkedCount("FxFly(Clone)"), 1);
}

TEST_F(EffectsTest, TriggerRelaysCallTheirHandlersInOrderAndOwnersRemoveExactlyTheirOwn)
{
    GameObject* go = GameObject::Create("Relay");
    TriggerProxy* relay = go->AddComponent<TriggerProxy>();
    std::vector<std::string> calls;
    int owner1 = 0;
    int owner2 = 0;
    relay->onTriggerEnter.Add(&owner1, "a", [&](Collider*) { calls.push_back("1a"); });
    relay->onTriggerEnter.Add(&owner2, "a", [&](Collider*) { calls.push_back("2a"); });
    // The same owner and name are already on the list, so this handler is not added and the first
    // one stays.
    relay->onTriggerEnter.Add(&owner1, "a", [&](Collider*) { calls.push_back("again"); });
    relay->onTriggerEnter.Add(&owner1, "b",
                              [&](Collider*)
                              {
                                  calls.push_back("1b");
                                  relay->onTriggerEnter.Remove(&owner2, "a"); // during the run
                                  relay->onTriggerEnter.Add(&owner2, "late",
                                                            [&](Collider*) { calls.push_back("late"); });
                              });
    relay->OnTriggerEnter(nullptr);
    // A handler added during a run waits for the next run, so "late" is missing here.
    EXPECT_EQ(calls, (std::vector<std::string>{"1a", "2a", "1b"}));
    calls.clear();
    // Without this removal the second run would call "1b" again and repeat the changes it makes to
    // the list.
    relay->onTriggerEnter.Remove(&owner1, "b");
    relay->OnTriggerEnter(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"1a", "late"}));
    relay->OnTriggerExit(nullptr); // an empty list does nothing
    relay->OnTriggerStay(nullptr);

    HitProxy* hit = go->AddComponent<HitProxy>();
    hit->Hit(3.0f); // no handler: nothing
    float taken = 0.0f;
    hit->SetData([&](float d) { taken += d; });
    hit->Hit(3.0f);
    EXPECT_FLOAT_EQ(taken, 3.0f);
}
} // namespace
