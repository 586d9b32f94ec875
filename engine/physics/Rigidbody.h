// Rigidbody: marks an object (and the colliders below it) as a moving body for trigger contacts.
#pragma once

#include "engine/core/Component.h"

// The engine moves nothing by physics: bodies are moved by their transforms (tweens, agents,
// animation). The fields are kept for templates and for code that reads them.
class Rigidbody : public Component
{
public:
    bool WantsUpdate() const override { return false; }
    void Read(const FieldReader& in) override;

    bool isKinematic = true;
    bool useGravity = false;
    float mass = 1.0f;
};
