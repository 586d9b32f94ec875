// UIMesh: a graphic's vertices and triangles in its own rect space, before the canvas places them.
#pragma once

#include "engine/render/UIDrawBatch.h"

#include <cstdint>
#include <vector>

class UIMesh
{
public:
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear();
    bool Empty() const { return indices.empty(); }
    uint32_t AddVertex(const glm::vec2& position, const glm::vec2& uv, const Color& color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners bottom-left, top-left, top-right, bottom-right; uv as (u0, v0) - (u1, v1).
    void AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                 const Color& color);
    // Sum of the triangles' areas (tests and fills).
    float Area() const;
};
