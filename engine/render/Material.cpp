/*
 * Turns asset paths into shared materials and textures that stay in memory until the program ends.
 * A request looks in the cache first, then resolves the file, reads its JSON into a Material and
 * fetches the texture it names. Failures are remembered as well, so a bad path is searched for
 * once: a failed material becomes the shared default, a failed texture a null pointer.
 */
#include "engine/render/Material.h"

#include "engine/assets/FieldReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <map>

namespace
{
struct MaterialCache
{
    // unique_ptr keeps each material at a fixed address, so pointers handed out stay valid as the
    // map grows; std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials;
    std::map<std::string, const Material*, std::less<>> missing;
    // A null entry means the path has failed before.
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> textures;
};

MaterialCache& Cache()
{
    static MaterialCache* cache = new MaterialCache(); // lives for the whole run, like the sprites
    return *cache;
}
} // namespace

// Runs for each default-constructed Material through the initialiser of `sortId`; the first call
// gives 1, and a copied Material keeps its source's id.
uint32_t Material::NextSortId()
{
    static uint32_t next = 0;
    return ++next;
}

const Material* Material::Default()
{
    static const Material* fallback = []
    {
        auto* material = new Material();
        material->name = "Default";
        material->color = {0.78f, 0.78f, 0.76f, 1.0f};
        return material;
    }();
    return fallback;
}

const Material* Material::Load(std::string_view path)
{
    MaterialCache& cache = Cache();
    if (auto it = cache.materials.find(path); it != cache.materials.end())
    {
        return it->second.get();
    }
    if (auto it = cache.missing.find(path); it != cache.missing.end())
    {
        return it->second;
    }
    const std::optional<std::filesystem::path> file = Resources::Resolve(path, {".json"});
    if (!file)
    {
        Log::Error("Material not found: " + std::string(path));
        cache.missing.emplace(std::string(path), Default());
        return Default();
    }
    const std::string where = std::string(path) + ".json: ";
    nlohmann::json json;
    const bool read = Resources::ReadJson(*file, where, json);
    if (!read || !json.is_object())
    {
        if (read)
        {
            Log::Error(where + "malformed JSON");
        }
        cache.missing.emplace(std::string(path), Default());
        return Default();
    }
    std::unique_ptr<Material> material = FromJson(std::string(path), json, where);
    // Taken before the move below, which leaves `material` empty.
    const Material* result = material.get();
    cache.materials.emplace(std::string(path), std::move(material));
    return result;
}

std::unique_ptr<Material> Material::FromJson(std::string materialName, const nlohmann::json& json,
                                             const std::string& where)
{
    auto material = std::make_unique<Material>();
    material->name = std::move(materialName);
    const FieldReader in(json, where);
    in.Get("color", material->color);
    in.Get("emission", material->emission);
    in.Get("tiling", material->tiling);
    in.Get("lit", material->lit);
    in.Get("transparent", material->transparent);
    in.Get("doubleSided", material->doubleSided);
    in.Get("specular", material->specular);
    in.Get("rim", material->rim);
    int blend = 0;
    // The names must stand in the order of BlendMode's values, because the index is cast straight
    // to it: "additive" is 1, BlendMode::Additive.
    if (in.GetEnum("blend", blend, {"alpha", "additive"}))
    {
        material->blend = static_cast<BlendMode>(blend);
    }
    std::string texturePath;
    if (in.Get("texture", texturePath) && !texturePath.empty())
    {
        material->texture = LoadTexture(texturePath);
    }
    return material;
}

Texture* Material::LoadTexture(std::string_view path)
{
    MaterialCache& cache = Cache();
    if (auto it = cache.textures.find(path); it != cache.textures.end())
    {
        return it->second.get();
    }
    std::unique_ptr<Texture> texture;
    if (std::optional<std::filesystem::path> file = Resources::Resolve(path, {".png", ""}))
    {
        texture = Texture::LoadPng(*file);
    }
    if (!texture)
    {
        Log::Error("Texture not found: " + std::string(path));
    }
    else
    {
        texture->repeat = true;
        texture->maxMipLevel = 16;
    }
    Texture* result = texture.get();
    // Stored even when null, so the next request returns from the lookup above without searching
    // the disk or logging again.
    cache.textures.emplace(std::string(path), std::move(texture));
    return result;
}
