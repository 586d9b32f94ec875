/*
 * Builds an indexed triangle list: adding a vertex returns the index that triangles then refer to,
 * and a quad is four vertices shared by two triangles.
 */
#include "engine/ui/UIMesh.h"

#include <cmath>

void UIMesh::Clear()
{
    vertices.clear();
    indices.clear();
}

uint32_t UIMesh::AddVertex(const glm::vec2& position, const glm::vec2& uv, const Color& color)
{
    vertices.push_back({{position.x, position.y, 0.0f}, uv, color});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void UIMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void UIMesh::AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
                     const glm::vec2& uvMax, const Color& color)
{
    const uint32_t first = AddVertex(min, uvMin, color);
    AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    AddVertex(max, uvMax, color);
    AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    // Both triangles share the diagonal from bottom-left to top-right and wind the same way; with
    // first = 8 they are 8, 9, 10 and 10, 11, 8.
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

float UIMesh::Area() const
{
    float area = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const glm::vec3& a = vertices[indices[i]].position;
        const glm::vec3& b = vertices[indices[i + 1]].position;
        const glm::vec3& c = vertices[indices[i + 2]].position;
        // Half the cross product of two edges. The absolute value makes winding irrelevant, and
        // overlapping triangles count in full.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}
