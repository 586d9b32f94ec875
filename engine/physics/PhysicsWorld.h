// PhysicsWorld: the Bullet collision world behind the colliders; finds overlaps and reports them.
#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btCollisionWorld;
class btCollisionObject;
class btCollisionShape;

class PhysicsWorld
{
public:
    static PhysicsWorld& Instance();

    // Colliders register for their whole life; the step decides who is in the world.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    // Out of the world at once, its pairs forgotten without exits (disabled or deactivated).
    void Leave(Collider* collider);

    // One physics step (the frame loop's Physics phase): sync transforms, find overlaps, call back.
    // A collider keeps its broadphase proxy and its pairs while it stays on: moves and size changes
    // only refresh its box (resized shapes in place); it leaves Bullet's world only when disabled,
    // deactivated, destroyed, or when its kind of volume changes.
    void Step();

    int CollidersInWorld() const;
    int OverlapCount() const { return static_cast<int>(pairs.size()); }

private:
    class Filter;
    friend class Filter;

    struct Entry
    {
        Collider* collider = nullptr;
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> shape;
        ColliderShape built; // the volume the shape was made for
        bool inWorld = false;
        bool trigger = false;
        bool hasBody = false;
        bool resized = false; // this step, in place: its cached contact points are stale
    };
    struct Pair
    {
        uint64_t first = 0; // lower instance id
        uint64_t second = 0;
        Collider* a = nullptr; // the collider with id `first`
        Collider* b = nullptr;
        bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
        bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
    };
    struct Event
    {
        WeakRef<Collider> a;
        WeakRef<Collider> b;
    };
    enum class Contact
    {
        Enter,
        Stay,
        Exit,
    };

    PhysicsWorld();
    void Sync(int slot);
    void RemoveFromWorld(Entry& entry);
    void ForgetPairs(const Collider* collider);
    void FindOverlaps();
    bool Reports(const Entry& a, const Entry& b) const;
    bool Live(const Collider* collider) const;
    void DeliverAll(Contact kind, const std::vector<Event>& list);
    void Deliver(Contact kind, Collider* self, Collider* other);

    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btCollisionWorld> world;

    std::vector<Entry> entries;
    std::vector<int> freeSlots;
    std::vector<Pair> pairs;   // overlapping and reported, sorted
    std::vector<Pair> current; // this step's overlaps, being built
    bool anyResized = false;
    std::vector<Event> enters;
    std::vector<Event> stays;
    std::vector<Event> exits;
    std::vector<WeakRef<Component>> receivers;
};
