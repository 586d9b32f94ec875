/*
 * Builds the procedural shapes, reads mesh files, and keeps the results in one cache that owns
 * them until the program ends. Mesh::Get takes a text spec, tries the cache and its own lists of
 * aliases and failures, then either loads a file or parses the spec and calls the matching shape
 * function. A shape function looks its full name up first and, if that is new, fills a MeshBuilder
 * whose Finish computes the bounds and moves the mesh into the cache. FromJsonText stays outside
 * the cache and gives its mesh to the caller.
 */
#include "engine/render/Mesh.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace
{
// Allocated once and never destroyed, so mesh pointers stay valid even while other statics are
// torn down at exit. Entries are never null, which lets Cached use nullptr for "not there".
std::map<std::string, std::unique_ptr<Mesh>, std::less<>>& Cache()
{
    static auto* cache = new std::map<std::string, std::unique_ptr<Mesh>, std::less<>>();
    return *cache;
}

// Builds shapes vertex by vertex; each triangle is turned to face the way its vertex normals point.
class MeshBuilder
{
public:
    explicit MeshBuilder(std::string name) : mesh(std::make_unique<Mesh>()) { mesh->name = std::move(name); }

    // Returns the index of the new vertex, for use in Triangle and QuadFace. The normal may have
    // any length except zero, since it is normalised here.
    uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv)
    {
        mesh->positions.push_back(position);
        mesh->normals.push_back(glm::normalize(normal));
        mesh->uvs.push_back(uv);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }

    // Callers may give the corners in either order. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the
    // cross product is (0,-1,0); if the normals point up, the dot product is negative and the
    // triangle is stored as a, c, b.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const std::vector<glm::vec3>& p = mesh->positions;
        const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // This is a squared length, so the limit drops triangles whose cross product is shorter
        // than 1e-7. They have no usable direction to compare with the normals.
        if (glm::dot(face, face) < 1e-14f)
        {
            return; // collapsed at a pole
        }
        const glm::vec3 outward = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        if (glm::dot(face, outward) < 0.0f)
        {
            std::swap(b, c);
        }
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }

    // The corners must go round the edge, in either direction, because the quad is split along
    // a-c.
    void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A grid of (columns + 1) x (rows + 1) vertices from a surface function, stitched into quads.
    void Surface(int columns, int rows,
                 const std::function<void(float u, float v, glm::vec3& position, glm::vec3& normal)>& at)
    {
        // Indices count from here, so a surface can be added to a mesh that already has vertices.
        const uint32_t first = static_cast<uint32_t>(mesh->positions.size());
        for (int row = 0; row <= rows; ++row)
        {
            // Both ends are included: on a closed shape the last column lies on the first but has
            // u = 1 instead of 0, so the texture doesn't run backwards across the seam.
            for (int column = 0; column <= columns; ++column)
            {
                const float u = static_cast<float>(column) / columns;
                const float v = static_cast<float>(row) / rows;
                glm::vec3 position;
                glm::vec3 normal;
                at(u, v, position, normal);
                Vertex(position, normal, {u, v});
            }
        }
        const uint32_t stride = static_cast<uint32_t>(columns + 1);
        for (int row = 0; row < rows; ++row)
        {
            for (int column = 0; column < columns; ++column)
            {
                // With 24 columns the stride is 25, so the first quad joins vertices 0, 1, 26 and
                // 25.
                const uint32_t i =
                    first + static_cast<uint32_t>(row) * stride + static_cast<uint32_t>(column);
                QuadFace(i, i + 1, i + 1 + stride, i + stride);
            }
        }
    }

    // A flat disc facing `normal` at height y.
    void Disc(int segments, float y, float radius, const glm::vec3& normal)
    {
        // The disc has vertices of its own even where its rim meets a side wall, because the two
        // need different normals for a hard edge.
        const uint32_t centre = Vertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(mesh->positions.size());
        // The first rim point is repeated at the end, so the fan below can use i + 1 without
        // wrapping round.
        for (int i = 0; i <= segments; ++i)
        {
            const float angle = glm::two_pi<float>() * i / segments;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            Vertex({c * radius, y, s * radius}, normal, {0.5f + c * 0.5f, 0.5f + s * 0.5f});
        }
        for (int i = 0; i < segments; ++i)
        {
            Triangle(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
        }
    }

    void SetShape(const Mesh::Shape& shape) { mesh->shape = shape; }

    // Ends the building: the mesh moves into the cache and the builder is left empty, so SetShape
    // has to come before. The name must not be cached yet, because emplace would keep the old
    // entry and destroy this mesh, leaving `result` dangling; the shape functions therefore ask
    // Cached first.
    const Mesh* Finish()
    {
        mesh->RecalculateBounds();
        const Mesh* result = mesh.get();
        Cache().emplace(mesh->name, std::move(mesh));
        return result;
    }

    std::unique_ptr<Mesh> Take()
    {
        mesh->RecalculateBounds();
        return std::move(mesh);
    }

private:
    std::unique_ptr<Mesh> mesh;
};

