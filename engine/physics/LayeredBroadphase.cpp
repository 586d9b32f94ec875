/*
 * Finds overlapping fat boxes with one btDbvt per layer plus a spare, and keeps the pairs in a
 * cache that counts them per proxy. Creating a proxy or moving it out of its fat box changes its
 * leaf first and then asks the trees of the layers it meets for new pairs. That path only adds:
 * pairs that came apart wait for calculateOverlappingPairs. Leaving goes from the proxy's leaf
 * through the trees to the places of its pairs, with the count as the check. Box queries share one
 * node stack, so one must end before the next begins.
 */
#include "engine/physics/LayeredBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>

namespace
{
// Reports every leaf of a tree the query volume touches, but the asking proxy itself.
class PairWith : public btDbvt::ICollide
{
public:
    PairWith(btOverlappingPairCache& cache, btBroadphaseProxy* asking) : pairs(cache), self(asking) {}
    void Process(const btDbvtNode* leaf) override
    {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other != self)
        {
            pairs.addOverlappingPair(self, other);
        }
    }

private:
    btOverlappingPairCache& pairs;
    btBroadphaseProxy* self;
};

// Notes the place in the cache of the pair of `self` with each leaf the query volume touches.
class PairPlaces : public btDbvt::ICollide
{
public:
    PairPlaces(btOverlappingPairCache& cache, btBroadphaseProxy* asking, std::vector<int>& into)
        : pairs(cache), self(asking), places(into)
    {
    }
    void Process(const btDbvtNode* leaf) override
    {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other == self)
        {
            return;
        }
        if (const btBroadphasePair* pair = pairs.findPair(self, other))
        {
            places.push_back(static_cast<int>(pair - pairs.getOverlappingPairArrayPtr()));
        }
    }

private:
    btOverlappingPairCache& pairs;
    btBroadphaseProxy* self;
    std::vector<int>& places;
};

class AabbVisitor : public btDbvt::ICollide
{
public:
    explicit AabbVisitor(btBroadphaseAabbCallback& callback) : report(callback) {}
    void Process(const btDbvtNode* leaf) override
    {
        report.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }

private:
    btBroadphaseAabbCallback& report;
};

class RayVisitor : public btDbvt::ICollide
{
public:
    explicit RayVisitor(btBroadphaseRayCallback& callback) : report(callback) {}
    void Process(const btDbvtNode* leaf) override
    {
        report.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }

private:
    btBroadphaseRayCallback& report;
};
} // namespace

LayeredBroadphase::~LayeredBroadphase()
{
    for (btDbvt& tree : trees)
    {
        // Proxies still in the world when it goes: their memory goes with the trees.
        struct Free : btDbvt::ICollide
        {
            // btBroadphaseProxy has no virtual destructor, so the delete goes through the type
            // createProxy allocated.
            void Process(const btDbvtNode* leaf) override { delete static_cast<Proxy*>(leaf->data); }
        } free;
        if (tree.m_root)
        {
            btDbvt::enumLeaves(tree.m_root, free);
        }
    }
}

// Layers 0 to 31 are their own tree index; -1 and 32 both give 32, the tree Collide never
// searches.
int LayeredBroadphase::TreeOf(int layer)
{
    return layer >= 0 && layer < Physics::layerCount ? layer : nowhere;
}

btDbvtVolume LayeredBroadphase::Fat(const btVector3& aabbMin, const btVector3& aabbMax)
{
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    volume.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
    return volume;
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int /*shapeType*/, void* userPtr, int layer, int /*mask*/,
                                                  btDispatcher* /*dispatcher*/)
{
    auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, layer);
    // The hashed cache keys its pairs on these ids, so no two living proxies may share one.
    proxy->m_uniqueId = ++nextId;
    proxy->tree = TreeOf(layer);
    proxy->leaf = trees[proxy->tree].insert(Fat(aabbMin, aabbMax), proxy);
    // Needs the leaf in place: the search starts from its volume. The proxy's own leaf may turn up
    // too, and PairWith skips it.
    Collide(proxy);
    return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher)
{
    auto* proxy = static_cast<Proxy*>(absproxy);
    // Its pairs first, while its leaf still finds its neighbours.
    pairs.removeOverlappingPairsContainingProxy(proxy, dispatcher);
    trees[proxy->tree].remove(proxy->leaf);
    delete proxy;
}

btBroadphasePair* LayeredBroadphase::PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                                   btBroadphaseProxy* proxy1)
{
    // The base also returns a pair it already held, and null for one the filter refused, so only
    // growth of the cache tells that both counts must rise.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before)
    {
        ++static_cast<Proxy*>(proxy0)->pairCount;
        ++static_cast<Proxy*>(proxy1)->pairCount;
    }
    return pair;
}

// Bullet's own scans remove through this virtual too, so the counts stay right on the fallback
// path. A pair that is not there leaves them alone.
void* LayeredBroadphase::PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0,
                                                          btBroadphaseProxy* proxy1, btDispatcher* dispatcher)
{
    const int before = getNumOverlappingPairs();
    void* userData = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before)
    {
        --static_cast<Proxy*>(proxy0)->pairCount;
        --static_cast<Proxy*>(proxy1)->pairCount;
    }
    return userData;
}

bool LayeredBroadphase::PairCache::FindPairsOf(Proxy* proxy)
{
    found.clear();
    if (proxy->pairCount == 0)
    {
        return true;
    }
    if (proxy->tree == nowhere)
    {
        return false;
    }
    PairPlaces places(*this, proxy, found);
    for (int layer = 0; layer < Physics::layerCount; ++layer)
    {
        btDbvt& tree = broadphase.trees[layer];
        if (tree.m_root && !Physics::GetIgnoreLayerCollision(proxy->tree, layer))
        {
            tree.collideTVNoStackAlloc(tree.m_root, proxy->leaf->volume, broadphase.stack, places);
        }
    }
    // A proxy with 3 pairs that has moved off one partner since the last pruning finds only 2
    // here, and the caller must scan.
    if (static_cast<int>(found.size()) != proxy->pairCount)
    {
        return false;
    }
    // The trees give neighbours in their own order; both callers rely on rising places.
    std::sort(found.begin(), found.end());
    return true;
}

