/*
 * Polls the mouse or first touch once per frame and turns it into enter, exit, down, up and click
 * calls on interface objects. Process raycasts, updates hover, then presses and then releases, and
 * handlers see that order. Handlers may destroy or disable objects, so these are held as weak
 * references across calls, and the raw pointers in the shared pointer data are refreshed from them
 * before use. Enabled systems sit in one list, and only its last entry does the per-frame work.
 */
#include "engine/ui/EventSystem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/input/Input.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerHandlers.h"

#include <glm/geometric.hpp>

#include <algorithm>

REGISTER_COMPONENT(EventSystem)

namespace
{
// Allocated once and never freed, so that a system destroyed during program exit can still remove
// itself.
std::vector<EventSystem*>& Systems()
{
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}

// Calls `call` on every enabled component of the object that implements H; true when there was one.
template <class H, class Fn> bool Execute(GameObject* object, Fn&& call)
{
    if (!object)
    {
        return false;
    }
    // A handler may destroy the object or change its components, so the targets are gathered first
    // as weak references and each is checked again just before its call.
    WeakRef<GameObject> alive(object);
    std::vector<WeakRef<Component>> targets;
    for (const auto& component : object->Components())
    {
        if (dynamic_cast<H*>(component.get()) && component->isActiveAndEnabled() &&
            !component->IsDestroying())
        {
            targets.emplace_back(component.get());
        }
    }
    for (const WeakRef<Component>& target : targets)
    {
        Component* c = target.Get();
        if (c && alive && c->isActiveAndEnabled())
        {
            call(dynamic_cast<H*>(c));
        }
    }
    return !targets.empty();
}

// Finds the nearest object, starting with the given one, that has an enabled H; a hit on a
// button's label thus reaches the button.
template <class H> GameObject* HandlerUpwards(GameObject* object)
{
    for (GameObject* node = object; node; node = node->ParentObject())
    {
        for (const auto& component : node->Components())
        {
            if (dynamic_cast<H*>(component.get()) && component->isActiveAndEnabled() &&
                !component->IsDestroying())
            {
                return node;
            }
        }
    }
    return nullptr;
}

bool Before(const RaycastResult& a, const RaycastResult& b)
{
    if (a.screenSpace != b.screenSpace)
    {
        return a.screenSpace;
    }
    // Hits from the same module skip to depth. Across modules the higher sortingOrder wins; on a
    // tie world-space hits go by distance, so 2 comes before 5, and screen hits by canvasOrder.
    if (a.module != b.module)
    {
        if (!a.screenSpace && a.sortingOrder == b.sortingOrder)
        {
            return a.distance < b.distance;
        }
        if (a.sortingOrder != b.sortingOrder)
        {
            return a.sortingOrder > b.sortingOrder;
        }
        if (a.canvasOrder != b.canvasOrder)
        {
            return a.canvasOrder > b.canvasOrder;
        }
    }
    return a.depth > b.depth;
}
} // namespace

EventSystem::~EventSystem()
{
    std::erase(Systems(), this);
}

void EventSystem::Read(const FieldReader& in)
{
    in.Get("pixelDragThreshold", pixelDragThreshold);
}

void EventSystem::OnEnable()
{
    // Removing first prevents a duplicate and moves a system that is enabled again to the back,
    // where current() finds it.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

void EventSystem::OnDisable()
{
    std::erase(Systems(), this);
    HandleEnterExit(nullptr);
    // A press under way is dropped without an up or a click call.
    pressing = false;
    pressRef.Reset();
    rawPressRef.Reset();
}

void EventSystem::Update()
{
    if (current() == this)
    {
        Process();
    }
}

EventSystem* EventSystem::current()
{
    return Systems().empty() ? nullptr : Systems().back();
}

glm::vec2 EventSystem::PointerPosition()
{
    return Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
}

void EventSystem::RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& results) const
{
    results.clear();
    // A copy in a kept buffer: the list stays safe to walk whatever a raycast touches, without an
    // allocation per frame.
    raycasters = GraphicRaycaster::All();
    for (const GraphicRaycaster* raycaster : raycasters)
    {
        if (raycaster->isActiveAndEnabled())
        {
            raycaster->Raycast(screenPoint, results);
        }
    }
    // Stable insertion sort: hits are few, and std::stable_sort would ask for a buffer every frame.
    for (size_t i = 1; i < results.size(); ++i)
    {
        for (size_t j = i; j > 0 && Before(results[j], results[j - 1]); --j)
        {
            std::swap(results[j], results[j - 1]);
        }
    }
}

