// Procedural meshes: counts, unit normals that point out of the shape, closed surfaces, sizes; names.
#include "engine/render/Mesh.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace
{
// Checks procedural meshes against a table of expected counts and bounding boxes, then walks the
// vertices and triangles for unit normals, outward facing and closed surfaces. The other tests
// look meshes up by name, where equal pointers prove caching, and feed JSON text to the file
// parser. Size checks that guard later indexing are ASSERTs, so a malformed mesh ends the test
// before its arrays are read out of range.
struct Shape
{
    const char* spec;
    // Counts stored vertices, not distinct positions: a cube has 8 corners but 6 * 4 = 24
    // vertices, since its faces need their own normals.
    size_t vertices;
    size_t triangles;
    glm::vec3 low;
    glm::vec3 high;
    // Turns on the area sum check, which an open sheet cannot pass.
    bool closed;
};

// Vertices of a grid surface are (columns + 1) * (rows + 1); triangles that would collapse at a
// pole are left out.
const Shape shapes[] = {
    {"Cube", 24, 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"Sphere(12,8)", 13 * 9, 12 * 8 * 2 - 2 * 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"Cylinder(12)", 13 * 2 + 2 * 14, 12 * 2 + 2 * 12, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {"Capsule(12,4)", 13 * 10, 12 * 9 * 2 - 2 * 12, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {"Cone(12)", 12 * 3 + 14, 12 + 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"Plane(10)", 121, 200, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {"Quad", 4, 2, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
    {"Torus(0.5,0.15,16,8)", 17 * 9, 16 * 8 * 2, {-0.65f, -0.15f, -0.65f}, {0.65f, 0.15f, 0.65f}, true},
};
} // namespace

TEST(Mesh, ShapesHaveTheirCountsSizesAndOutwardUnitNormals)
{
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.spec);
        const Mesh* mesh = Mesh::Get(shape.spec);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->positions.size(), shape.vertices);
        EXPECT_EQ(mesh->TriangleCount(), shape.triangles);
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
        ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
        ASSERT_EQ(mesh->indices.size() % 3, 0u);

        // Starts far outside the shapes on the opposite sides, so the first vertex replaces both
        // corners.
        glm::vec3 low(1e9f);
        glm::vec3 high(-1e9f);
        for (size_t i = 0; i < mesh->positions.size(); ++i)
        {
            EXPECT_NEAR(glm::length(mesh->normals[i]), 1.0f, 1e-4f) << i;
            low = glm::min(low, mesh->positions[i]);
            high = glm::max(high, mesh->positions[i]);
        }
        EXPECT_LT(glm::distance(low, shape.low), 1e-3f);
        EXPECT_LT(glm::distance(high, shape.high), 1e-3f);
        for (const glm::vec3& p : mesh->positions)
        {
            // Only asks that the sphere holds the vertices, with a little slack for rounding, not
            // that it is the smallest one.
            EXPECT_LE(glm::distance(p, mesh->boundsCenter), mesh->boundsRadius + 1e-4f);
        }

        // Every triangle faces the way its vertices' normals point (clockwise seen from outside in
        // this left-handed space means the cross product points outward), and a closed shape's
        // face areas cancel out.
        glm::vec3 areaSum(0.0f);
        for (size_t t = 0; t < mesh->indices.size(); t += 3)
        {
            const uint32_t a = mesh->indices[t];
            const uint32_t b = mesh->indices[t + 1];
            const uint32_t c = mesh->indices[t + 2];
            ASSERT_LT(std::max({a, b, c}), mesh->positions.size());
            // The cross product's length is twice the triangle's area, so adding these up weights
            // faces by size.
            const glm::vec3 face =
                glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
            const glm::vec3 normals = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
            // Strictly greater, so a triangle collapsed to a line, whose cross product is zero,
            // fails as well as one turned inwards.
            EXPECT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t / 3;
            areaSum += face;
        }
        if (shape.closed)
        {
            // A missing or flipped face leaves a remainder. The open Quad, 1 by 1, would sum to
            // length 2 from its two triangles.
            EXPECT_LT(glm::length(areaSum), 1e-3f);
        }
    }
}

TEST(Mesh, NamesWithParametersAreCachedAndUnknownNamesLogOnce)
{
    EXPECT_EQ(Mesh::Get("Sphere(12,8)"), Mesh::Sphere(12, 8));
    EXPECT_EQ(Mesh::Get("Sphere"), Mesh::Sphere());
    EXPECT_NE(Mesh::Get("Sphere(12,8)"), Mesh::Get("Sphere"));
    LogCapture log;
    // An unknown word, an unclosed bracket, arguments that are not numbers and a file that does
    // not exist share one message.
    for (const char* bad : {"Blob", "Sphere(12", "Sphere(a,b)", "Mesh/TestNoSuchFile"})
    {
        EXPECT_EQ(Mesh::Get(bad), nullptr) << bad;
        // Asked again on purpose: the failure has to be remembered, or the count below would be 2.
        EXPECT_EQ(Mesh::Get(bad), nullptr) << bad;
        EXPECT_EQ(log.Count(std::string("Mesh not found: ") + bad), 1) << log.Dump();
    }
}

TEST(Mesh, MeshFilesAreCheckedBeforeUse)
{
    LogCapture log;
    // The last argument is put in front of error messages, as the expected texts below show.
    const auto triangle =
        Mesh::FromJsonText("T", R"({"positions": [0,0,0, 0,1,0, 1,0,0], "indices": [0,1,2]})", "T.json: ");
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->TriangleCount(), 1u);
    // Normals are made from the face when the file has none: (0,1,0) x (1,0,0) points along -z.
    EXPECT_LT(glm::distance(triangle->normals[0], glm::vec3(0.0f, 0.0f, -1.0f)), 1e-5f);
    EXPECT_TRUE(log.Entries().empty());

    struct Case
    {
        const char* text;
        const char* error;
    };
    // In order: text that breaks off, five numbers where threes are needed, index 3 with only
    // vertices 0 to 2, and one uv pair for three vertices.
    const Case cases[] = {
        {"{",
         "T.json: malformed JSON at line 1, column 2: syntax error while parsing object key - unexpected "
         "end of input; expected string literal"},
        {R"({"positions": [0,0,0, 1,1], "indices": [0,1,2]})",
         "T.json: /positions: expected a list of numbers in groups of 3"},
        {R"({"positions": [0,0,0, 0,1,0, 1,0,0], "indices": [0,1,3]})",
         "T.json: /indices: index out of range"},
        {R"({"positions": [0,0,0, 0,1,0, 1,0,0], "uvs": [0,0], "indices": [0,1,2]})",
         "T.json: positions, normals and uvs must describe the same vertices"},
    };
    for (const Case& c : cases)
    {
        // One capture serves all the cases, so it is emptied to judge each by its own entries.
        log.Clear();
        EXPECT_EQ(Mesh::FromJsonText("T", c.text, "T.json: "), nullptr) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.text << "\n" << log.Dump();
    }
}
