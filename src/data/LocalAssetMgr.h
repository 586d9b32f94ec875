// LocalAssetMgr: loads the game's packaged resources by path (reference tables here).
#pragma once

#include "core/Singleton.h"
#include "engine/assets/Resources.h"

#include <functional>
#include <string>
#include <string_view>

class LocalAssetMgr : public Singleton<LocalAssetMgr>
{
public:
    static constexpr std::string_view UIPath = "ui/";
    static constexpr std::string_view RefDataPath = "refdata/";
    static constexpr std::string_view SoundPath = "Sound/";

    // Reads "refdata/" + name synchronously. The callback is always called before this returns:
    // with the text, or with nullptr (after the error is logged) when the table is missing.
    void Load_RefData(const std::string& name, const std::function<void(const TextAsset*)>& callback);

private:
    friend class Singleton<LocalAssetMgr>;
    LocalAssetMgr() = default;
};
