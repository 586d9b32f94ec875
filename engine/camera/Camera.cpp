/*
 * Keeps a list of the enabled cameras and converts between world space and screen pixels. Both
 * directions use the same left-handed view-projection matrix with clip depth from -1 to 1, built
 * afresh from the transform, lens and screen shape at each call. OnEnable and OnDisable maintain
 * the list, and main searches it in order.
 */
#include "engine/camera/Camera.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(Camera)

namespace
{
// The list is never freed, so a camera destroyed during static teardown can still remove itself.
std::vector<Camera*>& Registry()
{
    static auto* enabled = new std::vector<Camera*>();
    return *enabled;
}
} // namespace

Camera::~Camera()
{
    std::erase(Registry(), this);
}

void Camera::OnEnable()
{
    std::vector<Camera*>& enabled = Registry();
    if (std::find(enabled.begin(), enabled.end(), this) == enabled.end())
    {
        enabled.push_back(this);
    }
}

void Camera::OnDisable()
{
    std::erase(Registry(), this);
}

const std::vector<Camera*>& Camera::Enabled()
{
    return Registry();
}

void Camera::Read(const FieldReader& in)
{
    in.Get("fieldOfView", fieldOfView);
    in.Get("minimumAspect", minimumAspect);
    in.Get("near", nearClipPlane);
    in.Get("far", farClipPlane);
    in.Get("orthographic", orthographic);
    in.Get("orthographicSize", orthographicSize);
    in.Get("depth", depth);
    in.Get("clearColor", clearColor);
    in.Get("background", backgroundColor);
    std::vector<float> hiddenLayers;
    // Each listed layer clears one bit: 3 turns 0xFFFFFFFF into 0xFFFFFFF7. A cullingMask field,
    // read afterwards, replaces the whole result.
    if (in.Get("hideLayers", hiddenLayers))
    {
        for (float layer : hiddenLayers)
        {
            cullingMask &= ~(1u << static_cast<int>(layer));
        }
    }
    int mask = 0;
    if (in.Get("cullingMask", mask))
    {
        cullingMask = static_cast<uint32_t>(mask);
    }
}

Camera* Camera::main()
{
    for (Camera* camera : Registry())
    {
        if (camera->enabled() && !camera->IsDestroying() && camera->gameObject()->CompareTag("MainCamera"))
        {
            return camera;
        }
    }
    return nullptr;
}

float Camera::aspect() const
{
    return Screen::aspect();
}

float Camera::WidenedFieldOfView(float fieldOfView, float aspect, float minimumAspect)
{
    if (minimumAspect <= 0.0f || aspect <= 0.0f || aspect >= minimumAspect)
    {
        return fieldOfView;
    }
    // The width seen is proportional to the half-angle's tangent times the aspect, so the tangent
    // grows by minimumAspect / aspect to keep it. With 60 degrees, a minimum of 1.5 and an aspect
    // of 0.75, 0.577 doubles to 1.155, which gives about 98.2 degrees.
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * minimumAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfTan));
}

glm::mat4 Camera::viewMatrix() const
{
    const glm::vec3 eye = transform()->position();
    return glm::lookAtLH(eye, eye + transform()->forward(), transform()->up());
}

glm::mat4 Camera::projectionMatrix() const
{
    if (orthographic)
    {
        const float h = orthographicSize;
        const float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(EffectiveFieldOfView()), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1.0f);
    const glm::vec3 eye = glm::vec3(viewMatrix() * glm::vec4(world, 1.0f));
    // In perspective, w nears zero for a point level with the eye, and the division would blow up.
    // The returned z is view-space depth, negative behind the camera.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * Screen::width(), (ndc.y * 0.5f + 0.5f) * Screen::height(), eye.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    const Ray ray = ScreenPointToRay({screen.x, screen.y});
    // z is measured from the camera along the view axis; the ray starts on the near plane.
    const glm::vec3 forward = transform()->forward();
    const float along = glm::dot(ray.direction, forward);
    const float remaining = screen.z - glm::dot(ray.origin - transform()->position(), forward);
    // Rays away from the centre are slanted, so the remaining depth is divided by the cosine to
    // the forward axis. For z = 10, a near plane at 0.3 and a cosine of 0.97, the ray runs 9.7 /
    // 0.97 = 10 units.
    return ray.GetPoint(along > 1e-6f ? remaining / along : remaining);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const
{
    const glm::vec2 ndc{screen.x / Screen::width() * 2.0f - 1.0f, screen.y / Screen::height() * 2.0f - 1.0f};
    const glm::mat4 inverse = glm::inverse(viewProjectionMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // Unprojected points are homogeneous: each needs its own divide by w before their difference
    // is a direction.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}
