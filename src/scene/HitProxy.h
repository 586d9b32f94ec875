// HitProxy: how an attacker reaches its victim: the victim's handler for a blow of some damage.
#pragma once

#include "engine/core/Component.h"

#include <functional>

// The attacker finds the HitProxy on the collider it touched (or that collider's parent) and calls
// Hit; the victim set the handler when it started its life on the object.
class HitProxy : public Component
{
public:
    using Action = std::function<void(float)>;

    bool WantsUpdate() const override { return false; }

    // Replaces the handler; an empty one makes blows do nothing.
    void SetData(Action _action) { action = std::move(_action); }
    void Hit(float damage) const
    {
        if (action)
        {
            Action keep = action; // the handler may replace itself while it runs
            keep(damage);
        }
    }
    bool HasAction() const { return static_cast<bool>(action); }

    Action action;
};
