// SceneSingleton: a manager that is a component on a scene object, found or created on first use.
#pragma once

#include "core/TypeName.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

template <class T> class SceneSingleton : public Component
{
public:
    // The kept component; when it is gone, the first active one in the scene, else a new object
    // named after the type carrying a new T.
    static T* Instance()
    {
        T* kept = _Instance.Get();
        if (kept && !kept->IsDestroying())
        {
            return kept;
        }
        _Instance = Scene::Active().FindObjectOfType<T>();
        if (!_Instance.Get())
        {
            GameObject* holder = GameObject::Create(TypeName<T>());
            _Instance = holder->AddComponent<T>();
        }
        return _Instance.Get();
    }

    // The duplicate check: a second component of the type removes itself and its object.
    void Awake() override
    {
        if (Instance() != static_cast<T*>(this))
        {
            Object::Destroy(gameObject());
            Log::Warning("has instance destory " + TypeName<T>());
        }
    }

protected:
    static inline WeakRef<T> _Instance;
};
