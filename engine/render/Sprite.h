// Sprite: a rectangle of a texture with a nine-slice border, as interface images use it.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>

class Texture;

class Sprite
{
public:
    Texture* texture = nullptr;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f}; // u0, v0, u1, v1 (v up)
    glm::vec2 size{0.0f};                     // pixels
    glm::vec4 border{0.0f};                   // nine-slice: left, bottom, right, top in pixels
    std::string name;

    // "Atlas/UI/coin_32" -> assets/Atlas/UI/coin_32.png (+ an optional .json beside it with a
    // "border"). Cached for the whole run; nullptr when missing.
    static const Sprite* Load(std::string_view path);
};
