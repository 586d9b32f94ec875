/*
 * Carries a node's components through their lifecycle as the object's own flag, its parent or its
 * component list changes. SetActive and AddComponent lead to ActivateComponent and
 * DeactivateComponent, which guard the hooks with the awoken and enableCalled flags.
 * RefreshHierarchyActive works on this object's components first and then walks down the children.
 * While constructing is set, the active state is recorded but neither path runs hooks.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

GameObject* GameObject::Create(std::string objectName, Transform* parent, bool rect)
{
    Scene* scene = parent ? parent->gameObject()->scene() : &Scene::Active();
    return scene->CreateObject(std::move(objectName), parent, rect);
}

GameObject::~GameObject()
{
    // Components may look at the transform while they go, so it goes last.
    while (components.size() > 1)
    {
        // Popping from the back frees components in reverse order of adding and leaves index 0 for
        // last.
        components.pop_back();
    }
    components.clear();
}

size_t GameObject::ChildCount() const
{
    return transformComponent->Children().size();
}

void GameObject::PrepareComponents()
{
    for (const auto& component : components)
    {
        component->Prepare();
    }
    for (size_t i = 0; i < ChildCount(); ++i)
    {
        ChildObject(i)->PrepareComponents();
    }
}

GameObject* GameObject::ChildObject(size_t index) const
{
    return transformComponent->Children()[index]->gameObject();
}

GameObject* GameObject::ParentObject() const
{
    Transform* parent = transformComponent->parent();
    return parent ? parent->gameObject() : nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component* added = component.get();
    // Owner and transform are set before the scene or a hook sees the component, since its
    // accessors read these fields.
    added->owner = this;
    added->ownTransform = transformComponent;
    components.push_back(std::move(component));
    transformComponent->ComponentsChanged();
    if (ownerScene)
    {
        ownerScene->OnComponentAdded(added);
    }
    if (!constructing && hierarchyActive)
    {
        ActivateComponent(added);
    }
    return added;
}

void GameObject::SetActive(bool value)
{
    if (selfActive == value)
    {
        return;
    }
    selfActive = value;
    transformComponent->NoteTreeEdit();
    GameObject* parent = ParentObject();
    RefreshHierarchyActive(parent ? parent->activeInHierarchy() : true);
}

void GameObject::ActivateComponent(Component* component)
{
    if (component->IsDestroying())
    {
        return;
    }
    if (!component->awoken)
    {
        // Marked before the call, so an Awake that toggles its own component cannot run Awake
        // again.
        component->awoken = true;
        component->Awake();
    }
    // Tested after Awake, which may have disabled or destroyed the component or switched the
    // object off.
    if (component->isEnabled && !component->enableCalled && hierarchyActive && !component->IsDestroying())
    {
        component->enableCalled = true;
        component->OnEnable();
    }
}

void GameObject::DeactivateComponent(Component* component)
{
    if (component->enableCalled)
    {
        component->enableCalled = false;
        component->OnDisable();
    }
}

void GameObject::RefreshHierarchyActive(bool parentActive)
{
    const bool active = parentActive && selfActive;
    // An object that is switched off itself stays inactive when its parent comes on: true && false
    // equals the old false, so the walk stops here and its children are left alone.
    if (active == hierarchyActive)
    {
        return;
    }
    hierarchyActive = active;
    if (active && waitingStarts > 0 && ownerScene)
    {
        ownerScene->NoteMayStart(this);
    }
    if (!constructing)
    {
        WeakRef<GameObject> self(this);
        for (size_t i = 0; i < components.size() && self; ++i)
        {
            if (hierarchyActive != active)
            {
                return; // a hook turned the object around; that call finished the job
            }
            Component* component = components[i].get();
            if (active)
            {
                ActivateComponent(component);
            }
            else
            {
                DeactivateComponent(component);
            }
        }
        if (!self)
        {
            return;
        }
    }
    for (size_t i = 0; i < ChildCount(); ++i)
    {
        // Passes the field rather than `active`, since the last hook may have flipped it.
        ChildObject(i)->RefreshHierarchyActive(hierarchyActive);
    }
}