// Frees the pairs' algorithms but leaves the pairs in the cache, so the places found stay good
// through the loop.
void LayeredBroadphase::PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (!FindPairsOf(static_cast<Proxy*>(proxy)))
    {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // Lowest place first, as the scan meets them.
    btBroadphasePairArray& all = getOverlappingPairArray();
    for (const int place : found)
    {
        cleanOverlappingPair(all[place], dispatcher);
    }
}

void LayeredBroadphase::PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                                         btDispatcher* dispatcher)
{
    if (!FindPairsOf(static_cast<Proxy*>(proxy)))
    {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // As the scan: it removes the lowest pair of the proxy, the last pair of the cache moves into
    // that place, and the scan looks at that place again. When the last pair is one of the proxy's
    // own (the highest place still to go), the place is removed again; else the scan moves on.
    btBroadphasePairArray& all = getOverlappingPairArray();
    size_t first = 0;
    size_t end = found.size();
    while (first < end)
    {
        const int place = found[first];
        const int last = all.size() - 1;
        // With 6 pairs and places 1, 4, 5: place 1 is removed three times, refilled by pair 5,
        // then pair 4, then pair 3, which belongs to others. `end` falls to 1 before `first`
        // rises, and pairs 0, 3, 2 remain in that order.
        const bool lastIsOurs = found[end - 1] == last && last != place;
        removeOverlappingPair(all[place].m_pProxy0, all[place].m_pProxy1, dispatcher);
        if (lastIsOurs)
        {
            --end; // its pair is now at `place`, looked at again
        }
        else
        {
            ++first;
        }
    }
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* /*dispatcher*/)
{
    auto* proxy = static_cast<Proxy*>(absproxy);
    // The exact box is kept even when the tree is left alone: getAabb returns it, not the fat one.
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // With a margin of 0.05 and a leaf made for 0 to 1, a move to 0.03 to 1.03 returns here and
    // one to 0.1 to 1.1 goes on. A box that shrinks keeps its old fat box.
    if (proxy->leaf->volume.Contain(box))
    {
        return; // still inside its fat box: the pairs it has are the pairs it may have
    }
    btDbvtVolume fat = Fat(aabbMin, aabbMax);
    trees[proxy->tree].update(proxy->leaf, fat);
    // Collide below only adds pairs; the flag has the next calculateOverlappingPairs look for
    // those to drop.
    refitted = true;
    Collide(proxy);
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const
{
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::Collide(Proxy* proxy)
{
    if (proxy->tree == nowhere)
    {
        return;
    }
    PairWith pairWith(pairs, proxy);
    for (int layer = 0; layer < Physics::layerCount; ++layer)
    {
        if (trees[layer].m_root && !Physics::GetIgnoreLayerCollision(proxy->tree, layer))
        {
            trees[layer].collideTVNoStackAlloc(trees[layer].m_root, proxy->leaf->volume, stack, pairWith);
        }
    }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    for (btDbvt& tree : trees)
    {
        if (tree.m_root)
        {
            // Reinserts a leaf to keep the tree balanced as boxes move; no leaf's volume changes,
            // so no pair does.
            tree.optimizeIncremental(1);
        }
    }
    // New proxies do not set the flag, as adding a box cannot part two others.
    if (!refitted)
    {
        return;
    }
    refitted = false;
    btBroadphasePairArray& all = pairs.getOverlappingPairArray();
    for (int i = 0; i < all.size();)
    {
        const auto* a = static_cast<const Proxy*>(all[i].m_pProxy0);
        const auto* b = static_cast<const Proxy*>(all[i].m_pProxy1);
        // Only the boxes are compared. After a change of the layer matrix, PhysicsWorld takes its
        // objects out and back in to have their pairs judged again.
        if (Intersect(a->leaf->volume, b->leaf->volume))
        {
            ++i;
            continue;
        }
        // The hashed cache moves its last pair into the freed place: look at index i again.
        pairs.removeOverlappingPair(all[i].m_pProxy0, all[i].m_pProxy1, dispatcher);
    }
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& rayCallback, const btVector3& /*aabbMin*/,
                                const btVector3& /*aabbMax*/)
{
    RayVisitor visitor(rayCallback);
    // The tree of layers outside the matrix is walked as well: its proxies pair with nothing, but
    // queries still find them.
    for (const btDbvt& tree : trees)
    {
        if (tree.m_root)
        {
            btDbvt::rayTest(tree.m_root, rayFrom, rayTo, visitor);
        }
    }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback)
{
    AabbVisitor visitor(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const btDbvt& tree : trees)
    {
        if (tree.m_root)
        {
            // The box is exact but the leaves are fat, so proxies up to a margin away are reported
            // too.
            tree.collideTVNoStackAlloc(tree.m_root, box, stack, visitor);
        }
    }
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const
{
    bool any = false;
    btDbvtVolume bounds;
    for (const btDbvt& tree : trees)
    {
        if (!tree.m_root)
        {
            continue;
        }
        // The first root is copied, not merged, because `bounds` starts without values: with boxes
        // only at 10 to 12, zeros there would stretch the result down to 0.
        if (any)
        {
            Merge(bounds, tree.m_root->volume, bounds);
        }
        else
        {
            bounds = tree.m_root->volume;
            any = true;
        }
    }
    if (!any)
    {
        bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    }
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}
