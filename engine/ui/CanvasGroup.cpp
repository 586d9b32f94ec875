/*
 * Registers each group on construction and removes it on destruction, and marks the tree as
 * changed when the setter alters alpha.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"

#include <algorithm>

REGISTER_COMPONENT(CanvasGroup)

namespace
{
std::vector<CanvasGroup*>& Existing()
{
    // Never deleted, so a group destroyed during program exit can still remove itself.
    static auto* list = new std::vector<CanvasGroup*>();
    return *list;
}
} // namespace

CanvasGroup::CanvasGroup()
{
    Existing().push_back(this);
}

CanvasGroup::~CanvasGroup()
{
    std::erase(Existing(), this);
}

const std::vector<CanvasGroup*>& CanvasGroup::All()
{
    return Existing();
}

void CanvasGroup::Read(const FieldReader& in)
{
    in.Get("alpha", alpha);
    in.Get("interactable", interactable);
    in.Get("blocksRaycasts", blocksRaycasts);
    in.Get("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float value)
{
    // Setting an equal value leaves the subtree untouched, so it does not cost a resting canvas a
    // new walk.
    if (alpha != value)
    {
        alpha = value;
        if (Transform* at = transform())
        {
            at->TouchSubtree();
        }
    }
}
