// LayoutCheck: where a window's controls land on the screen, what lies off it and which controls overlap.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InterfaceSpace.h"

#include <glm/common.hpp>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace layout
{
// A rectangle in screen pixels (origin bottom left).
struct ScreenBox
{
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
    bool Empty() const { return min.x > max.x; }
    void Add(const ScreenBox& other)
    {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    // Overlapping by more than a pixel each way (touching edges do not count).
    bool Overlaps(const ScreenBox& o) const
    {
        return !Empty() && !o.Empty() && std::min(max.x, o.max.x) - std::max(min.x, o.min.x) > 1.0f &&
               std::min(max.y, o.max.y) - std::max(min.y, o.min.y) > 1.0f;
    }
    std::string Text() const
    {
        return "[" + std::to_string(int(min.x)) + "," + std::to_string(int(min.y)) + " .. " +
               std::to_string(int(max.x)) + "," + std::to_string(int(max.y)) + "]";
    }
};

inline ScreenBox BoxOf(const GameObject* object)
{
    ScreenBox box;
    const auto* rt = dynamic_cast<const RectTransform*>(object->transform());
    if (!rt)
    {
        return box;
    }
    glm::vec3 corners[4];
    rt->GetWorldCorners(corners);
    for (const glm::vec3& corner : corners)
    {
        const glm::vec2 pixel = InterfaceSpace::PlaneToScreen(corner);
        box.min = glm::min(box.min, pixel);
        box.max = glm::max(box.max, pixel);
    }
    return box;
}

// Graphics the player can see: shown, enabled, not fully transparent.
inline std::vector<Graphic*> VisibleGraphics(GameObject* root)
{
    std::vector<Graphic*> out;
    for (Graphic* g : root->GetComponentsInChildren<Graphic>())
    {
        if (g->enabled() && g->gameObject()->activeInHierarchy() && g->color().a > 0.0f)
        {
            out.push_back(g);
        }
    }
    return out;
}

inline std::string PathOf(const GameObject* object, const GameObject* root)
{
    std::string path = object->name;
    for (const GameObject* up = object->ParentObject(); up && up != root; up = up->ParentObject())
    {
        path = up->name + "/" + path;
    }
    return path;
}

inline bool IsBelow(const GameObject* node, const std::set<std::string>& names, const GameObject* root)
{
    for (const GameObject* up = node; up && up != root; up = up->ParentObject())
    {
        if (names.count(up->name))
        {
            return true;
        }
    }
    return false;
}

// Every visible graphic of the window lies on the screen (half a pixel of rounding allowed).
// Nodes under `skip` (things that fly across the screen by design) are left out.
inline std::vector<std::string> OffScreen(GameObject* window, const std::set<std::string>& skip = {})
{
    std::vector<std::string> problems;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    for (Graphic* g : VisibleGraphics(window))
    {
        if (IsBelow(g->gameObject(), skip, window))
        {
            continue;
        }
        const ScreenBox box = BoxOf(g->gameObject());
        if (box.min.x < -0.5f || box.min.y < -0.5f || box.max.x > w + 0.5f || box.max.y > h + 0.5f)
        {
            problems.push_back(PathOf(g->gameObject(), window) + " " + box.Text());
        }
    }
    return problems;
}

// Buttons the player can press (the close catcher behind a window's content excepted), pairwise:
// none may cover another unless one holds the other.
inline std::vector<std::string> OverlappingButtons(GameObject* window, const std::set<std::string>& skip = {})
{
    std::vector<Button*> buttons;
    for (Button* b : window->GetComponentsInChildren<Button>())
    {
        if (b->enabled() && b->gameObject()->activeInHierarchy() && b->gameObject()->name != "EmptyClose" &&
            !IsBelow(b->gameObject(), skip, window))
        {
            buttons.push_back(b);
        }
    }
    const auto holds = [](const GameObject* outer, const GameObject* inner)
    {
        for (const GameObject* up = inner->ParentObject(); up; up = up->ParentObject())
        {
            if (up == outer)
            {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> problems;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        for (size_t j = i + 1; j < buttons.size(); ++j)
        {
            GameObject* a = buttons[i]->gameObject();
            GameObject* b = buttons[j]->gameObject();
            if (holds(a, b) || holds(b, a))
            {
                continue;
            }
            const ScreenBox boxA = BoxOf(a);
            const ScreenBox boxB = BoxOf(b);
            if (boxA.Overlaps(boxB))
            {
                problems.push_back(PathOf(a, window) + " " + boxA.Text() + " x " + PathOf(b, window) + " " +
                                   boxB.Text());
            }
        }
    }
    return problems;
}

// The window's direct children, each taken as the union of its visible graphics: no two overlap.
// Nodes under `skip` are left out, as a child of their own or inside another.
inline std::vector<std::string> OverlappingGroups(GameObject* window, const std::set<std::string>& skip = {})
{
    std::vector<std::pair<std::string, ScreenBox>> groups;
    for (Transform* child : window->transform()->Children())
    {
        GameObject* go = child->gameObject();
        if (!go->activeInHierarchy() || skip.count(go->name))
        {
            continue;
        }
        ScreenBox box;
        for (Graphic* g : VisibleGraphics(go))
        {
            // What flies by design is left out wherever it sits (the guide finger rides on a row).
            if (!IsBelow(g->gameObject(), skip, window))
            {
                box.Add(BoxOf(g->gameObject()));
            }
        }
        if (!box.Empty())
        {
            groups.emplace_back(go->name, box);
        }
    }
    std::vector<std::string> problems;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        for (size_t j = i + 1; j < groups.size(); ++j)
        {
            if (groups[i].second.Overlaps(groups[j].second))
            {
                problems.push_back(groups[i].first + " " + groups[i].second.Text() + " x " + groups[j].first +
                                   " " + groups[j].second.Text());
            }
        }
    }
    return problems;
}

inline std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
    {
        out += "\n  " + line;
    }
    return out;
}
} // namespace layout
