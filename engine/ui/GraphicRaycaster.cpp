#include "engine/ui/GraphicRaycaster.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/camera/Camera.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InterfaceSpace.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(GraphicRaycaster)

namespace
{
std::vector<GraphicRaycaster*>& Registered()
{
    static auto* list = new std::vector<GraphicRaycaster*>();
    return *list;
}
} // namespace

GraphicRaycaster::~GraphicRaycaster()
{
    std::erase(Registered(), this);
}

void GraphicRaycaster::Read(const FieldReader& in)
{
    std::vector<float> layers;
    if (in.Get("layers", layers))
    {
        layerMask = 0;
        for (float layer : layers)
        {
            const int bit = static_cast<int>(layer);
            if (bit >= 0 && bit < 32)
            {
                layerMask |= 1u << bit;
            }
        }
    }
    int mask = 0;
    if (in.Get("layerMask", mask))
    {
        layerMask = static_cast<uint32_t>(mask);
    }
    in.Get("ignoreReversedGraphics", ignoreReversedGraphics);
}

void GraphicRaycaster::OnEnable()
{
    std::erase(Registered(), this);
    Registered().push_back(this);
}

void GraphicRaycaster::OnDisable()
{
    std::erase(Registered(), this);
}

const std::vector<GraphicRaycaster*>& GraphicRaycaster::All()
{
    return Registered();
}

Canvas* GraphicRaycaster::canvas() const
{
    return GetComponent<Canvas>();
}

Camera* GraphicRaycaster::eventCamera() const
{
    return Camera::main();
}

void GraphicRaycaster::Raycast(const glm::vec2& screenPoint, std::vector<RaycastResult>& results) const
{
    Canvas* target = canvas();
    if (!target || !target->isActiveAndEnabled() || !target->isRootCanvas())
    {
        return;
    }
    const bool screen = target->isScreenSpace();
    Ray ray;
    if (screen)
    {
        ray = InterfaceSpace::ScreenRay(screenPoint);
    }
    else
    {
        const Camera* camera = eventCamera();
        // A world-space canvas the camera does not draw cannot be hit either.
        if (!camera || !camera->Sees(target->gameObject()->layer))
        {
            return;
        }
        ray = camera->ScreenPointToRay(screenPoint);
    }
    // The canvas's place among the drawn ones, worked out at the first hit: most raycasters are hit
    // by nothing, and listing the canvases for each of them every frame was a cost of its own.
    int canvasOrder = -1;
    for (const Canvas::Entry& entry : target->Graphics())
    {
        Graphic* graphic = entry.graphic;
        if (entry.blocked || !graphic->raycastTarget)
        {
            continue;
        }
        GameObject* object = graphic->gameObject();
        if (((layerMask >> object->layer) & 1u) == 0)
        {
            continue;
        }
        const RectTransform* rt = graphic->rectTransform();
        if (!rt)
        {
            continue;
        }
        // The rect's plane from its world matrix: no inverse needed.
        const glm::mat4& m = rt->localToWorldMatrix();
        const glm::vec3 ex(m[0]);
        const glm::vec3 ey(m[1]);
        const glm::vec3 origin(m[3]);
        const glm::vec3 normal = glm::cross(ex, ey);
        const float facing = glm::dot(normal, ray.direction);
        if (std::abs(facing) < 1e-12f || (ignoreReversedGraphics && facing < 0.0f))
        {
            continue;
        }
        const float distance = glm::dot(origin - ray.origin, normal) / facing;
        if (distance < 0.0f)
        {
            continue;
        }
        const glm::vec3 hit = ray.GetPoint(distance);
        const glm::vec3 d = hit - origin;
        const float a = glm::dot(ex, ex);
        const float b = glm::dot(ex, ey);
        const float c = glm::dot(ey, ey);
        const float det = a * c - b * b;
        if (std::abs(det) < 1e-20f)
        {
            continue;
        }
        const float dx = glm::dot(d, ex);
        const float dy = glm::dot(d, ey);
        const glm::vec2 local{(c * dx - b * dy) / det, (a * dy - b * dx) / det};
        if (!rt->rect().Contains(local))
        {
            continue;
        }
        if (canvasOrder < 0)
        {
            const std::vector<Canvas*>& canvases = Canvas::ActiveCanvases();
            const auto it = std::find(canvases.begin(), canvases.end(), target);
            canvasOrder = it != canvases.end() ? static_cast<int>(it - canvases.begin()) : 0;
        }
        RaycastResult result;
        result.gameObject = object;
        result.graphic = graphic;
        result.module = this;
        result.worldPosition = hit;
        result.distance = distance;
        result.screenSpace = screen;
        result.sortingOrder = target->sortingOrder;
        result.canvasOrder = canvasOrder;
        result.depth = entry.depth;
        results.push_back(result);
    }
}
