#include "engine/render/MeshDetail.h"

#include "engine/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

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

// The shape of `source` at (first, second) chords: asked of the mesh cache once, then remembered
// here, because the cache finds a shape by a name it builds, which allocates on every frame's ask.
// Shapes live as long as the program, so the pointers stay good.
template <typename Make> const Mesh* Remembered(const Mesh& source, int first, int second, Make make)
{
    static std::map<std::tuple<const Mesh*, int, int>, const Mesh*> known;
    const auto key = std::make_tuple(&source, first, second);
    if (const auto found = known.find(key); found != known.end())
    {
        return found->second;
    }
    const Mesh* made = make();
    known.emplace(key, made);
    return made;
}
} // namespace

float MeshDetail::ChordsNeeded(float radiusPixels, float tolerancePixels)
{
    if (!(radiusPixels > tolerancePixels * 0.5f))
    {
        return 3.0f;
    }
    // r * (1 - cos(pi / N)) <= tolerance
    const float needed = glm::pi<float>() / std::acos(1.0f - tolerancePixels / radiusPixels);
    return std::max(3.0f, needed);
}

const Mesh* MeshDetail::ForScreen(const Mesh& mesh, float pixelsPerUnit, float tolerancePixels)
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
        const float needed = ChordsNeeded(0.5f * pixelsPerUnit, tolerancePixels);
        const int around = Around(shape.segments, needed);
        const int rows = Rows(shape.rings, needed, 0.5f, 3);
        coarser = Remembered(mesh, around, rows, [&] { return Mesh::Sphere(around, rows); });
        break;
    }
    case Kind::Capsule:
    {
        const float needed = ChordsNeeded(0.5f * pixelsPerUnit, tolerancePixels);
        const int around = Around(shape.segments, needed);
        const int rows = Rows(shape.rings, needed, 0.25f, 2);
        coarser = Remembered(mesh, around, rows, [&] { return Mesh::Capsule(around, rows); });
        break;
    }
    case Kind::Cylinder:
    {
        const int around = Around(shape.segments, ChordsNeeded(0.5f * pixelsPerUnit, tolerancePixels));
        coarser = Remembered(mesh, around, 0, [&] { return Mesh::Cylinder(around); });
        break;
    }
    case Kind::Cone:
    {
        const int around = Around(shape.segments, ChordsNeeded(0.5f * pixelsPerUnit, tolerancePixels));
        coarser = Remembered(mesh, around, 0, [&] { return Mesh::Cone(around); });
        break;
    }
    case Kind::Torus:
    {
        const float aroundNeeded =
            ChordsNeeded((shape.radius + shape.thickness) * pixelsPerUnit, tolerancePixels);
        const float tube = ChordsNeeded(shape.thickness * pixelsPerUnit, tolerancePixels);
        const int around = Around(shape.segments, aroundNeeded);
        const int sides = std::min(shape.rings, std::max(6, static_cast<int>(std::ceil(tube / 2.0f)) * 2));
        coarser = Remembered(mesh, around, sides,
                             [&] { return Mesh::Torus(shape.radius, shape.thickness, around, sides); });
        break;
    }
    case Kind::None:
        break;
    }
    return coarser && coarser->TriangleCount() < mesh.TriangleCount() ? coarser : &mesh;
}
