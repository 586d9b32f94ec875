// Util: lookups on scene objects that every view and window uses.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <any>
#include <string>
#include <string_view>
#include <vector>

class Image;
class Text;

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

    // Loads "Atlas/<atlasName>/<spriteName>" into the image ("Sprite is null <atlas>/<name>" when
    // missing, which clears it); with setNative the image takes the sprite's own size.
    static void SetSprite(Image* image, std::string_view spriteName, std::string_view atlasName,
                          bool setNative = false);
    // `format` with {0}, {1}, ... replaced by the arguments (texts and numbers; numbers as their
    // shortest "." form). A placeholder without an argument stays as it is.
    static std::string Format(std::string_view format, const std::vector<std::any>& args);
    // Sets the label's text to the key's text in the current language; nothing when the label is missing.
    static void SetText(Text* label, const std::string& key);
    // Where SetText finds a key's text: the language table installs its lookup (data/RefLanguage);
    // without one a key shows as itself.
    using KeyText = std::string (*)(const std::string& key);
    static void SetKeyText(KeyText lookup);
    // Sets the label's text to Format(format, args); nothing when the label is missing.
    static void SetTextFormat(Text* label, std::string_view format, const std::vector<std::any>& args);
};
