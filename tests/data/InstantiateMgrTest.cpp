/*
 * Runs the shared object pool against two small templates written to a temporary asset folder. A
 * request hands out a copy that is still inactive and under the pool root; the caller detaches and
 * activates it, and RecoveryObject parks it again at the back of the list for its template. The
 * tests follow that cycle through ParkedCount and by reading the lists in ObjectPoolDic directly.
 * They also cover warming a list ahead of time, copies destroyed while parked, and what a scene
 * load leaves behind.
 */
#include "data/InstantiateMgr.h"

#include "TempAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <set>

namespace
{
class InstantiateMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pool is one instance shared by the tests, so copies parked by an earlier one could
        // still be counted. A full clear destroys them together with the pool root, and Init then
        // runs on an empty scene.
        Scene::Active().Clear();
        assets.Write("Prefab/Enemy/Enemy_1.json",
                     R"({"name": "Enemy_1", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
                         "children": [{"name": "Skin"}]})");
        // The position is away from the origin so that GetObject can be seen to override it: a
        // copy expected at (0, 0, 0) would prove nothing if the template stood there too.
        assets.Write("Prefab/World/World_1.json",
                     R"({"name": "World_1", "transform": {"position": [4, 0, 4]}})");
        pool.Init();
    }
    void TearDown() override { Scene::Active().Clear(); }

    static bool ParkedUnderPool(GameObject* go)
    {
        // The null test comes first, so a failed request makes this false instead of crashing. It
        // reads activeSelf, the object's own flag, so an inactive parent alone would not satisfy
        // it.
        return go && !go->activeSelf() && go->transform()->parent() == InstantiateMgr::Instance().PoolRoot();
    }

    // Built with the fixture, so the folder is there before SetUp writes to it, and it goes only
    // after TearDown has emptied the scene.
    TempAssets assets{"instantiate"};
    InstantiateMgr& pool = InstantiateMgr::Instance();
};
} // namespace

TEST_F(InstantiateMgrTest, FirstRequestMakesOneParkedCopyAndKeepsNoSpare)
{
    GameObject* enemy = pool.GetFromObjectPool("Enemy", "Enemy_1");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->name, "Enemy_1(Clone)");
    EXPECT_TRUE(ParkedUnderPool(enemy)) << "handed out inactive, still under the pool root";
    EXPECT_EQ(pool.PoolRoot()->gameObject()->name, "ObjectPool");
    EXPECT_NE(enemy->transform()->Find("Skin"), nullptr);
    // Nothing was parked, so the request made one copy and gave it away: 0 + 1 - 1 = 0.
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 0);
    // The list stays in the map even while it is empty. A hand-back for a name without a list is
    // ignored, so this entry is what lets the copy return later.
    EXPECT_EQ(pool.ObjectPoolDic.count("Enemy_1"), 1u);
}

TEST_F(InstantiateMgrTest, ReturnedCopyIsReusedOldestFirstAndOneSpareStays)
{
    GameObject* first = pool.GetFromObjectPool("Enemy", "Enemy_1");
    // These steps stand in for a spawner: the pool leaves detaching, activating and placing the
    // copy to its caller.
    first->transform()->SetParent(nullptr);
    first->SetActive(true);
    first->transform()->SetPosition({7.0f, 0.0f, -2.0f});

    pool.RecoveryObject(first);
    EXPECT_TRUE(ParkedUnderPool(first));
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(first->transform()->position(), glm::vec3(7.0f, 0.0f, -2.0f), 1e-5f)))
        << "parked with its world position kept";
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 1);

    // One parked is "at most one": a new copy is made first, and the older one is handed out.
    GameObject* second = pool.GetFromObjectPool("Enemy", "Enemy_1");
    EXPECT_EQ(second, first);
    // One was parked, one was made and one went out: 1 + 1 - 1 = 1.
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 1);
    GameObject* spare = pool.ObjectPoolDic["Enemy_1"].front().Get();
    EXPECT_NE(spare, first);
    EXPECT_TRUE(ParkedUnderPool(spare));
}

