#include "engine/physics/PhysicsWorld.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/Physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr float minimumSize = 1e-4f;

btVector3 ToBullet(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

bool SameVolume(const ColliderShape& a, const ColliderShape& b)
{
    constexpr float tolerance = 1e-6f;
    return a.type == b.type && a.axis == b.axis && std::abs(a.radius - b.radius) <= tolerance &&
           std::abs(a.halfHeight - b.halfHeight) <= tolerance &&
           glm::all(glm::lessThanEqual(glm::abs(a.halfExtents - b.halfExtents), glm::vec3(tolerance)));
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s)
{
    switch (s.type)
    {
    case ColliderShape::Type::Sphere:
        return std::make_unique<btSphereShape>(std::max(s.radius, minimumSize));
    case ColliderShape::Type::Box:
        return std::make_unique<btBoxShape>(ToBullet(glm::max(s.halfExtents, glm::vec3(minimumSize))));
    case ColliderShape::Type::Capsule:
    {
        const float radius = std::max(s.radius, minimumSize);
        const float straight = std::max(2.0f * s.halfHeight, minimumSize);
        if (s.axis == 0)
        {
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        }
        if (s.axis == 2)
        {
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        }
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
    }
    return nullptr;
}
// Gives an existing shape of the same kind the size MakeShape would have built for `s`, without a new
// allocation and without touching the pairs Bullet keeps for it.
void Resize(btCollisionShape& shape, const ColliderShape& s)
{
    switch (s.type)
    {
    case ColliderShape::Type::Sphere:
        static_cast<btSphereShape&>(shape).setUnscaledRadius(std::max(s.radius, minimumSize));
        break;
    case ColliderShape::Type::Box:
    {
        // As btBoxShape's constructor: the outer half extents stay exact, the margin is the default
        // one or a tenth of the thinnest side, whichever is smaller.
        auto& box = static_cast<btBoxShape&>(shape);
        const btVector3 half = ToBullet(glm::max(s.halfExtents, glm::vec3(minimumSize)));
        const btScalar margin =
            std::min(btScalar(CONVEX_DISTANCE_MARGIN), btScalar(0.1) * half[half.minAxis()]);
        box.btConvexInternalShape::setMargin(margin);
        box.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
        break;
    }
    case ColliderShape::Type::Capsule:
    {
        // As btCapsuleShape's constructors: the radius is the margin, the up axis holds half the straight
        // part.
        auto& capsule = static_cast<btCapsuleShape&>(shape);
        const float radius = std::max(s.radius, minimumSize);
        const float halfStraight = 0.5f * std::max(2.0f * s.halfHeight, minimumSize);
        btVector3 dimensions(radius, radius, radius);
        dimensions[capsule.getUpAxis()] = halfStraight;
        capsule.setImplicitShapeDimensions(dimensions);
        capsule.btConvexInternalShape::setMargin(radius);
        break;
    }
    }
}
// Room for twice Bullet's default of pairs: with the broadphase refusing pairs that can never
// report, the fullest board measured (~240 living, lanes full) peaks at ~950 pairs and manifolds, so
// pairs coming and going stay in the pools. Bullet threads its free list through every element when
// the pool is made, so all of it is written at start-up: 32768 of each cost ~27 ms and ~30 MB there.
btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}
} // namespace

// Refuses pairs in the broadphase that could never report: no trigger or no body on either side, or
// layers that do not meet. Bullet then keeps no pair for them and never runs their narrow phase.
class PhysicsWorld::Filter : public btOverlapFilterCallback
{
public:
    explicit Filter(const PhysicsWorld& owner) : physics(owner) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const auto* body0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* body1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        if (!body0 || !body1)
        {
            return false;
        }
        const int a = body0->getUserIndex();
        const int b = body1->getUserIndex();
        const auto count = static_cast<int>(physics.states.size());
        if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        {
            return false;
        }
        const Role& ra = physics.states[a].role;
        const Role& rb = physics.states[b].role;
        return Reports(ra, rb) && !Physics::GetIgnoreLayerCollision(ra.layer, rb.layer);
    }

private:
    const PhysicsWorld& physics;
};

PhysicsWorld& PhysicsWorld::Instance()
{
    static PhysicsWorld* instance = new PhysicsWorld(); // lives for the whole run, like the scene
    return *instance;
}

