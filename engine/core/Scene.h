// Scene: owns every GameObject, runs the component lifecycle and the deferred destroys.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Scene
{
public:
    // The one loaded scene.
    static Scene& Active();

    GameObject* CreateObject(std::string name, Transform* parent, bool rect, bool constructing = false);

    const std::vector<Transform*>& Roots() const { return roots; }
    std::vector<Transform*>& RootsMutable() { return roots; }
    // "Root/child/grandchild", starting with a root object's name; inactive objects included.
    GameObject* FindPath(std::string_view path) const;
    // First active component of type T anywhere in the scene.
    template <class T> T* FindObjectOfType() const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    size_t ObjectCount() const { return objects.size(); }

    // Frame phases, called by the frame loop.
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();
    void BroadcastFocus(bool focus);
    void BroadcastQuit();

    // Destroys every object now (or every object not kept across loads), with their hooks.
    void Clear(bool keepPersistent = false);

    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);

    // Called when an object turns active in its hierarchy or one of its components is enabled while
    // it is: the only two ways a component that waited for its Start can come alive.
    void NoteMayStart(GameObject* object);

private:
    friend class GameObject;
    friend class Transform;

    void AddRoot(Transform* root) { roots.push_back(root); }
    void RemoveRoot(Transform* root);
    void OnComponentAdded(Component* component);
    static void MarkDestroying(GameObject* object);
    void DestroyNow(GameObject* object);
    void FreeTree(GameObject* object);
    void MergePendingUpdates();
    void GatherReadyStarts(std::vector<WeakRef<Component>>& into);
    void TakeReadyDuringStarts(size_t& seen, size_t at, uint64_t current);
    static void MarkStartWaiting(Component* component, bool waiting);
    template <class Fn> void ForEachLiveComponent(Fn&& fn);

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    std::vector<Component*> updateList;    // sorted by execution order, then creation
    std::vector<Component*> pendingUpdate; // joins updateList at the next frame
    // Added since the last RunStarts, in order.
    std::vector<WeakRef<Component>> pendingStart;
    // Objects with components that waited for their Start and may now start. A component that found
    // its object inactive or itself disabled is marked as waiting on its object and looked at again
    // only when that object comes alive: a frame never walks the pools' parked copies.
    std::vector<WeakRef<GameObject>> startReady;
    std::vector<WeakRef<Component>> startBatch; // RunStarts' buffer, kept between frames
    uint64_t nextStartOrder = 0;
    std::vector<WeakRef<GameObject>> destroyObjects;
    std::vector<WeakRef<Component>> destroyComponents;
    bool updateListDirty = false;
};

template <class T> T* Scene::FindObjectOfType() const
{
    for (const auto& object : objects)
    {
        if (object->activeInHierarchy() && !object->IsDestroying())
        {
            if (T* found = object->GetComponent<T>())
            {
                return found;
            }
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> found;
    for (const auto& object : objects)
    {
        if ((includeInactive || object->activeInHierarchy()) && !object->IsDestroying())
        {
            for (T* component : object->GetComponents<T>())
            {
                found.push_back(component);
            }
        }
    }
    return found;
}
