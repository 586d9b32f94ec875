/*
 * Gives each object its id and life token, and passes Destroy requests to the owning scene's
 * queue; a target with no scene is ignored.
 */
#include "engine/core/Object.h"

namespace
{
uint64_t nextInstanceId = 1;
}

// The token is freed with the object, which is what makes a WeakRef read as null.
Object::Object() : lifeToken(std::make_shared<bool>(true)), instanceId(nextInstanceId++) {}

Object::~Object() = default;

#include "engine/core/Instantiable.h"
#include "engine/core/Scene.h"

GameObject* Object::Instantiate(const Instantiable* original, Transform* parent)
{
    return original ? original->BuildCopy(parent) : nullptr;
}

void Object::Destroy(GameObject* object)
{
    if (object && object->scene())
    {
        object->scene()->QueueDestroy(object);
    }
}

void Object::Destroy(Component* component)
{
    if (component && component->gameObject() && component->gameObject()->scene())
    {
        component->gameObject()->scene()->QueueDestroy(component);
    }
}
