// Camera: a perspective (or orthographic) view of the scene, with world/screen conversions.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

struct Ray
{
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The engine's space is left-handed like the game's maths: +x right, +y up, +z forward.
class Camera : public Component
{
public:
    ~Camera() override;
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera on an object tagged "MainCamera".
    static Camera* main();
    // Cameras enabled on active objects, in the order they were enabled (kept up to date, no search).
    static const std::vector<Camera*>& Enabled();

    float fieldOfView = 60.0f; // vertical, degrees
    // On screens narrower than this width / height, the vertical view widens so that the width
    // seen stays what fieldOfView shows at this shape (0: the vertical view never changes).
    float minimumAspect = 0.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    uint32_t cullingMask = 0xFFFFFFFFu;
    int depth = 0; // cameras draw in rising depth
    bool clearColor = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    float aspect() const;
    // The vertical field of view drawn at the current screen shape (see minimumAspect).
    float EffectiveFieldOfView() const { return WidenedFieldOfView(fieldOfView, aspect(), minimumAspect); }
    static float WidenedFieldOfView(float fieldOfView, float aspect, float minimumAspect);
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
    bool Sees(int layer) const { return (cullingMask >> layer) & 1u; }

    // x, y in pixels from the bottom left; z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The point at screen (x, y) pixels and z units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
};
