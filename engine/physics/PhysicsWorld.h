// PhysicsWorld: the Bullet collision world behind the colliders; finds overlaps and reports them.
#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btOverlapFilterCallback;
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
    // Switched on (enabled on an active object): looked at by the steps from now on.
    void Join(Collider* collider);
    // Out of the world at once, its pairs forgotten without exits (disabled or deactivated), and no
    // longer looked at by the steps until it joins again.
    void Leave(Collider* collider);

    // One physics step (the frame loop's Physics phase): sync transforms, find overlaps, call back.
    // A collider keeps its broadphase proxy and its pairs while it stays on: moves and size changes
    // only refresh its box (resized shapes in place), and one whose transform and own fields did not
    // change since the last step is not looked at again, nor its box or its pairs with others that
    // stood still (what they found holds); it leaves Bullet's world only when disabled,
    // deactivated, destroyed, or when its kind of volume changes. Pairs that could never report (no
    // trigger or no body on either side, or layers that do not meet) are refused by the broadphase,
    // so Bullet keeps no pair and runs no narrow phase for them; a change of trigger flag, body, layer
    // or layer matrix puts the collider through the broadphase again. Only colliders that are switched
    // on are walked, in the order of their slots; the parked copies of a pool cost nothing.
    void Step();

    int CollidersInWorld() const;
    // Colliders the step walks: switched on since they last went off.
    int CollidersWatched() const { return static_cast<int>(watched.size()); }
    int OverlapCount() const { return static_cast<int>(pairs.size()); }
    // Pairs Bullet's broadphase keeps (each one costs a narrow-phase test per step).
    int BroadphasePairCount() const;

private:
    class Filter;
    friend class Filter;

    // What decides whether a collider may pair; a change sends it through the broadphase again.
    struct Role
    {
        bool trigger = false;
        bool hasBody = false;
        int layer = 0;
        bool operator==(const Role&) const = default;
    };

    struct Entry
    {
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> shape;
        ColliderShape built;         // the volume the shape was made for
        uint64_t builtVersion = 0;   // the transform's Version() at the last sync
        Collider::LocalVolume local; // the collider's own fields at the last sync
        bool resized = false;        // this step, in place: its cached contact points are stale
    };
    // What the walk over Bullet's contacts, the pair filter and the stays read of a slot, packed apart
    // from the entries: that walk visits slots in no order, and each visit was a trip to the collider
    // and to a large entry.
    struct SlotState
    {
        Collider* collider = nullptr;
        uint64_t id = 0; // the collider's instance id, set as it takes the slot
        Role role;
        bool inWorld = false;
        bool listens = false;
        uint32_t listensStep = 0; // the step `listens` was worked out in (it holds for that step only)
    };
    struct Pair
    {
        uint64_t first = 0; // lower instance id
        uint64_t second = 0;
        Collider* a = nullptr; // the collider with id `first`
        Collider* b = nullptr;
        int slotA = -1; // their slots, which they keep while the pair lasts (leaving forgets the pair)
        int slotB = -1;
        uint32_t seen = 0; // the last step that found it touching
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
    void RemoveFromWorld(int slot);
    void Unwatch(int slot);
    void ForgetPairs(const Collider* collider);
    void FindOverlaps();
    static bool Reports(const Role& a, const Role& b);
    static bool Listens(const Collider* collider);
    bool ListensThisStep(int slot);
    bool Live(const Collider* collider) const;
    void DeliverAll(Contact kind, const std::vector<Event>& list);
    void Deliver(Contact kind, Collider* self, Collider* other);

    std::unique_ptr<btOverlapFilterCallback> filter; // outlives the world that calls it
    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<Entry> entries;
    std::vector<SlotState> states; // by slot, beside `entries`
    std::vector<int> freeSlots;
    std::vector<int> watched; // slots of the colliders switched on, ascending: the step's walk
    std::vector<Pair> pairs;  // overlapping and reported, sorted; kept from step to step
    std::vector<Pair> fresh;  // this step's newcomers, merged into `pairs` once found
    std::vector<Pair> merged; // the buffer the merge writes into
    uint32_t stepCount = 0;
    uint32_t matrixRevision = 0;
    std::vector<int> resizedSlots; // this step's resized colliders (Sync to FindOverlaps, nothing between)
    std::vector<Event> enters;
    std::vector<Event> stays;
    std::vector<Event> exits;
    std::vector<WeakRef<Component>> receivers;
};
