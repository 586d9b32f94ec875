/*
 * Converts between screen pixels and the plane the screen canvases lie on, and finds the pixel at
 * an object's centre. Both conversions take PlaneSize() afresh, so they undo each other only while
 * the canvas and screen sizes hold. ScreenPointOf goes through PlaneToScreen or the main camera,
 * depending on the object's root canvas.
 */
#include "engine/ui/InterfaceSpace.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Screen.h"
#include "engine/render/InterfaceSource.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

glm::vec2 InterfaceSpace::PlaneSize()
{
    if (const std::optional<glm::vec2> units = Canvas::ScaledScreenUnits())
    {
        return *units / UnitsPerWorldUnit;
    }
    return InterfaceSource::DefaultPlaneSize();
}

glm::vec2 InterfaceSpace::PlaneToScreen(const glm::vec3& world)
{
    const glm::vec2 plane = PlaneSize();
    // On a plane 8 units wide and a 1920-pixel screen, x = 2 gives (0.25 + 0.5) * 1920 = 1440.
    return {(world.x / plane.x + 0.5f) * static_cast<float>(Screen::width()),
            (world.y / plane.y + 0.5f) * static_cast<float>(Screen::height())};
}

glm::vec3 InterfaceSpace::ScreenToPlane(const glm::vec2& pixels)
{
    // At least 1, so a screen of zero size can't cause a division by zero.
    const float w = static_cast<float>(std::max(Screen::width(), 1));
    const float h = static_cast<float>(std::max(Screen::height(), 1));
    const glm::vec2 plane = PlaneSize();
    return {(pixels.x / w - 0.5f) * plane.x, (pixels.y / h - 0.5f) * plane.y, PlaneDistance};
}

Ray InterfaceSpace::ScreenRay(const glm::vec2& pixels)
{
    const glm::vec3 onPlane = ScreenToPlane(pixels);
    // Rays are parallel, not fanned out from one eye point: each starts at z = 0 straight in front
    // of its plane point.
    return {{onPlane.x, onPlane.y, 0.0f}, {0.0f, 0.0f, 1.0f}};
}

std::optional<glm::vec2> InterfaceSpace::ScreenPointOf(const GameObject* object)
{
    if (!object)
    {
        return std::nullopt;
    }
    Transform* t = object->transform();
    glm::vec3 world = t->position();
    if (const auto* rt = dynamic_cast<const RectTransform*>(t))
    {
        world = rt->TransformPoint(glm::vec3(rt->rect().center(), 0.0f));
    }
    const Canvas* canvas = nullptr;
    // The nearest enabled canvas decides, starting with the object itself; disabled ones are
    // passed over.
    for (const GameObject* node = object; node && !canvas; node = node->ParentObject())
    {
        if (const Canvas* found = node->GetComponent<Canvas>(); found && found->enabled())
        {
            canvas = found->rootCanvas();
        }
    }
    glm::vec2 pixels{0.0f};
    if (canvas && canvas->isScreenSpace())
    {
        pixels = PlaneToScreen(world);
    }
    else
    {
        const Camera* camera = Camera::main();
        if (!camera)
        {
            return std::nullopt;
        }
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        // A point level with or behind the camera has no usable pixel.
        if (screen.z <= 0.0f)
        {
            return std::nullopt;
        }
        pixels = {screen.x, screen.y};
    }
    if (pixels.x < 0.0f || pixels.y < 0.0f || pixels.x > static_cast<float>(Screen::width()) ||
        pixels.y > static_cast<float>(Screen::height()))
    {
        return std::nullopt;
    }
    return pixels;
}
