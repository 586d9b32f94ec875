// CameraBrain: puts the main camera on the live virtual camera, blending when the live one changes.
#pragma once

#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class Camera;
class VirtualCamera;

// Runs early in LateUpdate (after the game moved its virtual cameras in Update, before other
// LateUpdates that turn things towards the camera). The first live camera is cut to; later changes
// blend position, rotation and field of view from wherever the camera is towards the new camera's
// moving pose.
class CameraBrain : public Component
{
public:
    enum class BlendStyle
    {
        Cut,
        EaseInOut, // smoothstep
        Linear,
    };
    struct Blend
    {
        BlendStyle style = BlendStyle::EaseInOut;
        float time = 2.0f;
    };

    void Read(const FieldReader& in) override;
    void LateUpdate() override;
    int ExecutionOrder() const override { return -100; }

    Blend defaultBlend;
    bool ignoreTimeScale = false; // blends on real time when set

    bool IsBlending() const { return blending; }
    VirtualCamera* ActiveVirtualCamera() const;
    // Blend progress 0..1 (1 when not blending).
    float BlendWeight() const;

private:
    struct Pose
    {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fieldOfView = 60.0f;
    };
    static Pose PoseOf(const VirtualCamera& camera);
    void Apply(const Pose& pose);

    WeakRef<VirtualCamera> active;
    bool hasOutput = false;
    bool blending = false;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    BlendStyle blendStyle = BlendStyle::EaseInOut;
    Pose from;
    Pose output;
};