TEST_F(InstantiateMgrTest, GrowsWhileEverythingIsOutAndReturnsInHandBackOrder)
{
    std::vector<GameObject*> out;
    for (int i = 0; i < 4; ++i)
    {
        // Nothing is handed back inside the loop, so each request finds an empty list and has to
        // make a copy.
        out.push_back(pool.GetFromObjectPool("Enemy", "Enemy_1"));
    }
    // A set drops duplicates, so a size of 4 means that no copy was given out twice.
    EXPECT_EQ(std::set<GameObject*>(out.begin(), out.end()).size(), 4u) << "four distinct copies";
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 0);

    // Handed back in the order 2, 0, 3, 1: requests get them in that order while two or more
    // are parked, the refill's new copy queueing behind them.
    for (int index : {2, 0, 3, 1})
    {
        pool.RecoveryObject(out[index]);
    }
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 4);
    // The counts before these three requests are 4, 3 and 2. With at least two parked no refill
    // happens, so the list simply shrinks to 1.
    EXPECT_EQ(pool.GetFromObjectPool("Enemy", "Enemy_1"), out[2]);
    EXPECT_EQ(pool.GetFromObjectPool("Enemy", "Enemy_1"), out[0]);
    EXPECT_EQ(pool.GetFromObjectPool("Enemy", "Enemy_1"), out[3]);
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 1);
    // Only out[1] is left here. The refill queues a new copy behind it, out[1] leaves, and the new
    // copy is the one still counted below.
    EXPECT_EQ(pool.GetFromObjectPool("Enemy", "Enemy_1"), out[1]) << "refilled, then the oldest";
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 1);
}

TEST_F(InstantiateMgrTest, HandBacksThatDoNotBelongAreIgnored)
{
    pool.GetFromObjectPool("Enemy", "Enemy_1"); // the Enemy_1 list exists from here on

    // This name ends like a pooled copy's, but no request ever opened a list for "Stranger".
    GameObject* stranger = GameObject::Create("Stranger(Clone)");
    // Four characters, fewer than the seven of "(Clone)": a name too short to have that suffix cut
    // off must be ignored as well.
    GameObject* shortName = GameObject::Create("Tiny");
    for (GameObject* go : {stranger, shortName})
    {
        pool.RecoveryObject(go);
        // Both objects start active and without a parent, so finding them unchanged shows that
        // they were not parked.
        EXPECT_TRUE(go->activeSelf()) << go->name;
        EXPECT_EQ(go->transform()->parent(), nullptr) << go->name;
    }
    pool.RecoveryObject(nullptr);
    EXPECT_EQ(pool.ObjectPoolDic.count("Stranger"), 0u);
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 0);
}

TEST_F(InstantiateMgrTest, TheSameCopyHandedBackTwiceIsParkedOnce)
{
    GameObject* a = pool.GetFromObjectPool("Enemy", "Enemy_1");
    GameObject* b = pool.GetFromObjectPool("Enemy", "Enemy_1");
    pool.RecoveryObject(a);
    pool.RecoveryObject(a);
    pool.RecoveryObject(b);
    // Three hand-backs of two objects count as 2. Were a queued twice, the two requests below
    // would both receive it.
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 2);
    GameObject* first = pool.GetFromObjectPool("Enemy", "Enemy_1");
    // Only b is parked by now, so a new copy is made behind it before b goes out.
    GameObject* second = pool.GetFromObjectPool("Enemy", "Enemy_1");
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b) << "never the same object to two owners";
}

