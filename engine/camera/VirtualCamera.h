// VirtualCamera: a pose and lens the main camera can take; the brain follows the best one.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

// The pose is the object's world transform; the game moves it (or turns it off) and the brain on
// the main camera follows. Among the active, enabled virtual cameras the highest priority is live;
// on a tie the one switched on last wins.
class VirtualCamera : public Component
{
public:
    VirtualCamera();
    ~VirtualCamera() override;

    bool WantsUpdate() const override { return false; }
    void Read(const FieldReader& in) override;
    void OnEnable() override;

    int priority = 10;
    float fieldOfView = 60.0f; // vertical, degrees

    // The live one: highest priority, then latest switched on; nullptr when none is on.
    static VirtualCamera* Live();
    static const std::vector<VirtualCamera*>& All();

private:
    uint64_t activationStamp = 0;
};
