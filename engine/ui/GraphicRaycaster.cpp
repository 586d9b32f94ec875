/*
 * Finds the graphics of a root canvas that lie under a screen point. Raycast turns the point into
 * a ray, meets it with the plane of each candidate's rect and appends a result for every rect that
 * contains the meeting point. For screen-space canvases it also stores the hits with all the state
 * they depended on, and Remembers decides whether the next call may replay them. Enabled
 * raycasters are kept in a shared list that OnEnable, OnDisable and the destructor maintain.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/camera/Camera.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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
    // Made on first use and not freed, so a raycaster destroyed while the program exits can still
    // take itself off the list.
    static auto* list = new std::vector<GraphicRaycaster*>();
    return *list;
}

// A group's fields that decide whether the graphics below it are hit.
uint8_t RaycastFlags(const CanvasGroup& group)
{
    // One bit per field lets a single byte comparison notice a change: an enabled group that
    // blocks raycasts gives 1 + 4 = 5.
    return static_cast<uint8_t>((group.blocksRaycasts ? 1u : 0u) | (group.ignoreParentGroups ? 2u : 0u) |
                                (group.enabled() ? 4u : 0u));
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
            // Shifting a 32-bit value by 32 or more is undefined, so numbers outside 0 to 31 are
            // dropped. The list 0, 5 gives the mask 33.
            if (bit >= 0 && bit < 32)
            {
                layerMask |= 1u << bit;
            }
        }
    }
    int mask = 0;
    // Read after the list, so a plain mask replaces it when both are present; -1 turns into all 32
    // bits.
    if (in.Get("layerMask", mask))
    {
        layerMask = static_cast<uint32_t>(mask);
    }
    in.Get("ignoreReversedGraphics", ignoreReversedGraphics);
}

void GraphicRaycaster::OnEnable()
{
    // Removed first, so that enabling twice does not list the raycaster twice.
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
        memory.valid = false;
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
    if (screen && Remembers(target, ray.origin, ray.direction))
    {
        // The canvases' order is read again: another canvas's sorting order may have changed it.
        const int canvasOrder = memory.hits.empty() ? 0 : CanvasOrder(target);
        // Copied by value: the two orders are refreshed in the copy while the stored hit stays as
        // it was.
        for (RaycastResult hit : memory.hits)
        {
            hit.sortingOrder = target->sortingOrder;
            hit.canvasOrder = canvasOrder;
            results.push_back(hit);
        }
        return;
    }
    // Read ahead of the walk: an edit made while walking makes the memory stale, never right.
    const uint64_t treeVersion = target->transform()->TreeVersion();
    const uint64_t componentsVersion = target->transform()->ComponentsVersion();
    // The caller may pass a list that already holds other canvases' hits; this marks where the new
    // ones start.
    const size_t firstHit = results.size();
    // The canvas's place among the drawn ones, worked out at the first hit: most raycasters are hit
    // by nothing, and listing the canvases for each of them every frame was a cost of its own.
    int canvasOrder = -1;
    const std::vector<Canvas::Entry>& entries = target->Graphics();
    for (const Canvas::Entry& entry : entries)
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
        // The axes keep the object's scale and are not normalised, so the steps below must work
        // for axes of any length.
        const glm::vec3 ex(m[0]);
        const glm::vec3 ey(m[1]);
        const glm::vec3 origin(m[3]);
        const glm::vec3 normal = glm::cross(ex, ey);
        const float facing = glm::dot(normal, ray.direction);
        // Near zero, the ray runs along the plane or the rect is scaled flat, and the division
        // below would blow up. A negative value means the ray meets the normal head on, which
        // counts as the back.
        if (std::abs(facing) < 1e-12f || (ignoreReversedGraphics && facing < 0.0f))
        {
            continue;
        }
        // The normal's length cancels out, so it need not be a unit vector: a plane 10 ahead with
        // a normal of length 4 gives 40 / 4 = 10.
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
        // Solves for the hit in units of the two axes, which also works when they are skewed. With
        // ex = (2,0,0), ey = (0,3,0) and d = (4,6,0), det is 36, dx is 8 and dy is 18, so local is
        // (2, 2).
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
            canvasOrder = CanvasOrder(target);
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
    if (!screen)
    {
        // Seen through a camera that moves: not remembered.
        memory.valid = false;
        return;
    }
    memory.valid = true;
    memory.treeVersion = treeVersion;
    memory.componentsVersion = componentsVersion;
    memory.canvas = target;
    memory.rayOrigin = ray.origin;
    memory.rayDirection = ray.direction;
    memory.layerMask = layerMask;
    memory.ignoreReversedGraphics = ignoreReversedGraphics;
    memory.seen.clear();
    // Entries the walk skipped are stored too, since a changed target flag or layer could turn
    // them into hits.
    for (const Canvas::Entry& entry : entries)
    {
        const RectTransform* rt = entry.graphic->rectTransform();
        memory.seen.push_back({entry.graphic, rt, rt ? rt->Version() : 0, entry.graphic->gameObject()->layer,
                               entry.graphic->raycastTarget});
    }
    memory.groups.clear();
    // Takes in every listed group, not just those above this canvas, so a change in an unrelated
    // one costs a fresh walk.
    for (const CanvasGroup* group : CanvasGroup::All())
    {
        memory.groups.emplace_back(group, RaycastFlags(*group));
    }
    memory.hits.assign(results.begin() + static_cast<std::ptrdiff_t>(firstHit), results.end());
}

// True when the stored hits still hold for this ray. The ray is compared exactly, so the slightest
// pointer movement leads to a new walk.
bool GraphicRaycaster::Remembers(const Canvas* target, const glm::vec3& origin,
                                 const glm::vec3& direction) const
{
    const Transform* root = target->transform();
    if (!memory.valid || memory.canvas != target || memory.treeVersion != root->TreeVersion() ||
        memory.componentsVersion != root->ComponentsVersion() || memory.rayOrigin != origin ||
        memory.rayDirection != direction || memory.layerMask != layerMask ||
        memory.ignoreReversedGraphics != ignoreReversedGraphics)
    {
        return false;
    }
    const std::vector<CanvasGroup*>& groups = CanvasGroup::All();
    if (groups.size() != memory.groups.size())
    {
        return false;
    }
    for (size_t i = 0; i < groups.size(); ++i)
    {
        // The stored group pointer is compared but not followed, so a group destroyed since then
        // does no harm here. A different order of groups counts as a change.
        if (groups[i] != memory.groups[i].first || RaycastFlags(*groups[i]) != memory.groups[i].second)
        {
            return false;
        }
    }
    // The same tree: every graphic seen is still there (one destroyed would have moved its version).
    for (const Seen& seen : memory.seen)
    {
        // Follows stored graphic pointers, which relies on the tree version having matched above;
        // this loop must stay after that check.
        if (seen.graphic->raycastTarget != seen.target || seen.graphic->gameObject()->layer != seen.layer ||
            (seen.rect && seen.rect->Version() != seen.version))
        {
            return false;
        }
    }
    return true;
}

int GraphicRaycaster::CanvasOrder(const Canvas* target)
{
    const std::vector<Canvas*>& canvases = Canvas::ActiveCanvases();
    const auto it = std::find(canvases.begin(), canvases.end(), target);
    // A canvas that is not listed gets place 0, the same as the first one.
    return it != canvases.end() ? static_cast<int>(it - canvases.begin()) : 0;
}
