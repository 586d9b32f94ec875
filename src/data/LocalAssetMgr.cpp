/*
 * Turns short names into resource paths and hands them to the loaders of Resources, Template and
 * Sprite. Each method builds one full path, asks for it once and logs that path on failure, so a
 * caller has to handle nullptr but needs no error line of its own.
 */
#include "data/LocalAssetMgr.h"

#include "engine/assets/Template.h"
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

#include <optional>

void LocalAssetMgr::Load_RefData(const std::string& name,
                                 const std::function<void(const TextAsset*)>& callback)
{
    const std::string path = std::string(RefDataPath) + name;
    std::optional<TextAsset> asset = Resources::LoadText(path);
    if (!asset)
    {
        Log::Error("Failed Load_RefData from " + path);
    }
    // An empty std::function would throw when called, so it is skipped. The text lives in the
    // local optional above, so the pointer is good only during the callback; a callback that needs
    // the text later must copy it.
    if (callback)
    {
        callback(asset ? &*asset : nullptr);
    }
}

const Template* LocalAssetMgr::Load_UI(const std::string& name)
{
    const std::string path = std::string(UIPath) + "Win_" + name;
    const Template* found = Template::Load(path);
    if (!found)
    {
        Log::Error("Failed UIPrb_Local from " + path);
    }
    return found;
}

const Template* LocalAssetMgr::Load_UIPrefab(const std::string& name)
{
    const std::string path = std::string(UIPath) + "Prefab/" + name;
    const Template* found = Template::Load(path);
    if (!found)
    {
        Log::Error("Failed Load_UIPrefab from " + path);
    }
    return found;
}

const Template* LocalAssetMgr::Load_Prefab(const std::string& name)
{
    // The name "Enemy/Bat" becomes "Prefab/Enemy/Bat", without the "ui/" that Load_UIPrefab puts
    // in front.
    const std::string path = "Prefab/" + name;
    const Template* found = Template::Load(path);
    if (!found)
    {
        Log::Error("Failed Load_UIPrefab from " + path);
    }
    return found;
}

const Sprite* LocalAssetMgr::Load_UISprite(const std::string& pack, const std::string& name)
{
    const std::string path = "Atlas/" + pack + "/" + name;
    const Sprite* found = Sprite::Load(path);
    if (!found)
    {
        Log::Error("Load_UISprite: sprite = " + path + ", failed!");
    }
    return found;
}
