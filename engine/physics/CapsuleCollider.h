// CapsuleCollider: a capsule of `radius` and total `height` (caps included) along one local axis.
#pragma once

#include "engine/physics/Collider.h"

class CapsuleCollider : public Collider
{
public:
    void Read(const FieldReader& in) override;
    ColliderShape WorldShape() const override;
    LocalVolume Local() const override;

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 x, 1 y, 2 z
};
