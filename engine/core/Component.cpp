/*
 * Switches a component on or off by storing the flag first, then telling the transform, the scene
 * and the owner in turn.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

Component::~Component() = default;

const std::string& Component::name() const
{
    static const std::string none;
    return owner ? owner->name : none;
}

void Component::SetEnabled(bool value)
{
    if (isEnabled == value)
    {
        return;
    }
    isEnabled = value;
    if (ownTransform)
    {
        ownTransform->NoteTreeEdit();
    }
    if (value && waitingStart && owner && owner->activeInHierarchy() && owner->scene())
    {
        owner->scene()->NoteMayStart(owner);
    }
    // While the object is constructing or inactive, no hook runs here; ActivateComponent reads the
    // stored flag later.
    if (!owner || owner->constructing || !owner->activeInHierarchy())
    {
        return;
    }
    if (value)
    {
        owner->ActivateComponent(this);
    }
    else
    {
        owner->DeactivateComponent(this);
    }
}