PhysicsWorld::PhysicsWorld()
    : filter(std::make_unique<Filter>(*this)),
      configuration(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<LayeredBroadphase>()),
      world(std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get()))
{
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // Only colliders that moved (active) get their boxes refreshed; see Sync.
    world->setForceUpdateAllAabbs(false);
    matrixRevision = Physics::LayerMatrixRevision();
    // Room for a full board's pairs and a frame's events, so that a steady frame allocates nothing; the
    // lists still grow past it on a larger board, keeping their room from then on.
    constexpr size_t pairRoom = 1024;
    constexpr size_t eventRoom = 128;
    pairs.reserve(pairRoom);
    merged.reserve(pairRoom);
    fresh.reserve(eventRoom);
    enters.reserve(eventRoom);
    stays.reserve(eventRoom);
    exits.reserve(eventRoom);
    receivers.reserve(32);
    FrameLoop::AddStep(FramePhase::Physics, this, [this] { Step(); });
}

void PhysicsWorld::Register(Collider* collider)
{
    int slot = 0;
    if (!freeSlots.empty())
    {
        slot = freeSlots.back();
        freeSlots.pop_back();
    }
    else
    {
        slot = static_cast<int>(entries.size());
        entries.emplace_back();
        states.emplace_back();
        // Both lists hold at most one slot a collider: room made here, as the collider is built, keeps
        // the steps that switch it on or resize it from allocating.
        watched.reserve(entries.capacity());
        resizedSlots.reserve(entries.capacity());
    }
    Entry& e = entries[slot];
    states[slot] = SlotState();
    states[slot].collider = collider;
    states[slot].id = collider->GetInstanceID();
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserIndex(slot);
    e.object->setUserPointer(collider);
    // Triggers only: nothing here is simulated or pushed apart.
    e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    collider->physicsSlot = slot;
}

void PhysicsWorld::Unregister(Collider* collider)
{
    const int slot = collider->physicsSlot;
    if (slot < 0 || slot >= static_cast<int>(entries.size()) || states[slot].collider != collider)
    {
        return;
    }
    RemoveFromWorld(slot);
    ForgetPairs(collider);
    Unwatch(slot);
    entries[slot] = Entry();
    states[slot] = SlotState();
    collider->physicsSlot = -1;
    freeSlots.push_back(slot);
}

void PhysicsWorld::Join(Collider* collider)
{
    const int slot = collider->physicsSlot;
    if (slot < 0 || slot >= static_cast<int>(entries.size()) || states[slot].collider != collider)
    {
        return;
    }
    const auto at = std::lower_bound(watched.begin(), watched.end(), slot);
    if (at == watched.end() || *at != slot)
    {
        watched.insert(at, slot);
    }
}

void PhysicsWorld::Leave(Collider* collider)
{
    const int slot = collider->physicsSlot;
    if (slot < 0 || slot >= static_cast<int>(entries.size()) || states[slot].collider != collider)
    {
        return;
    }
    RemoveFromWorld(slot);
    ForgetPairs(collider);
    Unwatch(slot);
}

void PhysicsWorld::Unwatch(int slot)
{
    const auto at = std::lower_bound(watched.begin(), watched.end(), slot);
    if (at != watched.end() && *at == slot)
    {
        watched.erase(at);
    }
}

void PhysicsWorld::RemoveFromWorld(int slot)
{
    if (states[slot].inWorld)
    {
        world->removeCollisionObject(entries[slot].object.get());
        states[slot].inWorld = false;
    }
}

void PhysicsWorld::ForgetPairs(const Collider* collider)
{
    std::erase_if(pairs, [collider](const Pair& p) { return p.a == collider || p.b == collider; });
}

int PhysicsWorld::CollidersInWorld() const
{
    return static_cast<int>(
        std::count_if(states.begin(), states.end(), [](const SlotState& s) { return s.inWorld; }));
}

int PhysicsWorld::BroadphasePairCount() const
{
    return world->getPairCache()->getNumOverlappingPairs();
}

bool PhysicsWorld::Reports(const Role& a, const Role& b)
{
    return (a.trigger || b.trigger) && (a.hasBody || b.hasBody);
}

