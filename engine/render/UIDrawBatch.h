// UIDrawBatch: sprite geometry of one texture, ready to draw; the interface builds these, renderers draw
// them.
#pragma once

#include "engine/core/Color.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class Texture;

struct UIVertex
{
    glm::vec3 position{0.0f}; // world space (screen canvases live on the interface plane, see Canvas)
    glm::vec2 uv{0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

struct UIDrawBatch
{
    Texture* texture = nullptr; // never null: untextured graphics use Texture::White()
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices; // triangles
};
