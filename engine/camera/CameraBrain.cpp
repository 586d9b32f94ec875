/*
 * Each LateUpdate asks for the live virtual camera, starts a cut or a blend if it has changed, and
 * writes the resulting pose to this object's transform and Camera. Apply also records that pose in
 * output, where the next blend starts, so a pose set here must go through Apply.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

REGISTER_COMPONENT(CameraBrain)

void CameraBrain::Read(const FieldReader& in)
{
    in.Get("defaultBlend", defaultBlend.time);
    int style = static_cast<int>(defaultBlend.style);
    if (in.GetEnum("blendStyle", style, {"Cut", "EaseInOut", "Linear"}))
    {
        defaultBlend.style = static_cast<BlendStyle>(style);
    }
    in.Get("ignoreTimeScale", ignoreTimeScale);
}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const
{
    return active.Get();
}

float CameraBrain::BlendWeight() const
{
    if (!blending || blendDuration <= 0.0f)
    {
        return 1.0f;
    }
    const float t = std::clamp(blendElapsed / blendDuration, 0.0f, 1.0f);
    // Smoothstep starts and ends with zero slope: a quarter of the way through, it gives 0.0625 *
    // 2.5, about 0.156.
    return blendStyle == BlendStyle::Linear ? t : t * t * (3.0f - 2.0f * t);
}

CameraBrain::Pose CameraBrain::PoseOf(const VirtualCamera& camera)
{
    return {camera.transform()->position(), camera.transform()->rotation(), camera.fieldOfView};
}

void CameraBrain::Apply(const Pose& pose)
{
    output = pose;
    hasOutput = true;
    transform()->SetPosition(pose.position);
    transform()->SetRotation(pose.rotation);
    if (Camera* camera = GetComponent<Camera>())
    {
        camera->fieldOfView = pose.fieldOfView;
    }
}

void CameraBrain::LateUpdate()
{
    VirtualCamera* live = VirtualCamera::Live();
    if (!live)
    {
        // hasOutput stays set, so a camera switched on later is blended to from the last pose,
        // unless the default blend is a cut.
        blending = false; // nothing to follow: the camera stays where it is
        active.Reset();
        return;
    }
    if (live != active.Get())
    {
        active = live;
        const bool cut = !hasOutput || defaultBlend.style == BlendStyle::Cut || defaultBlend.time <= 0.0f;
        blending = !cut;
        if (blending)
        {
            // From wherever the camera is now, which also covers a blend cut short by another switch.
            from = output;
            blendElapsed = 0.0f;
            // Time and style are copied, so changing defaultBlend does not disturb a blend under
            // way.
            blendDuration = defaultBlend.time;
            blendStyle = defaultBlend.style;
        }
    }
    else if (blending)
    {
        // The frame of the switch adds no time: its weight is 0, and the first blended pose is
        // exactly the old one.
        blendElapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (blendElapsed >= blendDuration - 1e-5f)
        {
            blending = false;
        }
    }

    const Pose target = PoseOf(*live);
    if (!blending)
    {
        Apply(target);
        return;
    }
    const float w = BlendWeight();
    Apply({glm::mix(from.position, target.position, w), glm::slerp(from.rotation, target.rotation, w),
           from.fieldOfView + (target.fieldOfView - from.fieldOfView) * w});
}