void PhysicsWorld::Sync(int slot)
{
    Entry& e = entries[slot];
    SlotState& state = states[slot];
    Collider* c = state.collider;
    if (c->IsDestroying() || !c->isActiveAndEnabled())
    {
        if (state.inWorld)
        {
            RemoveFromWorld(slot);
            ForgetPairs(c);
        }
        return;
    }
    const Role role{c->isTrigger, c->attachedRigidbody() != nullptr, c->gameObject()->layer};
    if (role != state.role)
    {
        // The broadphase judged its pairs by the old role: through it again (the pairs we report are
        // kept, so one that still holds stays and one that no longer may report exits).
        RemoveFromWorld(slot);
        state.role = role;
    }
    const uint64_t version = c->transform()->Version();
    const Collider::LocalVolume local = c->Local();
    if (state.inWorld && version == e.builtVersion && local == e.local)
    {
        // Nothing moved: Bullet neither refreshes its box nor tests it against others that stood still.
        e.object->forceActivationState(ISLAND_SLEEPING);
        return;
    }
    e.builtVersion = version;
    e.local = local;
    e.object->forceActivationState(ACTIVE_TAG);
    const ColliderShape s = c->WorldShape();
    if (!e.shape || e.built.type != s.type || e.built.axis != s.axis)
    {
        // Another kind of volume needs another shape and other pair algorithms: out and back in, so
        // that Bullet drops what it cached for the old one.
        RemoveFromWorld(slot);
        e.shape = MakeShape(s);
        e.object->setCollisionShape(e.shape.get());
        e.built = s;
    }
    else if (!SameVolume(e.built, s))
    {
        // Same kind, other size (a scale tween, an animated swing): resized in place, so the object
        // keeps its broadphase proxy and its pairs; the step below refreshes its box.
        Resize(*e.shape, s);
        e.built = s;
        e.resized = true;
        resizedSlots.push_back(slot);
    }
    btTransform pose;
    pose.setOrigin(ToBullet(s.center));
    pose.setRotation(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w));
    e.object->setWorldTransform(pose);
    if (!state.inWorld)
    {
        world->addCollisionObject(e.object.get(), state.role.layer, -1); // the layer picks its box tree
        state.inWorld = true;
    }
}

void PhysicsWorld::FindOverlaps()
{
    if (!resizedSlots.empty())
    {
        // Contact points cached for a resized volume lie on its old surface: found again from scratch.
        const int count = dispatcher->getNumManifolds();
        for (int i = 0; i < count; ++i)
        {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int a = m->getBody0()->getUserIndex();
            const int b = m->getBody1()->getUserIndex();
            if ((a >= 0 && entries[a].resized) || (b >= 0 && entries[b].resized))
            {
                m->clearManifold();
            }
        }
        for (const int slot : resizedSlots)
        {
            entries[slot].resized = false;
        }
        resizedSlots.clear();
    }
    world->performDiscreteCollisionDetection();
    ++stepCount;
    fresh.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int a = m->getBody0()->getUserIndex();
        const int b = m->getBody1()->getUserIndex();
        if (a < 0 || b < 0 || a == b)
        {
            continue;
        }
        const SlotState& sa = states[a];
        const SlotState& sb = states[b];
        if (!sa.inWorld || !sb.inWorld || !Reports(sa.role, sb.role))
        {
            continue;
        }
        bool touching = false;
        for (int k = 0; k < m->getNumContacts() && !touching; ++k)
        {
            touching = m->getContactPoint(k).getDistance() <= 0.0f;
        }
        if (!touching)
        {
            continue;
        }
        // Ordered by instance id, read from the slots: the colliders themselves are not visited.
        const bool swapped = sa.id > sb.id;
        const int first = swapped ? b : a;
        const int second = swapped ? a : b;
        const SlotState& low = swapped ? sb : sa;
        const SlotState& high = swapped ? sa : sb;
        const Pair key{low.id, high.id, low.collider, high.collider, first, second, stepCount};
        // Known pairs are only stamped; the list is re-sorted only by what came or went.
        const auto known = std::lower_bound(pairs.begin(), pairs.end(), key);
        if (known != pairs.end() && *known == key)
        {
            known->seen = stepCount;
        }
        else
        {
            fresh.push_back(key);
        }
    }
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
}

