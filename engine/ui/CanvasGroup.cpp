#include "engine/ui/CanvasGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"

REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Read(const FieldReader& in)
{
    in.Get("alpha", alpha);
    in.Get("interactable", interactable);
    in.Get("blocksRaycasts", blocksRaycasts);
    in.Get("ignoreParentGroups", ignoreParentGroups);
}
