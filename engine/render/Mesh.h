// Mesh: triangles with normals and uvs; the procedural shapes the game is built from, and mesh files.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Front faces wind clockwise as seen from outside, in the engine's left-handed space.
class Mesh
{
public:
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices; // triangles
    glm::vec3 boundsCenter{0.0f};
    float boundsRadius = 0.0f;
    // A small number of its own, so draw lists sort by integers rather than by names.
    uint32_t sortId = NextSortId();
    // What a procedural shape was made from, so that a coarser one of the same shape can be made
    // (MeshDetail); Kind::None for the cube, planes, quads and mesh files.
    struct Shape
    {
        enum class Kind : uint8_t
        {
            None,
            Sphere,
            Cylinder,
            Capsule,
            Cone,
            Torus,
        };
        Kind kind = Kind::None;
        int segments = 0;       // around the axis
        int rings = 0;          // sphere and capsule: rows; torus: sides around the tube
        float radius = 0.0f;    // torus only
        float thickness = 0.0f; // torus only
    };
    Shape shape;

    void RecalculateNormals();
    void RecalculateBounds();
    size_t TriangleCount() const { return indices.size() / 3; }

    // Bumped by whoever changes the triangles of a mesh already drawn (a static batch rebuilt), so
    // the back end uploads them again.
    uint64_t version = 0;

    // The back end's copy (GL vertex array and buffers), made on first draw by the back end instance
    // `gpuContext`, of `gpuVersion`.
    mutable uint32_t gpuVertexArray = 0;
    mutable uint32_t gpuVertexBuffer = 0;
    mutable uint32_t gpuIndexBuffer = 0;
    mutable uint32_t gpuContext = 0;
    mutable uint64_t gpuVersion = 0;
    mutable uint8_t gpuIndexBytes = 4; // 2 when its vertices are few enough for 16-bit indices

    // Shapes, cached by name and parameters, sized like the usual editor primitives:
    // a 1-unit cube; a sphere of diameter 1; a cylinder and a capsule of diameter 1 and height 2;
    // a cone of base diameter 1 and height 1 (apex up); a 10 x 10 plane facing up; a 1 x 1 quad facing
    // -z; a torus lying flat, `radius` from its centre to the middle of the tube.
    static const Mesh* Cube();

    static uint32_t NextSortId();
    static const Mesh* Sphere(int segments = 24, int rings = 16);
    static const Mesh* Cylinder(int segments = 24);
    static const Mesh* Capsule(int segments = 24, int rings = 8);
    static const Mesh* Cone(int segments = 24);
    static const Mesh* Plane(int subdivisions = 10);
    static const Mesh* Quad();
    static const Mesh* Torus(float radius = 0.5f, float thickness = 0.15f, int segments = 32, int sides = 12);

    // "Cube", "Sphere(12,8)", "Torus(0.4,0.1)", or a mesh file path such as "Mesh/Rock"
    // (assets/Mesh/Rock.json). Unknown names and missing files log "Mesh not found: <name>" once
    // and give nullptr.
    static const Mesh* Get(std::string_view spec);
    // A mesh file: {"positions": [x, y, z, ...], "indices": [...], optional "normals", "uvs"}.
    static std::unique_ptr<Mesh> FromJsonText(std::string meshName, std::string_view text,
                                              const std::string& where);
};
