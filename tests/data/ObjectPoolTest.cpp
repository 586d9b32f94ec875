/*
 * Covers a pool that hands out copies ready for use, already active, and parks them again when
 * they are recycled. Templates are cached in GODic under their plain name, while parked copies
 * wait in poolDic under the name of the copy, such as "FxFly(Clone)". Get returns a copy without a
 * parent and GetGO places it under one, with or without resetting its local pose. Recycled copies
 * come back in the order they were given, and warming fills a list in advance.
 */
#include "data/ObjectPool.h"

#include "TempAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace
{
class ObjectPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        // Both maps belong to the shared instance. A template cached by an earlier test would be
        // used in place of the files written below.
        pool.poolDic.clear();
        pool.GODic.clear();
        assets.Write("Prefab/Particle/FxFly.json",
                     R"({"name": "FxFly", "tag": "Fly", "transform": {"position": [0.5, 0, 0]},
                         "children": [{"name": "imgIcon"}]})");
        // Same name as the first template in another folder, with a different tag, so a test can
        // tell which file a copy was made from.
        assets.Write("Prefab/Other/FxFly.json", R"({"name": "FxFly", "tag": "OtherFly"})");
        assets.Write("Prefab/Loose.json", R"({"name": "Loose"})");
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        pool.poolDic.clear();
        pool.GODic.clear();
    }

    TempAssets assets{"objectpool"};
    ObjectPool& pool = ObjectPool::Instance();
};
} // namespace

