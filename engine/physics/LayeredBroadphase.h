// LayeredBroadphase: Bullet's box-tree broadphase with one tree per layer, so that a collider is only
// ever tested against colliders on layers that its own layer meets.
#pragma once

#include "engine/physics/Physics.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <array>
#include <vector>

// A crowd of colliders on layers that never meet one another (enemies round the hero) would otherwise
// be walked and refused pair by pair every time one of them moves. Boxes are kept fat by Bullet's
// margin, pairs come when fat boxes start to overlap and go when they no longer do, as in Bullet's own
// broadphase. The layer is the proxy's filter group (`addCollisionObject(object, layer, mask)`); the
// overlap filter of the pair cache still has the last word on every pair.
class LayeredBroadphase : public btBroadphaseInterface
{
public:
    LayeredBroadphase() = default;
    ~LayeredBroadphase() override;
    LayeredBroadphase(const LayeredBroadphase&) = delete;
    LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int layer, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    // Drops the pairs whose fat boxes came apart.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

private:
    struct Proxy : btBroadphaseProxy
    {
        Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int layer)
            : btBroadphaseProxy(aabbMin, aabbMax, userPtr, layer, 0)
        {
        }
        btDbvtNode* leaf = nullptr;
        int tree = 0;
        int pairCount = 0; // pairs in the cache holding this proxy
    };

    // Bullet's hashed cache, counting each proxy's pairs, so that a proxy leaving finds its pairs by
    // asking the trees for its neighbours instead of scanning every pair of the board twice. What
    // it leaves behind is what the scans leave: the same pairs, in the same order, their algorithms
    // freed in the same order (contacts and manifolds follow that order).
    class PairCache : public btHashedOverlappingPairCache
    {
    public:
        explicit PairCache(LayeredBroadphase& owner) : broadphase(owner) { found.reserve(128); }
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
        void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                    btDispatcher* dispatcher) override;
        void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                   btDispatcher* dispatcher) override;

    private:
        // The places of every pair holding `proxy`, lowest first, into `found`; false when the
        // neighbours in the trees do not account for all of its pairs (a pair kept after the boxes
        // came apart or across layers that no longer meet): then the scans decide.
        bool FindPairsOf(Proxy* proxy);

        LayeredBroadphase& broadphase;
        std::vector<int> found; // scratch of FindPairsOf
    };
    static constexpr int nowhere = Physics::layerCount; // the tree of layers outside the matrix

    static int TreeOf(int layer);
    static btDbvtVolume Fat(const btVector3& aabbMin, const btVector3& aabbMax);
    // Pairs `proxy` with every proxy whose fat box overlaps its own, on the layers it meets.
    void Collide(Proxy* proxy);

    PairCache pairs{*this};
    std::array<btDbvt, Physics::layerCount + 1> trees;
    btNodeStack stack; // kept, so that queries do not allocate
    int nextId = 0;
    bool refitted = false; // some fat box changed since the last look at the pairs
};