void PhysicsWorld::Step()
{
    if (matrixRevision != Physics::LayerMatrixRevision())
    {
        // Pairs the old matrix refused or allowed are judged again as the colliders come back in.
        matrixRevision = Physics::LayerMatrixRevision();
        for (size_t slot = 0; slot < entries.size(); ++slot)
        {
            RemoveFromWorld(static_cast<int>(slot));
        }
    }
    // A collider that is off is out of the world (it left when it went off) and has nothing to sync;
    // Sync itself changes no one's watch, so the list holds still under the walk.
    for (const int slot : watched)
    {
        Sync(slot);
    }
    FindOverlaps();

    enters.clear();
    stays.clear();
    exits.clear();
    for (const Pair& p : fresh)
    {
        enters.push_back({p.a, p.b});
    }
    for (const Pair& p : pairs)
    {
        if (p.seen != stepCount)
        {
            exits.push_back({p.a, p.b});
        }
        else if (ListensThisStep(p.slotA) || ListensThisStep(p.slotB))
        {
            stays.push_back({p.a, p.b});
        }
    }
    if (!fresh.empty() || !exits.empty())
    {
        merged.clear();
        merged.reserve(pairs.capacity()); // the two lists trade places: both keep the larger room
        std::merge(pairs.begin(), pairs.end(), fresh.begin(), fresh.end(), std::back_inserter(merged));
        std::erase_if(merged, [this](const Pair& p) { return p.seen != stepCount; });
        pairs.swap(merged);
    }

    // Callbacks may switch off, destroy or add colliders: each delivery checks both sides again.
    DeliverAll(Contact::Enter, enters);
    DeliverAll(Contact::Stay, stays);
    DeliverAll(Contact::Exit, exits);
}

bool PhysicsWorld::Listens(const Collider* collider)
{
    for (const auto& component : collider->gameObject()->Components())
    {
        if (component->enabled() && component->WantsTriggerStay())
        {
            return true;
        }
    }
    return false;
}

// A collider is in many pairs (the hero's with every enemy round it): its components are asked once a
// step. No callback runs while the stays are listed, so the answer holds for the whole list.
bool PhysicsWorld::ListensThisStep(int slot)
{
    SlotState& state = states[slot];
    if (state.listensStep != stepCount)
    {
        state.listensStep = stepCount;
        state.listens = Listens(state.collider);
    }
    return state.listens;
}

bool PhysicsWorld::Live(const Collider* collider) const
{
    if (!collider || collider->IsDestroying() || !collider->isActiveAndEnabled())
    {
        return false;
    }
    const int slot = collider->physicsSlot;
    return slot >= 0 && slot < static_cast<int>(states.size()) && states[slot].collider == collider &&
           states[slot].inWorld;
}

void PhysicsWorld::DeliverAll(Contact kind, const std::vector<Event>& list)
{
    for (const Event& event : list)
    {
        Deliver(kind, event.a.Get(), event.b.Get());
        Deliver(kind, event.b.Get(), event.a.Get());
    }
}

void PhysicsWorld::Deliver(Contact kind, Collider* self, Collider* other)
{
    if (!Live(self) || !Live(other))
    {
        return;
    }
    // The component list may change under the callbacks; walk a copy of weak references.
    receivers.clear();
    for (const auto& component : self->gameObject()->Components())
    {
        receivers.emplace_back(component.get());
    }
    const WeakRef<Collider> selfRef(self);
    const WeakRef<Collider> otherRef(other);
    for (const WeakRef<Component>& ref : receivers)
    {
        Component* receiver = ref.Get();
        if (!receiver || receiver->IsDestroying() || !receiver->enabled() ||
            (kind == Contact::Stay && !receiver->WantsTriggerStay()))
        {
            continue;
        }
        if (!Live(selfRef.Get()) || !Live(otherRef.Get()))
        {
            return;
        }
        switch (kind)
        {
        case Contact::Enter:
            receiver->OnTriggerEnter(other);
            break;
        case Contact::Stay:
            receiver->OnTriggerStay(other);
            break;
        case Contact::Exit:
            receiver->OnTriggerExit(other);
            break;
        }
    }
}