TEST_F(ObjectPoolTest, CopiesAreActiveNamedAfterTheTemplateAndReusedInRecycleOrder)
{
    GameObject* a = pool.Get("Particle", "FxFly", false);
    GameObject* b = pool.Get("Particle", "FxFly", false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "nothing parked yet: two copies";
    for (GameObject* go : {a, b})
    {
        EXPECT_EQ(go->name, "FxFly(Clone)");
        EXPECT_TRUE(go->activeInHierarchy());
        EXPECT_EQ(go->transform()->parent(), nullptr);
    }

    // b goes back first, so it must also come out first; Recycle returns the object it was given.
    EXPECT_EQ(pool.Recycle(b, false), b);
    pool.Recycle(a, false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // The list is found under the copy's full name, with "(Clone)" in it, not under the
    // template's.
    EXPECT_EQ(pool.ParkedCount("FxFly(Clone)"), 2);

    EXPECT_EQ(pool.Get("Particle", "FxFly", false), b);
    EXPECT_EQ(pool.Get("Particle", "FxFly", false), a);
    EXPECT_TRUE(a->activeSelf());
    // Two parked and two taken leaves 0: no spare is made here.
    EXPECT_EQ(pool.ParkedCount("FxFly(Clone)"), 0);
}

TEST_F(ObjectPoolTest, GetGOParentsAndOptionallyResetsTheLocalPose)
{
    Transform* panel = GameObject::Create("Panel")->transform();
    // The panel stands away from the origin, so local and world positions differ: a child at local
    // x 0.5 is at world x 10.5.
    panel->SetPosition({10.0f, 0.0f, 0.0f});

    GameObject* placed = pool.GetGO("Particle", "FxFly", panel, false);
    EXPECT_EQ(placed->transform()->parent(), panel);
    EXPECT_EQ(placed->transform()->localPosition(), glm::vec3(0.5f, 0.0f, 0.0f))
        << "template pose as a child";

    // The first copy is still in use, so this is a second one. Resetting clears the template's 0.5
    // offset as well as the rotation.
    GameObject* reset = pool.GetGO("Particle", "FxFly", panel, true);
    EXPECT_EQ(reset->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(reset->transform()->localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // A parked copy changes parent with its world position kept.
    pool.Recycle(placed, false);
    Transform* other = GameObject::Create("Other")->transform();
    GameObject* again = pool.GetGO("Particle", "FxFly", other, false);
    EXPECT_EQ(again, placed);
    EXPECT_EQ(again->transform()->parent(), other);
    // The new parent is at the origin, yet the copy stays at x = 10 + 0.5 = 10.5. The comparison
    // allows a small error, since changing parent recomputes the local position.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(again->transform()->position(), glm::vec3(10.5f, 0.0f, 0.0f), 1e-5f)));
}

TEST_F(ObjectPoolTest, RecycleWithResetParentMovesToTheTopOfTheScene)
{
    Transform* panel = GameObject::Create("Panel")->transform();
    GameObject* go = pool.GetGO("Particle", "FxFly", panel, true);
    pool.Recycle(go, true);
    // The copy was under the panel; the second argument of Recycle detaches it.
    EXPECT_EQ(go->transform()->parent(), nullptr);
    EXPECT_FALSE(go->activeSelf());
    pool.Recycle(go, true);
    EXPECT_EQ(pool.ParkedCount("FxFly(Clone)"), 1) << "a second hand-back does not park it twice";
}

TEST_F(ObjectPoolTest, TemplatesAreCachedByNameOnlyAndAnEmptyPathLoadsFromThePrefabFolder)
{
    EXPECT_EQ(pool.Get("Particle", "FxFly", false)->tag, "Fly");
    // The first copy is still out, so this one is newly made, but from the cached template: the
    // folder "Other" is never looked at once FxFly is known.
    EXPECT_EQ(pool.Get("Other", "FxFly", false)->tag, "Fly") << "the template loaded first is shared";
    GameObject* loose = pool.Get("", "Loose", false);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->name, "Loose(Clone)");
}

TEST_F(ObjectPoolTest, MissingTemplateLogsTheLoaderLineAndGivesNothing)
{
    LogCapture log;
    EXPECT_EQ(pool.Get("Particle", "Nope", false), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed Load_UIPrefab from Prefab/Particle/Nope"))
        << log.Dump();
    // A failed load leaves no entry in the cache.
    EXPECT_EQ(pool.GODic.count("Nope"), 0u);
    // Null is passed straight back, so callers need no check of their own.
    EXPECT_EQ(pool.Recycle(nullptr, false), nullptr);
}

TEST_F(ObjectPoolTest, WarmedCopiesWaitParkedAndAreHandedOutJustAsAFreshCopyIs)
{
    GameObject* fresh = pool.Get("Particle", "FxFly", false);
    ASSERT_NE(fresh, nullptr);
    // Only the parked lists are emptied. The fresh copy stays in the scene as the model that the
    // warmed one is compared with.
    pool.poolDic.clear();

    pool.Warm("Particle", "FxFly", 3);
    EXPECT_EQ(pool.ParkedCount("FxFly(Clone)"), 3);
    pool.Warm("Particle", "FxFly", 2);
    EXPECT_EQ(pool.ParkedCount("FxFly(Clone)"), 3) << "warming to fewer than are parked adds none";
    // Remembered before the next request, to show that the copy handed out is the one at the
    // front.
    const GameObject* firstParked = pool.poolDic["FxFly(Clone)"].front().Get();
    ASSERT_NE(firstParked, nullptr);
    EXPECT_FALSE(firstParked->activeSelf());

    GameObject* warmed = pool.Get("Particle", "FxFly", false);
    EXPECT_EQ(warmed, firstParked) << "no new copy while warmed ones are parked";
    // Three warmed, one taken: 2 remain, so the request made nothing new.
    EXPECT_EQ(pool.ParkedCount("FxFly(Clone)"), 2);
    EXPECT_EQ(warmed->name, fresh->name);
    EXPECT_EQ(warmed->tag, fresh->tag);
    EXPECT_EQ(warmed->activeInHierarchy(), fresh->activeInHierarchy());
    EXPECT_EQ(warmed->transform()->parent(), fresh->transform()->parent());
    EXPECT_EQ(warmed->transform()->position(), fresh->transform()->position());
    EXPECT_EQ(warmed->transform()->rotation(), fresh->transform()->rotation());
    // Fatal if it fails, because the lines below go on to read child 0.
    ASSERT_EQ(warmed->transform()->childCount(), fresh->transform()->childCount());
    EXPECT_EQ(warmed->transform()->GetChild(0)->gameObject()->name, "imgIcon");
    EXPECT_TRUE(warmed->transform()->GetChild(0)->gameObject()->activeInHierarchy());

    // Warming a template that is missing logs the loader's line and parks nothing.
    LogCapture log;
    pool.Warm("Particle", "Nope", 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed Load_UIPrefab from Prefab/Particle/Nope"))
        << log.Dump();
    EXPECT_EQ(pool.ParkedCount("Nope(Clone)"), 0);
}
