// LocalAssetMgr: loads the game's packaged resources by path (reference tables here).
#pragma once

#include "core/Singleton.h"
#include "engine/assets/Resources.h"

class Template;
class Sprite;

#include <functional>
#include <string>
#include <string_view>

class LocalAssetMgr : public Singleton<LocalAssetMgr>
{
public:
    static constexpr std::string_view UIPath = "ui/";
    static constexpr std::string_view RefDataPath = "refdata/";

    // Reads "refdata/" + name synchronously. The callback is always called before this returns:
    // with the text, or with nullptr (after the error is logged) when the table is missing.
    void Load_RefData(const std::string& name, const std::function<void(const TextAsset*)>& callback);
    // Window templates: "ui/Win_" + name.
    const Template* Load_UI(const std::string& name);
    // Interface pieces: "ui/Prefab/" + name.
    const Template* Load_UIPrefab(const std::string& name);
    // Scene objects: "Prefab/" + name (name is "Folder/Name").
    const Template* Load_Prefab(const std::string& name);
    // Sprites: "Atlas/<pack>/<name>".
    const Sprite* Load_UISprite(const std::string& pack, const std::string& name);

private:
    friend class Singleton<LocalAssetMgr>;
    LocalAssetMgr() = default;
};
