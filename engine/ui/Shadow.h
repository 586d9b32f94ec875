// Shadow: draws a copy of its graphic's mesh behind it, offset and in the effect colour.
#pragma once

#include "engine/core/Color.h"
#include "engine/ui/MeshEffect.h"

#include <glm/vec2.hpp>

class Shadow : public MeshEffect
{
public:
    void Read(const FieldReader& in) override;
    void ModifyMesh(UIMesh& mesh, const Graphic& graphic) override;

    const Color& effectColor() const { return colorValue; }
    void SetEffectColor(const Color& value);
    const glm::vec2& effectDistance() const { return distance; }
    void SetEffectDistance(const glm::vec2& value);
    // The copy's alpha is also multiplied by each vertex's own alpha.
    bool useGraphicAlpha() const { return graphicAlpha; }
    void SetUseGraphicAlpha(bool value);

protected:
    // Appends a copy of vertices [0, count) and their triangles, offset, in the effect colour.
    void AddCopy(UIMesh& mesh, size_t vertexCount, size_t indexCount, const glm::vec2& offset) const;
    // Moves the copies in front of the original in index order, so that they are drawn first.
    static void DrawCopiesFirst(UIMesh& mesh, size_t originalIndexCount);

private:
    Color colorValue{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 distance{1.0f, -1.0f};
    bool graphicAlpha = true;
};
