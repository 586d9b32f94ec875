// GameObject: a named node of the scene tree that carries a Transform and components.
#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Component;
class Scene;

class GameObject : public Object
{
public:
    // Creates an active object at the root of the active scene (or under `parent`).
    // With `rect`, its transform is a RectTransform (interface nodes).
    static GameObject* Create(std::string objectName, Transform* parent = nullptr, bool rect = false);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    void SetActive(bool value);
    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    bool CompareTag(std::string_view value) const { return tag == value; }

    Transform* transform() const { return transformComponent; }
    Scene* scene() const { return ownerScene; }

    template <class T, class... Args> T* AddComponent(Args&&... args);
    // Adds a component made elsewhere (the template builder); takes ownership.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Every component here and below, active or not, makes the room its first use needs
    // (`Component::Prepare`).
    void PrepareComponents();

    // Tree walking without needing Transform's definition here.
    size_t ChildCount() const;
    GameObject* ChildObject(size_t index) const;
    GameObject* ParentObject() const;

    // Kept when another scene is loaded.
    void DontDestroyOnLoad() { persistent = true; }
    bool IsPersistent() const { return persistent; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class TemplateBuilder;
    GameObject() = default;

    void RefreshHierarchyActive(bool parentActive);
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);

    Transform* transformComponent = nullptr;
    Scene* ownerScene = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    size_t sceneIndex = 0;
    int waitingStarts = 0;    // components here waiting to come alive for their Start
    bool startQueued = false; // listed in the scene's objects that may start something
    bool selfActive = true;
    bool hierarchyActive = false;
    bool persistent = false;
    bool constructing = false; // lifecycle hooks wait until the template tree is complete
};

#include "engine/core/ComponentCast.h"
#include "engine/core/Transform.h"

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args)
{
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T> T* GameObject::GetComponent() const
{
    for (const auto& component : components)
    {
        if (auto* typed = ComponentCast<T>(component.get()); typed && !component->IsDestroying())
        {
            return typed;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& component : components)
    {
        if (auto* typed = ComponentCast<T>(component.get()); typed && !component->IsDestroying())
        {
            found.push_back(typed);
        }
    }
    return found;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !hierarchyActive)
    {
        return nullptr;
    }
    if (T* own = GetComponent<T>())
    {
        return own;
    }
    for (size_t i = 0; i < ChildCount(); ++i)
    {
        if (T* found = ChildObject(i)->GetComponentInChildren<T>(includeInactive))
        {
            return found;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    if (!includeInactive && !hierarchyActive)
    {
        return found;
    }
    for (T* own : GetComponents<T>())
    {
        found.push_back(own);
    }
    for (size_t i = 0; i < ChildCount(); ++i)
    {
        for (T* inChild : ChildObject(i)->GetComponentsInChildren<T>(includeInactive))
        {
            found.push_back(inChild);
        }
    }
    return found;
}

template <class T> T* GameObject::GetComponentInParent() const
{
    for (const GameObject* node = this; node; node = node->ParentObject())
    {
        if (T* found = node->GetComponent<T>())
        {
            return found;
        }
    }
    return nullptr;
}
