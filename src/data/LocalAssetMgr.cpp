#include "data/LocalAssetMgr.h"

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
    if (callback)
    {
        callback(asset ? &*asset : nullptr);
    }
}