bool EventSystem::IsPointerOverGameObject(uint32_t layerMask) const
{
    std::vector<RaycastResult>& found = overScratch;
    RaycastAll(PointerPosition(), found);
    return std::any_of(found.begin(), found.end(),
                       [&](const RaycastResult& r)
                       { return ((layerMask >> r.gameObject->layer) & 1u) != 0; });
}

void EventSystem::ForgetDeadObjects()
{
    // The weak references are the authority and pointer mirrors them; a destroyed object turns to
    // null here instead of leaving a dangling address.
    pointer.pointerEnter = enterRef.Get();
    pointer.pointerPress = pressRef.Get();
    pointer.rawPointerPress = rawPressRef.Get();
    std::erase_if(hovered, [](const WeakRef<GameObject>& ref) { return !ref; });
}

void EventSystem::HandleEnterExit(GameObject* newEnter)
{
    ForgetDeadObjects();
    GameObject* old = pointer.pointerEnter;
    if (old == newEnter)
    {
        return;
    }
    // Leave from the old object up to (not including) the first ancestor both share.
    auto sharedAncestor = [&]() -> GameObject*
    {
        for (GameObject* a = old; a; a = a->ParentObject())
        {
            for (GameObject* b = newEnter; b; b = b->ParentObject())
            {
                if (a == b)
                {
                    return a;
                }
            }
        }
        return nullptr;
    }();
    if (!newEnter || !old)
    {
        sharedAncestor = nullptr;
    }
    // old is null at the first enter, or when the hovered object was destroyed; in that case its
    // surviving parents are still in hovered and get their exit before newEnter is entered.
    if (!newEnter || !old)
    {
        // Leave everything still hovered, from the old object upwards.
        std::vector<WeakRef<GameObject>> leaving;
        for (GameObject* node = old; node; node = node->ParentObject())
        {
            if (std::any_of(hovered.begin(), hovered.end(),
                            [&](const WeakRef<GameObject>& h) { return h == node; }))
            {
                leaving.emplace_back(node);
            }
        }
        for (const WeakRef<GameObject>& ref : hovered)
        {
            if (std::none_of(leaving.begin(), leaving.end(),
                             [&](const WeakRef<GameObject>& l) { return l == ref.Get(); }))
            {
                leaving.push_back(ref);
            }
        }
        // Emptied before the calls, so that a nested HandleEnterExit from a handler finds nothing
        // left to leave and sends no second exit.
        hovered.clear();
        for (const WeakRef<GameObject>& ref : leaving)
        {
            Execute<IPointerExitHandler>(ref.Get(),
                                         [&](IPointerExitHandler* h) { h->OnPointerExit(pointer); });
        }
    }
    else
    {
        // Moving from a label inside a button to an icon beside the button: label and button get
        // an exit, the icon an enter, and the panel around them nothing, because it is the shared
        // ancestor.
        for (GameObject* node = old; node && node != sharedAncestor; node = node->ParentObject())
        {
            WeakRef<GameObject> ref(node);
            Execute<IPointerExitHandler>(node, [&](IPointerExitHandler* h) { h->OnPointerExit(pointer); });
            std::erase_if(hovered, [&](const WeakRef<GameObject>& h) { return h.Get() == ref.Get() || !h; });
            // An exit handler destroyed this node, so its parent can no longer be read.
            if (!ref)
            {
                break;
            }
        }
    }
    enterRef = WeakRef<GameObject>(newEnter);
    pointer.pointerEnter = newEnter;
    if (!newEnter)
    {
        return;
    }
    std::vector<GameObject*> path;
    for (GameObject* node = newEnter; node && node != sharedAncestor; node = node->ParentObject())
    {
        path.push_back(node);
    }
    std::vector<WeakRef<GameObject>> refs(path.begin(), path.end());
    for (const WeakRef<GameObject>& ref : refs)
    {
        if (GameObject* node = ref.Get())
        {
            hovered.push_back(ref);
            Execute<IPointerEnterHandler>(node, [&](IPointerEnterHandler* h) { h->OnPointerEnter(pointer); });
        }
    }
}

