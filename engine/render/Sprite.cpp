/*
 * Turns a path into a cached Sprite: the PNG is read, its border is taken from an optional JSON
 * beside it, and the pixels go into an atlas page or stay in a texture of their own. The cache
 * owns sprites, single textures and atlases together, because sprites hold plain pointers into the
 * other two.
 */
#include "engine/render/Sprite.h"

#include "engine/assets/FieldReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>

namespace
{
struct SpriteCache
{
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
    std::vector<std::unique_ptr<Texture>> textures;
    std::map<std::string, SpriteAtlas, std::less<>> atlases;
};

// "Atlas/UI/coin_32" belongs to the atlas "UI"; other paths belong to none.
std::string_view AtlasOf(std::string_view path)
{
    constexpr std::string_view prefix = "Atlas/";
    if (!path.starts_with(prefix))
    {
        return {};
    }
    // "Atlas/UI/coin_32" leaves "UI/coin_32", whose slash at 2 gives "UI"; "Atlas/coin" has no
    // second slash and so no atlas.
    const std::string_view rest = path.substr(prefix.size());
    const size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash);
}

SpriteCache& Cache()
{
    // Allocated once and not deleted, so the sprite pointers handed out hold until the process
    // ends.
    static SpriteCache* cache = new SpriteCache();
    return *cache;
}
} // namespace

const Sprite* Sprite::Load(std::string_view path)
{
    SpriteCache& cache = Cache();
    // The key is the path as the caller wrote it. Failed loads store nothing, so asking again
    // looks for the file again.
    if (auto it = cache.sprites.find(path); it != cache.sprites.end())
    {
        return it->second.get();
    }
    std::optional<std::filesystem::path> file = Resources::Resolve(path, {".png"});
    if (!file)
    {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = Texture::LoadPng(*file);
    if (!texture)
    {
        Log::Error(file->string() + ": not a readable PNG");
        return nullptr;
    }
    // Interface images are filtered and mip-mapped: keep their clear texels from darkening edges.
    texture->BleedIntoClearTexels();
    auto sprite = std::make_unique<Sprite>();
    sprite->texture = texture.get();
    texture->maxMipLevel = SpriteAtlas::maxMipLevel;
    sprite->size = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    sprite->name = file->stem().string();
    std::filesystem::path meta = *file;
    meta.replace_extension(".json");
    std::error_code ec;
    if (nlohmann::json json;
        std::filesystem::is_regular_file(meta, ec) && Resources::ReadJson(meta, meta.string() + ": ", json))
    {
        FieldReader(json, meta.string() + ": ").Get("border", sprite->border);
    }
    // Sprites of one atlas share page textures; the image itself is not kept.
    const std::string_view atlas = AtlasOf(path);
    // When Add succeeds the sprite points at a page and the loaded texture is freed on return.
    // Otherwise the sprite still points at that texture, so the cache must take it over.
    if (atlas.empty() || !cache.atlases[std::string(atlas)].Add(*texture, *sprite))
    {
        cache.textures.push_back(std::move(texture));
    }
    const Sprite* result = sprite.get();
    cache.sprites.emplace(std::string(path), std::move(sprite));
    return result;
}
