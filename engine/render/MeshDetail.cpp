#include "engine/render/MeshDetail.h"

#include "engine/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Chords around the axis: up to the next multiple of four (a few cached variants per shape, each
// symmetric), at least 8, at most as authored.
int Around(int authored, float needed)
{
    const int rounded = static_cast<int>(std::ceil(needed / 4.0f)) * 4;
    return std::min(authored, std::max(8, rounded));
}

// Rows spanning `fraction` of a whole circle: a sphere's half, a capsule cap's quarter.
int Rows(int authored, float needed, float fraction, int fewest)
{
    const int rows = static_cast<int>(std::ceil(needed * fraction));
    return std::min(authored, std::max(fewest, rows));
}
} // namespace

float MeshDetail::ChordsNeeded(float radiusPixels)
{
    if (!(radiusPixels > tolerancePixels * 0.5f))
    {
        return 3.0f;
    }
    // r * (1 - cos(pi / N)) <= tolerance
    const float needed = glm::pi<float>() / std::acos(1.0f - tolerancePixels / radiusPixels);
    return std::max(3.0f, needed);
}

const Mesh* MeshDetail::ForScreen(const Mesh& mesh, float pixelsPerUnit)
{
    using Kind = Mesh::Shape::Kind;
    const Mesh::Shape& shape = mesh.shape;
    if (shape.kind == Kind::None || !std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0.0f)
    {
        return &mesh;
    }
    const Mesh* coarser = &mesh;
    switch (shape.kind)
    {
    case Kind::Sphere:
    {
        const float needed = ChordsNeeded(0.5f * pixelsPerUnit);
        coarser = Mesh::Sphere(Around(shape.segments, needed), Rows(shape.rings, needed, 0.5f, 3));
        break;
    }
    case Kind::Capsule:
    {
        const float needed = ChordsNeeded(0.5f * pixelsPerUnit);
        coarser = Mesh::Capsule(Around(shape.segments, needed), Rows(shape.rings, needed, 0.25f, 2));
        break;
    }
    case Kind::Cylinder:
        coarser = Mesh::Cylinder(Around(shape.segments, ChordsNeeded(0.5f * pixelsPerUnit)));
        break;
    case Kind::Cone:
        coarser = Mesh::Cone(Around(shape.segments, ChordsNeeded(0.5f * pixelsPerUnit)));
        break;
    case Kind::Torus:
    {
        const float around = ChordsNeeded((shape.radius + shape.thickness) * pixelsPerUnit);
        const float tube = ChordsNeeded(shape.thickness * pixelsPerUnit);
        const int sides = std::min(shape.rings, std::max(6, static_cast<int>(std::ceil(tube / 2.0f)) * 2));
        coarser = Mesh::Torus(shape.radius, shape.thickness, Around(shape.segments, around), sides);
        break;
    }
    case Kind::None:
        break;
    }
    return coarser && coarser->TriangleCount() < mesh.TriangleCount() ? coarser : &mesh;
}