TEST_F(InstantiateMgrTest, MissingTemplateLogsTheLoaderLineAndGivesNothing)
{
    // The capture has to exist before the request, or the loader's error would be missed.
    LogCapture log;
    EXPECT_EQ(pool.GetFromObjectPool("Enemy", "Enemy_99"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed Load_UIPrefab from Prefab/Enemy/Enemy_99"))
        << log.Dump();
    // A failed load must not leave an empty list behind under the missing name.
    EXPECT_EQ(pool.ObjectPoolDic.count("Enemy_99"), 0u);
    EXPECT_EQ(pool.GetObject("World", "World_9"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed Load_UIPrefab from Prefab/World/World_9"))
        << log.Dump();
}

TEST_F(InstantiateMgrTest, GetObjectMakesAnActiveUnpooledCopyAtTheOrigin)
{
    GameObject* world = pool.GetObject("World", "World_1");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->name, "World_1(Clone)");
    EXPECT_TRUE(world->activeInHierarchy());
    EXPECT_EQ(world->transform()->parent(), nullptr);
    EXPECT_EQ(world->transform()->position(), glm::vec3(0.0f));
    // No list is opened for World_1: copies made this way stay outside the pool's bookkeeping.
    EXPECT_EQ(pool.ObjectPoolDic.count("World_1"), 0u);
}

TEST_F(InstantiateMgrTest, ParkedCopiesSurviveASceneLoad)
{
    GameObject* enemy = pool.GetFromObjectPool("Enemy", "Enemy_1");
    pool.RecoveryObject(enemy);
    // A raw pointer cannot tell whether its object still exists; the weak reference turns false
    // once the copy is destroyed.
    WeakRef<GameObject> kept(enemy);
    Scene::Active().Clear(true); // what loading another scene does
    EXPECT_TRUE(kept) << "the pool root is kept across scene loads";
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 1);

    Scene::Active().Clear(); // everything goes: the pool starts over with a new root
    // From here on the enemy pointer dangles and must not be used; only the weak reference may
    // still be asked.
    EXPECT_FALSE(kept);
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 0);
    // Init is not called again after the clear, so the request itself has to cope with the lost
    // root.
    GameObject* fresh = pool.GetFromObjectPool("Enemy", "Enemy_1");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(ParkedUnderPool(fresh));
}

TEST_F(InstantiateMgrTest, WarmedPoolHoldsItsCountAndHandsOutOnlyWarmedCopies)
{
    pool.WarmObjectPool("Enemy", "Enemy_1", 5);
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 5);
    std::set<GameObject*> warmed;
    for (const WeakRef<GameObject>& ref : pool.ObjectPoolDic["Enemy_1"])
    {
        EXPECT_TRUE(ParkedUnderPool(ref.Get()));
        // The addresses are kept so that later hand-outs can be recognised as warmed copies; the
        // set's size also shows that the five are distinct.
        warmed.insert(ref.Get());
    }
    EXPECT_EQ(warmed.size(), 5u);

    // Warming to fewer than are parked, or to as many, makes nothing.
    pool.WarmObjectPool("Enemy", "Enemy_1", 3);
    pool.WarmObjectPool("Enemy", "Enemy_1", 5);
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 5);

    // Three spawns take warmed copies and make no new one.
    for (int i = 0; i < 3; ++i)
    {
        // The list goes from 5 to 4, 3 and 2. Each request finds at least two parked, so the
        // refill never starts and only warmed copies come out.
        EXPECT_EQ(warmed.count(pool.GetFromObjectPool("Enemy", "Enemy_1")), 1u);
    }
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 2);

    // Topping up after spawns counts only what is parked.
    pool.WarmObjectPool("Enemy", "Enemy_1", 4);
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 4);
}

TEST_F(InstantiateMgrTest, WarmingAMissingTemplateParksNothing)
{
    LogCapture log;
    pool.WarmObjectPool("Enemy", "Enemy_404", 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed Load_UIPrefab from Prefab/Enemy/Enemy_404"))
        << log.Dump();
    EXPECT_EQ(pool.ParkedCount("Enemy_404"), 0);
    EXPECT_EQ(pool.ObjectPoolDic.count("Enemy_404"), 0u);
}

// The list is no longer swept on every hand-out: a copy destroyed while parked behind others must
// still never be handed out, and the spare rule counts only the copies that can be.
TEST_F(InstantiateMgrTest, ACopyDestroyedWhileParkedIsPassedOverAndTheSpareRuleCountsOnlyUsableCopies)
{
    pool.WarmObjectPool("Enemy", "Enemy_1", 4);
    std::vector<GameObject*> parked;
    for (const WeakRef<GameObject>& ref : pool.ObjectPoolDic["Enemy_1"])
    {
        parked.push_back(ref.Get());
    }
    ASSERT_EQ(parked.size(), 4u);
    // One freed copy lies between usable ones and the other at the very end, so both skipping and
    // counting are put to the test.
    Object::Destroy(parked[1]);
    Object::Destroy(parked[3]);
    // Destroy only marks an object; the flush really frees it, and after that the weak references
    // in the list read as null.
    Scene::Active().FlushDestroyed();
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 2);

    // Two usable: no refill, the oldest comes out.
    EXPECT_EQ(pool.GetFromObjectPool("Enemy", "Enemy_1"), parked[0]);
    // One usable (and one freed behind it): a fresh copy is made first, then the usable one.
    EXPECT_EQ(pool.GetFromObjectPool("Enemy", "Enemy_1"), parked[2]);
    // Two live copies went down to one, the refill made it two, and parked[2] left: one remains.
    EXPECT_EQ(pool.ParkedCount("Enemy_1"), 1) << "the refill's spare";
    // The spare is a usable copy like the others, so the next request returns it inactive and
    // still under the pool root.
    EXPECT_TRUE(ParkedUnderPool(pool.GetFromObjectPool("Enemy", "Enemy_1")));
}
