// Object: base of everything that lives in a scene; owns the token that weak references watch.
#pragma once

#include <cstdint>
#include <memory>

class GameObject;
class Component;
class Transform;
class Instantiable;

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return instanceId; }
    // True once Destroy was asked for; the object itself goes at the end of the frame.
    bool IsDestroying() const { return destroying; }

    // A copy of the template's tree under `parent` (or at the scene root); the copy's root is named
    // after the template followed by "(Clone)". Returns nullptr for a null template.
    static GameObject* Instantiate(const Instantiable* original, Transform* parent = nullptr);
    // Deferred to the end of the frame: disable hooks, destroy hooks, then the memory goes.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);

protected:
    friend class Scene;
    template <class T> friend class WeakRef;

    std::shared_ptr<bool> lifeToken;
    uint64_t instanceId;
    bool destroying = false;
};

// An observing pointer that reads as null once its object was freed.
template <class T> class WeakRef
{
public:
    WeakRef() = default;
    WeakRef(T* object) : pointer(object) // NOLINT(google-explicit-constructor): a weak ref is a pointer
    {
        if (object)
        {
            token = static_cast<const Object*>(object)->lifeToken;
        }
    }

    T* Get() const { return token.expired() ? nullptr : pointer; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    // Whether this is a living reference to `other`; reads the life token only when the address
    // matches, so a search through many references touches none of their objects.
    bool Refers(const T* other) const { return other && pointer == other && !token.expired(); }
    void Reset() { *this = WeakRef(); }

private:
    T* pointer = nullptr;
    std::weak_ptr<bool> token;
};
