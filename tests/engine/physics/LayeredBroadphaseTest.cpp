// A proxy leaving the layered broadphase takes its pairs with it exactly as Bullet's whole-cache scans
// would: the same pairs left, in the same order, the algorithms freed in the same order.
#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/Physics.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using PairIds = std::pair<int, int>;

// Every pair the trees offer is kept (the proxies carry no masks).
class KeepAll : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return true; }
};

// Stands in for a pair's narrow phase, so that freeing it can be seen.
class MarkerAlgorithm : public btCollisionAlgorithm
{
public:
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                          const btDispatcherInfo&, btManifoldResult*) override
    {
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}
};

// Notes the pair of each algorithm freed, in order.
class NotingDispatcher : public btCollisionDispatcher
{
public:
    explicit NotingDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration)
    {
    }
    void freeCollisionAlgorithm(void* memory) override { freed.push_back(owners.at(memory)); }
    std::map<void*, PairIds> owners;
    std::vector<PairIds> freed;
};

PairIds IdsOf(const btBroadphasePair& pair)
{
    return {pair.m_pProxy0->m_uniqueId, pair.m_pProxy1->m_uniqueId};
}

class LayeredBroadphaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Physics::ResetLayerCollisions();
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&keepAll);
    }
    void TearDown() override { Physics::ResetLayerCollisions(); }

    btBroadphaseProxy* Add(const btVector3& at, float half, int layer)
    {
        const btVector3 extent(half, half, half);
        return broadphase.createProxy(at - extent, at + extent, 0, nullptr, layer, 0, &dispatcher);
    }
    // A crowd of boxes in a small room, so that most have several pairs, on four layers.
    std::vector<btBroadphaseProxy*> Crowd(int count, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> place(0.0f, 6.0f);
        std::vector<btBroadphaseProxy*> made;
        for (int i = 0; i < count; ++i)
        {
            made.push_back(Add(btVector3(place(random), place(random), place(random)), 0.8f, i % 4));
        }
        return made;
    }
    std::vector<PairIds> Pairs()
    {
        std::vector<PairIds> all;
        btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i)
        {
            all.push_back(IdsOf(array[i]));
        }
        return all;
    }
    // Gives every pair a marker narrow phase, as the dispatcher does when pairs are first met.
    void GiveAlgorithms()
    {
        btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i)
        {
            if (!array[i].m_algorithm)
            {
                markers.push_back(std::make_unique<MarkerAlgorithm>());
                array[i].m_algorithm = markers.back().get();
                dispatcher.owners[markers.back().get()] = IdsOf(array[i]);
            }
        }
    }
    // The proxy leaves as a collision object leaves Bullet's world; it must leave behind what the
    // scans of every pair leave, freeing the same algorithms in the same order.
    void ExpectLeavesAsTheScansWould(btBroadphaseProxy* proxy)
    {
        const int id = proxy->m_uniqueId;
        std::vector<PairIds> expected = Pairs();
        std::vector<PairIds> expectedFreed;
        for (const PairIds& p : expected)
        {
            if (p.first == id || p.second == id)
            {
                expectedFreed.push_back(p);
            }
        }
        for (size_t i = 0; i < expected.size();)
        {
            if (expected[i].first == id || expected[i].second == id)
            {
                expected[i] = expected.back(); // the hashed cache's removal
                expected.pop_back();
                continue;
            }
            ++i;
        }
        dispatcher.freed.clear();
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        EXPECT_EQ(Pairs(), expected) << "after proxy " << id << " left";
        EXPECT_EQ(dispatcher.freed, expectedFreed) << "after proxy " << id << " left";
        for (const PairIds& p : expected)
        {
            EXPECT_NE(broadphase.getOverlappingPairCache()->findPair(ProxyById(p.first), ProxyById(p.second)),
                      nullptr);
        }
    }
    btBroadphaseProxy* ProxyById(int id)
    {
        btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i)
        {
            if (array[i].m_pProxy0->m_uniqueId == id)
            {
                return array[i].m_pProxy0;
            }
            if (array[i].m_pProxy1->m_uniqueId == id)
            {
                return array[i].m_pProxy1;
            }
        }
        return nullptr;
    }

    KeepAll keepAll;
    btDefaultCollisionConfiguration configuration;
    NotingDispatcher dispatcher{&configuration};
    std::vector<std::unique_ptr<MarkerAlgorithm>> markers;
    LayeredBroadphase broadphase;
};

struct LeavingCase
{
    std::string name;
    // Done to the crowd before the proxies leave (the one that leaves first is `leaving`).
    std::function<void(LayeredBroadphase&, btBroadphaseProxy* leaving)> before;
};

TEST_F(LayeredBroadphaseTest, AProxyLeavingTakesItsPairsAsTheWholeCacheScansWould)
{
    const std::vector<LeavingCase> cases = {
        {"in the crowd", [](LayeredBroadphase&, btBroadphaseProxy*) {}},
        // Its old pairs stay until the pairs are next looked at: the trees no longer name them.
        {"moved away without the pairs looked at", [](LayeredBroadphase& b, btBroadphaseProxy* p)
         { b.setAabb(p, btVector3(50, 50, 50), btVector3(51, 51, 51), nullptr); }},
        {"moved away and the pairs looked at",
         [](LayeredBroadphase& b, btBroadphaseProxy* p)
         {
             b.setAabb(p, btVector3(50, 50, 50), btVector3(51, 51, 51), nullptr);
             b.calculateOverlappingPairs(nullptr);
         }},
        // Pairs made while the layers met stay in the cache.
        {"its layer no longer meets the others",
         [](LayeredBroadphase&, btBroadphaseProxy* p)
         {
             for (int layer = 0; layer < 4; ++layer)
             {
                 Physics::IgnoreLayerCollision(p->m_collisionFilterGroup, layer);
             }
         }},
        {"alone",
         [](LayeredBroadphase& b, btBroadphaseProxy* p)
         {
             b.setAabb(p, btVector3(80, 80, 80), btVector3(81, 81, 81), nullptr);
             b.calculateOverlappingPairs(nullptr);
         }},
    };
    for (const LeavingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<btBroadphaseProxy*> crowd = Crowd(40, 7);
        GiveAlgorithms();
        ASSERT_GT(Pairs().size(), 60u) << "the crowd is not crowded";
        btBroadphaseProxy* leaving = crowd[5];
        c.before(broadphase, leaving);
        ExpectLeavesAsTheScansWould(leaving);
        // Then the rest, in a shuffled order, new pairs coming as boxes move between removals: each
        // count must have followed every pair made and dropped.
        crowd.erase(crowd.begin() + 5);
        std::shuffle(crowd.begin(), crowd.end(), std::mt19937(11));
        for (size_t i = 0; i < crowd.size(); ++i)
        {
            if (i % 3 == 0 && i + 1 < crowd.size())
            {
                const btVector3 at = crowd[i + 1]->m_aabbMin + btVector3(0.9f, 0.3f, 0.0f);
                broadphase.setAabb(crowd[i + 1], at, at + btVector3(1.6f, 1.6f, 1.6f), nullptr);
                GiveAlgorithms();
            }
            if (i % 5 == 0)
            {
                broadphase.calculateOverlappingPairs(nullptr);
            }
            ExpectLeavesAsTheScansWould(crowd[i]);
        }
        EXPECT_TRUE(Pairs().empty());
        Physics::ResetLayerCollisions();
    }
}
} // namespace
