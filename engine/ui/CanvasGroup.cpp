#include "engine/ui/CanvasGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"

REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Read(const FieldReader& in)
{
    in.Get("alpha", alpha);
    in.Get("interactable", interactable);
    in.Get("blocksRaycasts", blocksRaycasts);
    in.Get("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float value)
{
    if (alpha != value)
    {
        alpha = value;
        if (Transform* at = transform())
        {
            at->TouchTree();
        }
    }
}