const Mesh* Cached(const std::string& key)
{
    auto it = Cache().find(key);
    return it == Cache().end() ? nullptr : it->second.get();
}

// A point on a circle about the y axis: angle 0 lies on +x, and a quarter turn leads to +z.
glm::vec3 Around(float angle, float radius, float y)
{
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// "Sphere(12, 8)" gives the shape "Sphere" and the parameters 12 and 8; a bare "Sphere" gives no
// parameters and still succeeds. Whether the shape exists is left to Mesh::Get. On failure
// `params` may already hold the numbers read so far.
bool ParseSpec(std::string_view spec, std::string& shape, std::vector<float>& params)
{
    const size_t open = spec.find('(');
    shape = std::string(spec.substr(0, open));
    if (open == std::string_view::npos)
    {
        return true;
    }
    if (spec.back() != ')')
    {
        return false;
    }
    // Leaves out both brackets: "Sphere(12,8)" has 12 characters and its bracket at 6, so 4
    // characters are taken from position 7.
    std::string_view list = spec.substr(open + 1, spec.size() - open - 2);
    while (!list.empty())
    {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ')
        {
            item.remove_prefix(1);
        }
        float value = 0.0f;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The number must fill the whole item, so "12x", an empty item between two commas and a
        // space after a number are all refused.
        if (error != std::errc() || end != item.data() + item.size())
        {
            return false;
        }
        params.push_back(value);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return true;
}

// Fractions are cut off and low values raised: with a minimum of 3, 12.9 gives 12 and 1 gives 3.
// The fallback is returned as it is when the parameter was left out.
int Count(const std::vector<float>& params, size_t index, int fallback, int minimum)
{
    return index < params.size() ? std::max(minimum, static_cast<int>(params[index])) : fallback;
}

// Zero and negative sizes count as left out and give the fallback.
float Size(const std::vector<float>& params, size_t index, float fallback)
{
    return index < params.size() && params[index] > 0.0f ? params[index] : fallback;
}

const Mesh* LoadFile(std::string_view path)
{
    const std::optional<std::filesystem::path> file = Resources::Resolve(path, {".json"});
    if (!file)
    {
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::unique_ptr<Mesh> mesh =
        Mesh::FromJsonText(std::string(path), text.str(), std::string(path) + ".json: ");
    if (!mesh)
    {
        return nullptr;
    }
    const Mesh* result = mesh.get();
    // The key is the path as asked for, which is also the mesh's name, so Mesh::Get finds it
    // directly next time and needs no alias.
    Cache().emplace(std::string(path), std::move(mesh));
    return result;
}
} // namespace

// Sums the face normals at each vertex, so vertices shared by several triangles come out smooth.
// The direction follows the winding of the indices, which must all be within `positions`.
void Mesh::RecalculateNormals()
{
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const glm::vec3 face = glm::cross(positions[indices[i + 1]] - positions[indices[i]],
                                          positions[indices[i + 2]] - positions[indices[i]]);
        for (size_t k = 0; k < 3; ++k)
        {
            // The cross product is twice as long as the triangle's area, so large faces pull the
            // normal more than small ones.
            normals[indices[i + k]] += face; // area weighted
        }
    }
    for (glm::vec3& n : normals)
    {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, has no direction and would
        // divide by zero; it gets straight up instead.
        n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// The sphere is centred on the bounding box and reaches the farthest vertex, hence two passes. It
// encloses every vertex but isn't always the smallest such sphere: the cube gets centre 0 and
// radius 0.866, half its diagonal. Call it again after moving vertices.
void Mesh::RecalculateBounds()
{
    if (positions.empty())
    {
        boundsCenter = glm::vec3(0.0f);
        boundsRadius = 0.0f;
        return;
    }
    glm::vec3 low = positions[0];
    glm::vec3 high = positions[0];
    for (const glm::vec3& p : positions)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    boundsCenter = (low + high) * 0.5f;
    float radius = 0.0f;
    for (const glm::vec3& p : positions)
    {
        radius = std::max(radius, glm::length(p - boundsCenter));
    }
    boundsRadius = radius;
}

uint32_t Mesh::NextSortId()
{
    static uint32_t next = 0;
    return ++next;
}

const Mesh* Mesh::Cube()
{
    if (const Mesh* cached = Cached("Cube"))
    {
        return cached;
    }
    MeshBuilder b("Cube");
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Four vertices for each face, 24 in all, because a corner shared between faces could hold
    // only one normal and one uv.
    for (const glm::vec3& n : axes)
    {
        // Two axes across the face; uvs run along them.
        // Side faces keep v pointing up and u to the viewer's right (u = n x up in this space).
        const bool flat = std::abs(n.y) > 0.5f;
        const glm::vec3 v = flat ? glm::vec3(0, 0, n.y) : glm::vec3(0, 1, 0);
        // Top and bottom faces need fixed axes, as their normal is parallel to up and the cross
        // product would be zero. For n = (1,0,0) it gives u = (0,0,1).
        const glm::vec3 u = flat ? glm::vec3(1, 0, 0) : glm::cross(n, v);
        const glm::vec3 c = n * 0.5f;
        const uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        const uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.QuadFace(i0, i1, i2, i3);
    }
    return b.Finish();
}

const Mesh* Mesh::Sphere(int segments, int rings)
{
    // Clamped before the key is made, so Sphere(1,1) and Sphere(3,2) share one cached mesh.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    const std::string key = "Sphere(" + std::to_string(segments) + "," + std::to_string(rings) + ")";
    if (const Mesh* cached = Cached(key))
    {
        return cached;
    }
    MeshBuilder b(key);
    // The vertices of a pole row all fall on one point, so one triangle of each quad there
    // collapses and is dropped: 24 segments and 16 rings leave 720 triangles, not 768.
    b.Surface(segments, rings,
              [](float u, float v, glm::vec3& p, glm::vec3& n)
              {
                  const float polar = glm::pi<float>() * (1.0f - v); // bottom pole to top pole
                  const float angle = glm::two_pi<float>() * u;
                  n = {std::sin(polar) * std::cos(angle), std::cos(polar), std::sin(polar) * std::sin(angle)};
                  p = n * 0.5f;
              });
    // Records the clamped counts, the ones the mesh was really built with, which MeshDetail takes
    // as its upper limits.
    b.SetShape({Shape::Kind::Sphere, segments, rings});
    return b.Finish();
}

const Mesh* Mesh::Cylinder(int segments)
{
    segments = std::max(3, segments);
    const std::string key = "Cylinder(" + std::to_string(segments) + ")";
    if (const Mesh* cached = Cached(key))
    {
        return cached;
    }
    MeshBuilder b(key);
    // One row of quads is enough for the straight wall, which runs from y = -1 to y = 1; the two
    // discs close it.
    b.Surface(segments, 1,
              [](float u, float v, glm::vec3& p, glm::vec3& n)
              {
                  const float angle = glm::two_pi<float>() * u;
                  n = Around(angle, 1.0f, 0.0f);
                  p = Around(angle, 0.5f, v * 2.0f - 1.0f);
              });
    b.Disc(segments, 1.0f, 0.5f, {0, 1, 0});
    b.Disc(segments, -1.0f, 0.5f, {0, -1, 0});
    b.SetShape({Shape::Kind::Cylinder, segments});
    return b.Finish();
}

const Mesh* Mesh::Capsule(int segments, int rings)
{
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    const std::string key = "Capsule(" + std::to_string(segments) + "," + std::to_string(rings) + ")";
    if (const Mesh* cached = Cached(key))
    {
        return cached;
    }
    MeshBuilder b(key);
    // Rows run from the bottom pole up: a bottom cap, the straight middle, a top cap. The straight
    // part is the quad row between the two equators.
    const int rows = 2 * rings + 1;
    b.Surface(segments, rows,
              [rings, rows](float u, float v, glm::vec3& p, glm::vec3& n)
              {
                  // Gets the row number back from v. Rounding matters, because v * rows may land
                  // just under a whole number and a plain cast would then give the row before.
                  const int row = static_cast<int>(std::lround(v * rows));
                  const bool top = row > rings;
                  // The equator is used twice, once for each cap. With 8 rings, rows 8 and 9 both
                  // give capRow 8 and a polar angle of a quarter turn, but sit at y = -0.5 and y =
                  // 0.5, which leaves the straight wall between them.
                  const int capRow = top ? row - 1 : row; // 0..2*rings over both caps
                  const float polar = glm::pi<float>() * (1.0f - static_cast<float>(capRow) / (2 * rings));
                  const float angle = glm::two_pi<float>() * u;
                  n = {std::sin(polar) * std::cos(angle), std::cos(polar), std::sin(polar) * std::sin(angle)};
                  p = n * 0.5f + glm::vec3(0.0f, top ? 0.5f : -0.5f, 0.0f);
              });
    b.SetShape({Shape::Kind::Capsule, segments, rings});
    return b.Finish();
}

const Mesh* Mesh::Cone(int segments)
{
    segments = std::max(3, segments);
    const std::string key = "Cone(" + std::to_string(segments) + ")";
    if (const Mesh* cached = Cached(key))
    {
        return cached;
    }
    MeshBuilder b(key);
    // Side normals lean up by the slope: radius 0.5 over height 1.
    for (int i = 0; i < segments; ++i)
    {
        const float a0 = glm::two_pi<float>() * i / segments;
        const float a1 = glm::two_pi<float>() * (i + 1) / segments;
        const float mid = (a0 + a1) * 0.5f;
        // The normal (1, 0.5) is perpendicular to the side line, which goes 0.5 inwards for 1 up:
        // -0.5 + 0.5 = 0. Vertex brings it to unit length.
        const uint32_t v0 =
            b.Vertex(Around(a0, 0.5f, -0.5f), Around(a0, 1.0f, 0.5f), {float(i) / segments, 0});
        const uint32_t v1 =
            b.Vertex(Around(a1, 0.5f, -0.5f), Around(a1, 1.0f, 0.5f), {float(i + 1) / segments, 0});
        // Each segment has its own apex vertex, with the normal of the segment's middle, because a
        // single shared tip would have no sideways direction to light by.
        const uint32_t apex =
            b.Vertex({0.0f, 0.5f, 0.0f}, Around(mid, 1.0f, 0.5f), {(i + 0.5f) / segments, 1});
        b.Triangle(v0, v1, apex);
    }
    b.Disc(segments, -0.5f, 0.5f, {0, -1, 0});
    b.SetShape({Shape::Kind::Cone, segments});
    return b.Finish();
}

const Mesh* Mesh::Plane(int subdivisions)
{
    subdivisions = std::max(1, subdivisions);
    const std::string key = "Plane(" + std::to_string(subdivisions) + ")";
    if (const Mesh* cached = Cached(key))
    {
        return cached;
    }
    MeshBuilder b(key);
    b.Surface(subdivisions, subdivisions,
              [](float u, float v, glm::vec3& p, glm::vec3& n)
              {
                  // Centred on the origin, from -5 to 5 on x and z; the default 10 subdivisions
                  // make cells of one unit.
                  p = {(u - 0.5f) * 10.0f, 0.0f, (v - 0.5f) * 10.0f};
                  n = {0.0f, 1.0f, 0.0f};
              });
    return b.Finish();
}

const Mesh* Mesh::Quad()
{
    if (const Mesh* cached = Cached("Quad"))
    {
        return cached;
    }
    MeshBuilder b("Quad");
    const glm::vec3 n{0.0f, 0.0f, -1.0f};
    // C++ doesn't fix the order in which these arguments are evaluated, so the vertices may be
    // numbered differently, but each index still reaches its own corner.
    b.QuadFace(b.Vertex({-0.5f, -0.5f, 0.0f}, n, {0, 0}), b.Vertex({0.5f, -0.5f, 0.0f}, n, {1, 0}),
               b.Vertex({0.5f, 0.5f, 0.0f}, n, {1, 1}), b.Vertex({-0.5f, 0.5f, 0.0f}, n, {0, 1}));
    return b.Finish();
}

const Mesh* Mesh::Torus(float radius, float thickness, int segments, int sides)
{
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    std::ostringstream name;
    // A stream writes 0.5 as "0.5", where std::to_string would give "0.500000", so a fully written
    // spec such as "Torus(0.5,0.15,32,12)" matches the key directly.
    name << "Torus(" << radius << "," << thickness << "," << segments << "," << sides << ")";
    const std::string key = name.str();
    if (const Mesh* cached = Cached(key))
    {
        return cached;
    }
    MeshBuilder b(key);
    b.Surface(segments, sides,
              [radius, thickness](float u, float v, glm::vec3& p, glm::vec3& n)
              {
                  const float around = glm::two_pi<float>() * u;
                  const float tube = glm::two_pi<float>() * v;
                  n = {std::cos(tube) * std::cos(around), std::sin(tube), std::cos(tube) * std::sin(around)};
                  // `thickness` is the radius of the tube, not its diameter, so the torus reaches
                  // radius + thickness from its centre: 0.65 with the defaults.
                  p = Around(around, radius, 0.0f) + n * thickness;
              });
    b.SetShape({Shape::Kind::Torus, segments, sides, radius, thickness});
    return b.Finish();
}

const Mesh* Mesh::Get(std::string_view spec)
{
    if (const auto it = Cache().find(spec); it != Cache().end())
    {
        return it->second.get();
    }
    // A shape asked for with its defaults left out ("Torus(0.5,0.06)") is cached under its full
    // name; the short spec is remembered too, so that asking again builds no names.
    static auto* aliases = new std::map<std::string, const Mesh*, std::less<>>();
    if (const auto it = aliases->find(spec); it != aliases->end())
    {
        return it->second;
    }
    static auto* missing = new std::map<std::string, bool, std::less<>>();
    // A failed spec is not tried again during the run, so a mesh file added later is not picked
    // up.
    if (missing->contains(spec))
    {
        return nullptr;
    }
    std::string shape;
    std::vector<float> p;
    const Mesh* mesh = nullptr;
    // A slash marks a file path; anything else is read as a shape with parameters.
    if (spec.find('/') != std::string_view::npos)
    {
        mesh = LoadFile(spec);
    }
    else if (ParseSpec(spec, shape, p))
    {
        if (shape == "Cube")
        {
            mesh = Cube();
        }
        else if (shape == "Sphere")
        {
            // The fallbacks here and below repeat the default arguments in Mesh.h; keep them
            // equal, so that "Sphere" and Mesh::Sphere() give the same mesh.
            mesh = Sphere(Count(p, 0, 24, 3), Count(p, 1, 16, 2));
        }
        else if (shape == "Cylinder")
        {
            mesh = Cylinder(Count(p, 0, 24, 3));
        }
        else if (shape == "Capsule")
        {
            mesh = Capsule(Count(p, 0, 24, 3), Count(p, 1, 8, 2));
        }
        else if (shape == "Cone")
        {
            mesh = Cone(Count(p, 0, 24, 3));
        }
        else if (shape == "Plane")
        {
            mesh = Plane(Count(p, 0, 10, 1));
        }
        else if (shape == "Quad")
        {
            mesh = Quad();
        }
        else if (shape == "Torus")
        {
            mesh = Torus(Size(p, 0, 0.5f), Size(p, 1, 0.15f), Count(p, 2, 32, 3), Count(p, 3, 12, 3));
        }
    }
    // Files that fail to load, specs that don't parse and unknown shape names all end up here.
    if (!mesh)
    {
        Log::Error("Mesh not found: " + std::string(spec));
        missing->emplace(std::string(spec), true);
    }
    else if (mesh->name != spec)
    {
        aliases->emplace(std::string(spec), mesh);
    }
    return mesh;
}

// Returns nullptr on the first problem. The winding is kept as the file has it; only MeshBuilder
// turns triangles round.
std::unique_ptr<Mesh> Mesh::FromJsonText(std::string meshName, std::string_view text,
                                         const std::string& where)
{
    nlohmann::json json;
    if (!Resources::ParseJson(text, where, json))
    {
        return nullptr;
    }
    if (!json.is_object())
    {
        Log::Error(where + "expected a JSON object");
        return nullptr;
    }
    auto floats = [&](const char* key, size_t width, std::vector<float>& out)
    {
        // A missing key counts as success and leaves `out` empty. That suits the optional lists;
        // missing positions are caught by the count check further down.
        if (!json.contains(key))
        {
            return true;
        }
        const nlohmann::json& list = json[key];
        if (!list.is_array() || list.size() % width != 0 ||
            !std::all_of(list.begin(), list.end(), [](const nlohmann::json& x) { return x.is_number(); }))
        {
            Log::Error(where + "/" + key + ": expected a list of numbers in groups of " +
                       std::to_string(width));
            return false;
        }
        for (const nlohmann::json& x : list)
        {
            out.push_back(x.get<float>());
        }
        return true;
    };
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<float> indices;
    if (!floats("positions", 3, positions) || !floats("normals", 3, normals) || !floats("uvs", 2, uvs) ||
        !floats("indices", 3, indices))
    {
        return nullptr;
    }
    const size_t count = positions.size() / 3;
    // Normals and positions both hold three numbers for each vertex, so their raw sizes can be
    // compared; uvs hold two and are halved first.
    if (count == 0 || (!normals.empty() && normals.size() != positions.size()) ||
        (!uvs.empty() && uvs.size() / 2 != count))
    {
        Log::Error(where + "positions, normals and uvs must describe the same vertices");
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->name = std::move(meshName);
    for (size_t i = 0; i < count; ++i)
    {
        mesh->positions.emplace_back(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        // Zeros stand in for missing uvs, which keeps `uvs` as long as `positions`.
        mesh->uvs.emplace_back(uvs.empty() ? glm::vec2(0.0f) : glm::vec2(uvs[i * 2], uvs[i * 2 + 1]));
    }
    for (float index : indices)
    {
        // Checked while still a float, because casting a negative value to an unsigned type is
        // undefined. With 4 vertices, 0 to 3 pass.
        if (index < 0.0f || index >= static_cast<float>(count))
        {
            Log::Error(where + "/indices: index out of range");
            return nullptr;
        }
        mesh->indices.push_back(static_cast<uint32_t>(index));
    }
    if (normals.empty())
    {
        // Needs the positions and the checked indices in place, so it can't move above the loop.
        mesh->RecalculateNormals();
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
        {
            mesh->normals.push_back(
                glm::normalize(glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2])));
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}