void EventSystem::Press(const RaycastResult& hit)
{
    pointer.eligibleForClick = true;
    pointer.dragging = false;
    pointer.delta = glm::vec2(0.0f);
    pointer.pressPosition = pointer.position;
    GameObject* target = hit.gameObject;
    // Objects that only handle clicks must be remembered too, or Release would have nothing to
    // compare with its click target. A press on empty space leaves pressed null yet still sets
    // pressing.
    GameObject* pressed = HandlerUpwards<IPointerDownHandler>(target);
    if (!pressed)
    {
        pressed = HandlerUpwards<IPointerClickHandler>(target);
    }
    pressRef = WeakRef<GameObject>(pressed);
    rawPressRef = WeakRef<GameObject>(target);
    pointer.pointerPress = pressed;
    pointer.rawPointerPress = target;
    pressing = true;
    if (pressed)
    {
        Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler* h) { h->OnPointerDown(pointer); });
    }
}

void EventSystem::Release(const RaycastResult& hit)
{
    ForgetDeadObjects();
    pressing = false;
    GameObject* pressed = pointer.pointerPress;
    if (pressed)
    {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler* h) { h->OnPointerUp(pointer); });
    }
    // The up handler may have destroyed the pressed object, so the pointer is read again before it
    // is compared.
    ForgetDeadObjects();
    pressed = pointer.pointerPress;
    // Looked up from what is under the pointer now: press on a button's label and release on its
    // icon, and both walks end at the button, so it clicks.
    GameObject* clickTarget = HandlerUpwards<IPointerClickHandler>(hit.gameObject);
    if (pressed && pressed == clickTarget && pointer.eligibleForClick)
    {
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler* h) { h->OnPointerClick(pointer); });
    }
    pressRef.Reset();
    rawPressRef.Reset();
    pointer.pointerPress = nullptr;
    pointer.rawPointerPress = nullptr;
    pointer.eligibleForClick = false;
    pointer.dragging = false;
}

void EventSystem::Process()
{
    ForgetDeadObjects();
    const bool touch = Input::touchCount() > 0;
    glm::vec2 position{0.0f};
    bool pressed = false;
    bool released = false;
    if (touch)
    {
        const Touch first = Input::GetTouch(0);
        position = first.position;
        pressed = first.phase == TouchPhase::Began;
        released = first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled;
        pointer.pointerId = first.fingerId;
    }
    else
    {
        position = Input::mousePosition();
        pressed = Input::GetMouseButtonDown(0);
        released = Input::GetMouseButtonUp(0);
        pointer.pointerId = -1;
        if (wasTouch)
        {
            // The finger went away without an end we saw: nothing stays hovered or pressed.
            HandleEnterExit(nullptr);
            if (pressing)
            {
                pressing = false;
                pressRef.Reset();
                rawPressRef.Reset();
            }
        }
    }
    wasTouch = touch;
    pointer.delta = position - pointer.position;
    pointer.position = position;

    RaycastAll(position, hits);
    const RaycastResult hit = hits.empty() ? RaycastResult{} : hits.front();
    pointer.pointerCurrentRaycast = hit;

    // With a threshold of 10, a press at (100,100) still clicks at (106,108), exactly 10 away, but
    // not at (107,108), about 10.6 away. Moving back does not restore the click; the next Press
    // does. While pressed is set, pressPosition still belongs to the previous press, as Press runs
    // further down.
    if (pressing && !pressed && glm::distance(position, pointer.pressPosition) > pixelDragThreshold)
    {
        pointer.dragging = true;
        pointer.eligibleForClick = false;
    }
    // A finger hovers only while it is down; the mouse hovers all the time.
    if (!touch || !released)
    {
        HandleEnterExit(hit.gameObject);
    }
    if (pressed)
    {
        Press(hit);
    }
    // Press has already set pressing when both happen in one frame, so a quick mouse click still
    // gives down, up and click.
    if (released && pressing)
    {
        Release(hit);
    }
    if (touch && released)
    {
        // Comes after Release, so that up and click arrive while the object is still hovered.
        HandleEnterExit(nullptr);
    }
}
