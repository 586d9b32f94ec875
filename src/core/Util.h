// Util: lookups on scene objects that every view and window uses.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <string_view>

class Util
{
public:
    // The component of type T on the child at `path` ("Root/imgBG/txtTitle"), or nullptr.
    template <class T> static T* GetChildControl(GameObject* obj, std::string_view path)
    {
        if (!obj)
        {
            return nullptr;
        }
        Transform* child = obj->transform()->Find(path);
        return child ? child->gameObject()->GetComponent<T>() : nullptr;
    }
    template <class T> static T* GetChildControl(Transform* node, std::string_view path)
    {
        return node ? GetChildControl<T>(node->gameObject(), path) : nullptr;
    }

    // The object's T, added first when it has none.
    template <class T> static T* AddMissingComponent(GameObject* obj)
    {
        if (!obj)
        {
            return nullptr;
        }
        T* found = obj->GetComponent<T>();
        return found ? found : obj->AddComponent<T>();
    }
    template <class T> static T* AddMissingComponent(Component* component)
    {
        return component ? AddMissingComponent<T>(component->gameObject()) : nullptr;
    }
};
