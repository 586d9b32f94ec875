/*
 * Pins down the spline maths behind the flights: interpolation through control points, the extra
 * control point at each end of a path, and the 16 samples taken along a raised arc. The last test
 * chains these steps, from three path points to samples and controls and then to positions on the
 * curve.
 */
#include "scene/Bezier.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace
{
// The tolerance is absolute and applies to x, y and z separately; a failure prints both vectors.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, tolerance)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}
} // namespace

TEST(Bezier, InterpRunsThroughTheInnerControlPoints)
{
    const std::vector<glm::vec3> pos = {{-1, 5, 0}, {0, 0, 0}, {2, 1, 0}, {3, 3, 0}, {6, 0, 1}};
    ExpectNear(Bezier::Interp(pos, 0.0f), pos[1]);
    ExpectNear(Bezier::Interp(pos, 0.5f), pos[2]);
    ExpectNear(Bezier::Interp(pos, 1.0f), pos[3]);
    // Within a section, the cubic of the four points around it.
    const float u = 0.5f; // t = 0.25 is the middle of the first of two sections
    // Five points make two sections, so t = 0.25 gives 0.25 * 2 = 0.5 into the first, which uses
    // points 0 to 3. The formula is the Catmull-Rom cubic.
    const glm::vec3 a = pos[0], b = pos[1], c = pos[2], d = pos[3];
    const glm::vec3 expected = 0.5f * (2.0f * b + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u * u +
                                       (3.0f * b - a - 3.0f * c + d) * u * u * u);
    ExpectNear(Bezier::Interp(pos, 0.25f), expected, 1e-5f);
}

TEST(Bezier, TooFewPointsGiveTheFirst)
{
    EXPECT_EQ(Bezier::Interp({}, 0.5f), glm::vec3(0.0f));
    EXPECT_EQ(Bezier::Interp({{1, 2, 3}, {4, 5, 6}}, 0.5f), glm::vec3(1, 2, 3));
}

TEST(Bezier, ControlPointsReflectTheEndsOrCloseTheLoop)
{
    const auto open = Bezier::PathControlPointGenerator({{0, 0, 0}, {1, 2, 0}, {4, 0, 0}});
    ASSERT_EQ(open.size(), 5u);
    // Each end is mirrored through its neighbour: 2 * (0, 0) - (1, 2) = (-1, -2), and at the far
    // end 2 * (4, 0) - (1, 2) = (7, -2).
    EXPECT_EQ(open[0], glm::vec3(-1, -2, 0));
    EXPECT_EQ(open[1], glm::vec3(0, 0, 0));
    EXPECT_EQ(open[3], glm::vec3(4, 0, 0));
    EXPECT_EQ(open[4], glm::vec3(7, -2, 0));

    const auto loop = Bezier::PathControlPointGenerator({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    ASSERT_EQ(loop.size(), 6u);
    EXPECT_EQ(loop[0], glm::vec3(1, 1, 0)) << "the point before the closing one";
    EXPECT_EQ(loop[5], glm::vec3(1, 0, 0)) << "the point after the opening one";
}

TEST(Bezier, RaisedArcSamplesAndItsMiddle)
{
    const glm::vec3 start(0, 0, 0), mid(2, 2, 0), target(4, 0, 0);
    const auto track = Bezier::GetTrackPoint({start, mid, target});
    ASSERT_EQ(track.size(), 16u);
    EXPECT_EQ(track.front(), start);
    EXPECT_EQ(track.back(), target);
    // Samples lie at t = k / 15, so none falls on 0.5: the top at (2, 2) is between samples 7 and
    // 8, at x = 4 * 7 / 15 = 1.867 and 2.133.
    ExpectNear(track[7], {1.867f, 1.983f, 0.0f});
    ExpectNear(track[8], {2.133f, 1.983f, 0.0f});

    // The spline of the three points passes start, raised middle and target at t = 0, 0.5, 1.
    const auto controls = Bezier::PathControlPointGenerator({start, mid, target});
    ExpectNear(Bezier::Interp(controls, 0.0f), start, 1e-5f);
    ExpectNear(Bezier::Interp(controls, 0.5f), mid, 1e-5f);
    ExpectNear(Bezier::Interp(controls, 1.0f), target, 1e-5f);
}
