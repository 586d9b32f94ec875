// BoxCollider: a box of `size` around the collider's centre, turned with its object.
#pragma once

#include "engine/physics/Collider.h"

class BoxCollider : public Collider
{
public:
    void Read(const FieldReader& in) override;
    ColliderShape WorldShape() const override;
    LocalVolume Local() const override;

    glm::vec3 size{1.0f};
};
