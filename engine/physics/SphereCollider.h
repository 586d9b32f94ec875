// SphereCollider: a ball of `radius` around the collider's centre.
#pragma once

#include "engine/physics/Collider.h"

class SphereCollider : public Collider
{
public:
    void Read(const FieldReader& in) override;
    ColliderShape WorldShape() const override;
    LocalVolume Local() const override;

    float radius = 0.5f;
};
