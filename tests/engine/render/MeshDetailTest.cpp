// Coarser copies of procedural shapes for their size on screen: outlines within the tolerance, never
// more detail than authored.
#include "engine/render/MeshDetail.h"

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace
{
// How far the outline of a circle of `radiusPixels` cut into `chords` strays from the circle.
float Stray(float radiusPixels, float chords)
{
    return radiusPixels * (1.0f - std::cos(glm::pi<float>() / chords));
}
} // namespace

TEST(MeshDetail, ShapesKeepTheirOutlineWithinTheToleranceWithNoMoreDetailThanAuthored)
{
    using Kind = Mesh::Shape::Kind;
    const Mesh* shapes[] = {Mesh::Get("Sphere(16,8)"),    Mesh::Get("Capsule"),
                            Mesh::Get("Cylinder(20)"),    Mesh::Get("Cone(12)"),
                            Mesh::Get("Torus(0.5,0.06)"), Mesh::Get("Sphere(6,4)")};
    for (const bool multisampled : {true, false})
    {
        const float asked = MeshDetail::TolerancePixels(multisampled);
        const float tolerance = asked + 1e-4f;
        for (const Mesh* authored : shapes)
        {
            ASSERT_NE(authored, nullptr);
            for (float pixelsPerUnit : {0.5f, 2.0f, 8.0f, 20.0f, 40.0f, 80.0f, 200.0f, 1000.0f})
            {
                SCOPED_TRACE(authored->name + " at " + std::to_string(pixelsPerUnit) + " pixels per unit, " +
                             (multisampled ? "multisampled" : "stepped"));
                const Mesh* drawn = MeshDetail::ForScreen(*authored, pixelsPerUnit, asked);
                ASSERT_NE(drawn, nullptr);
                const Mesh::Shape& a = authored->shape;
                const Mesh::Shape& d = drawn->shape;
                EXPECT_EQ(d.kind, a.kind);
                EXPECT_LE(drawn->TriangleCount(), authored->TriangleCount());
                EXPECT_LE(d.segments, a.segments);
                EXPECT_LE(d.rings, a.rings);
                // Each count is either as authored or fine enough for the outline.
                const float around =
                    a.kind == Kind::Torus ? (a.radius + a.thickness) * pixelsPerUnit : 0.5f * pixelsPerUnit;
                EXPECT_TRUE(d.segments == a.segments || Stray(around, float(d.segments)) <= tolerance)
                    << d.segments;
                if (a.kind == Kind::Sphere)
                {
                    EXPECT_TRUE(d.rings == a.rings || Stray(around, 2.0f * d.rings) <= tolerance) << d.rings;
                }
                else if (a.kind == Kind::Capsule)
                {
                    EXPECT_TRUE(d.rings == a.rings || Stray(around, 4.0f * d.rings) <= tolerance) << d.rings;
                }
                else if (a.kind == Kind::Torus)
                {
                    EXPECT_TRUE(d.rings == a.rings ||
                                Stray(a.thickness * pixelsPerUnit, float(d.rings)) <= tolerance)
                        << d.rings;
                }
            }
        }
    }
}

TEST(MeshDetail, SmallShapesGetFewerTrianglesAndOtherMeshesStayAsTheyAre)
{
    // An enemy's body about 18 pixels across: well under two thirds of its triangles.
    const Mesh* capsule = Mesh::Get("Capsule");
    ASSERT_NE(capsule, nullptr);
    const Mesh* small = MeshDetail::ForScreen(*capsule, 36.0f, MeshDetail::tolerancePixelsSmoothed);
    EXPECT_LE(small->TriangleCount() * 5, capsule->TriangleCount() * 3) << small->name;
    // The same request gives the same cached mesh.
    EXPECT_EQ(MeshDetail::ForScreen(*capsule, 36.0f, MeshDetail::tolerancePixelsSmoothed), small);
    // Close up it keeps all it has.
    EXPECT_EQ(MeshDetail::ForScreen(*capsule, 2000.0f, MeshDetail::tolerancePixelsSmoothed), capsule);
    for (const char* other : {"Cube", "Quad", "Plane(4)"})
    {
        const Mesh* mesh = Mesh::Get(other);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(MeshDetail::ForScreen(*mesh, 5.0f, MeshDetail::tolerancePixelsStepped), mesh) << other;
    }
    // Nothing usable to go by (a shape reaching the camera): full detail.
    EXPECT_EQ(MeshDetail::ForScreen(*capsule, std::numeric_limits<float>::infinity(),
                                    MeshDetail::tolerancePixelsStepped),
              capsule);
    EXPECT_EQ(MeshDetail::ForScreen(*capsule, 0.0f, MeshDetail::tolerancePixelsStepped), capsule);
}

TEST(MeshDetail, AFrameWithoutMultisamplingDrawsAShapeWithFewerTrianglesWithinHalfAPixel)
{
    // An enemy's ring and body a few dozen pixels across: the stepped frame's copy is coarser (its
    // outline may stray as far as the pixel grid already does), the multisampled one keeps more.
    const std::pair<const char*, float> shapes[] = {{"Capsule", 0.5f}, {"Torus(0.5,0.06)", 0.56f}};
    for (const auto& [name, radius] : shapes)
    {
        const Mesh* authored = Mesh::Get(name);
        ASSERT_NE(authored, nullptr);
        const Mesh* smoothed = MeshDetail::ForScreen(*authored, 60.0f, MeshDetail::TolerancePixels(true));
        const Mesh* stepped = MeshDetail::ForScreen(*authored, 60.0f, MeshDetail::TolerancePixels(false));
        EXPECT_LT(stepped->TriangleCount(), smoothed->TriangleCount()) << name;
        EXPECT_LE(Stray(radius * 60.0f, float(stepped->shape.segments)), 0.5f + 1e-4f) << name;
    }
    EXPECT_LT(MeshDetail::TolerancePixels(true), MeshDetail::TolerancePixels(false));
}
