// Collider: a trigger or solid volume on an object; the physics step reports its overlaps.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

class Rigidbody;

// A collider's volume in world space, with the object's lossy scale applied the usual way: a sphere
// takes the largest scale, a box each axis, a capsule the axis scale for its height and the larger
// of the two others for its radius.
struct ColliderShape
{
    enum class Type
    {
        Sphere,
        Box,
        Capsule,
    };
    Type type = Type::Sphere;
    glm::vec3 center{0.0f};                     // world
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // world
    float radius = 0.0f;                        // sphere, capsule
    glm::vec3 halfExtents{0.0f};                // box
    float halfHeight = 0.0f;                    // capsule: half the straight part, caps excluded
    int axis = 1;                               // capsule: 0 x, 1 y, 2 z
};

// Contacts: a pair of colliders reports OnTriggerEnter/Stay/Exit to the components on each side's own
// object when at least one of them is a trigger and at least one has a Rigidbody on itself or above.
// Turning a collider off (or its object) takes it out silently: no exit; an overlap that still holds
// when it comes back enters again.
class Collider : public Component
{
public:
    Collider();
    ~Collider() override;

    bool WantsUpdate() const override { return false; }
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f}; // local to the object

    // The nearest Rigidbody on this object or an ancestor; nullptr when there is none. Looked up
    // again only after components came or went on the way up (or the object moved in the tree).
    Rigidbody* attachedRigidbody() const;
    // The point of the volume nearest to `point` (world); `point` itself when it lies inside.
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    // World-space box around the volume.
    Bounds bounds() const;
    // The volume as it stands now.
    virtual ColliderShape WorldShape() const = 0;

    // The collider's own fields the world volume is made from besides the transform: the physics
    // step works the volume out again only when these or the transform changed.
    struct LocalVolume
    {
        glm::vec3 center{0.0f};
        glm::vec4 size{0.0f}; // each kind packs its own fields (radius, height, box size, axis)
        bool operator==(const LocalVolume&) const = default;
    };
    virtual LocalVolume Local() const = 0;

protected:
    // Common part of WorldShape: centre and rotation from the transform.
    ColliderShape BaseShape(ColliderShape::Type type) const;

private:
    friend class PhysicsWorld;
    int physicsSlot = -1;
    mutable Rigidbody* body = nullptr;
    mutable uint64_t bodyVersion = 0; // the ComponentsVersion `body` was found at; 0: never looked
};
