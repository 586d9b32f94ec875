// Material: how a surface looks: colour, texture, emission, lit or unlit, opaque or transparent.
#pragma once

#include "engine/core/Color.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Texture;

enum class BlendMode
{
    Alpha,    // ordinary transparency
    Additive, // glows: sparks, magic
};

class Material
{
public:
    std::string name; // the asset path it was loaded from
    // A small number of its own, so draw lists sort by integers rather than by names.
    uint32_t sortId = NextSortId();
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f}; // added after lighting (rgb)
    Texture* texture = nullptr;             // owned by the material cache; nullptr: plain colour
    glm::vec2 tiling{1.0f, 1.0f};           // uv scale of the texture
    bool lit = true;                        // directional light + ambient, or the colour as it is
    bool transparent = false;               // drawn after the opaque pass, back to front, no depth writes
    bool doubleSided = false;               // both faces drawn (leaves, flags, quads seen from behind)
    BlendMode blend = BlendMode::Alpha;
    float specular = 0.2f; // strength of the small highlight (lit only)
    float rim = 0.15f;     // strength of the light rim on silhouettes (lit only)

    // "Material/Enemy_1" -> assets/Material/Enemy_1.json. Cached for the whole run. A missing file
    // logs "Material not found: <path>" once and gives the neutral default.
    static const Material* Load(std::string_view path);
    // A lit, light grey, opaque material.
    static const Material* Default();
    static uint32_t NextSortId();
    // Reads the JSON form (tests and tools); `where` prefixes error lines.
    static std::unique_ptr<Material> FromJson(std::string materialName, const nlohmann::json& json,
                                              const std::string& where);
    // A texture for materials: tiled, with mip levels; cached by path, nullptr (logged) when missing.
    static Texture* LoadTexture(std::string_view path);
};
