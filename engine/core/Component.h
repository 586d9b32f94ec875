// Component: behaviour attached to a GameObject, with the engine's lifecycle hooks.
#pragma once

#include "engine/core/Object.h"

#include <string>

class Collider;
class FieldReader;

class Component : public Object
{
public:
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return isEnabled; }
    // Turning a component off calls OnDisable, turning it on again OnEnable (when its object is active).
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Lifecycle, called by the scene. Awake once when the component first exists in an active
    // hierarchy; OnEnable/OnDisable on each activation change; Start once before the first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationQuit() {}

    // Physics contacts, delivered to every component on the collider's own object. Stays come every
    // step for every overlap, so they go only to components that want them: one that keeps the
    // default OnTriggerStay hears no more of them after its first.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) { hearsTriggerStay = false; }
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual bool WantsTriggerStay() const { return hearsTriggerStay; }

    // Lower runs earlier within a frame phase; the game's entry component runs first.
    virtual int ExecutionOrder() const { return 0; }
    // Whether the scene should call Update/LateUpdate at all (plain data components say false).
    virtual bool WantsUpdate() const { return true; }

    // Reads the component's fields from a template. Unknown fields are ignored.
    virtual void Read(const FieldReader& /*in*/) {}
    // Makes ahead of time the room a first use would make (a pool warming its copies calls it, so
    // a copy handed out mid-game allocates nothing). Changes nothing that shows or plays.
    virtual void Prepare() {}

    bool IsAwake() const { return awoken; }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner = nullptr;
    // The owner's transform, which never changes after the object is made: kept here so the walks
    // over every renderer, collider and agent read it without touching the game object.
    Transform* ownTransform = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool waitingStart = false; // walked once before its Start but not alive: waits on its object
    uint64_t startOrder = 0;   // when it was added: Starts run in this order
    bool enableCalled = false; // OnEnable ran and OnDisable has not yet
    bool inUpdateList = false;
    bool hearsTriggerStay = true;
};

#include "engine/core/GameObject.h"

// Inline: both run for every renderer, collider and agent in a frame.
inline Transform* Component::transform() const
{
    return ownTransform;
}
inline bool Component::isActiveAndEnabled() const
{
    return isEnabled && owner && owner->activeInHierarchy();
}

template <class T> T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}

template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return owner->GetComponentInChildren<T>(includeInactive);
}
