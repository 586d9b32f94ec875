/*
 * The scalar and vector forms of SmoothDamp are stepped through simulated time here and their
 * paths checked for overshoot, pace, speed limit and a zero time step. The caller owns the
 * velocity: each call reads and updates it, so a run must pass the same variable every time and
 * start it at zero for a standing start.
 */
#include "engine/camera/SmoothDamp.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

TEST(SmoothDampTest, ConvergesWithoutOvershootAtAnyFrameRate)
{
    // The steps run from fine to coarse; the last, a third of a second, is longer than the smooth
    // time of 0.2.
    for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 10.0f, 1.0f / 3.0f})
    {
        float value = 0.0f;
        float velocity = 0.0f;
        float previous = value;
        // Three seconds is 15 smooth times, ample for coming within a thousandth of the target.
        for (float t = 0.0f; t < 3.0f; t += dt)
        {
            value = SmoothDamp(value, 10.0f, velocity, 0.2f, std::numeric_limits<float>::infinity(), dt);
            EXPECT_GE(value, previous) << dt;
            EXPECT_LE(value, 10.0f) << dt;
            previous = value;
        }
        EXPECT_NEAR(value, 10.0f, 1e-3f) << dt;
    }
}

// Here omega is 2 / 0.2 = 10, and after 0.2 s the expected value is 1 - 3 * e^-2, about 0.594.
TEST(SmoothDampTest, ReachesMostOfTheWayInAboutTheSmoothTime)
{
    float value = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 12; ++i) // 0.2 s at 60 frames a second
    {
        value = SmoothDamp(value, 1.0f, velocity, 0.2f, std::numeric_limits<float>::infinity(), 1.0f / 60.0f);
    }
    // A critically damped spring with omega 2 / smoothTime covers 1 - 3 e^-2 of the way.
    EXPECT_NEAR(value, 1.0f - 3.0f * std::exp(-2.0f), 0.02f);
}

TEST(SmoothDampTest, MaxSpeedLimitsEachStep)
{
    float value = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 30; ++i)
    {
        const float before = value;
        // A speed of 5 over a step of 0.1 allows 0.5 a call, so 30 calls can cover at most about
        // 15 of the 100.
        value = SmoothDamp(value, 100.0f, velocity, 0.1f, 5.0f, 0.1f);
        EXPECT_LE(value - before, 5.0f * 0.1f + 1e-4f);
    }
    EXPECT_GT(value, 8.0f); // capped, yet still making steady progress
}

TEST(SmoothDampTest, VectorFollowsAMovingTargetAndNeverPassesIt)
{
    glm::vec3 value(0.0f);
    glm::vec3 velocity(0.0f);
    const glm::vec3 start(0.0f);
    glm::vec3 target(-8.0f, 9.0f, -1.0f);
    for (int i = 0; i < 60; ++i)
    {
        value =
            SmoothDamp(value, target, velocity, 0.2f, std::numeric_limits<float>::infinity(), 1.0f / 60.0f);
        EXPECT_LE(glm::distance(value, start), glm::distance(target, start) + 1e-4f);
    }
    // The target moves while the velocity of the first leg is kept, so the second leg begins with
    // whatever motion is left.
    target = {-2.0f, 9.0f, -6.0f};
    for (int i = 0; i < 180; ++i)
    {
        value =
            SmoothDamp(value, target, velocity, 0.2f, std::numeric_limits<float>::infinity(), 1.0f / 60.0f);
    }
    EXPECT_LT(glm::distance(value, target), 1e-3f);
}

TEST(SmoothDampTest, StandingTimeChangesNothing)
{
    // A velocity other than zero shows that a zero step leaves it alone too. The comparisons are
    // exact, so a result that had divided by the step would fail.
    float velocity = 3.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.2f, 10.0f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
    glm::vec3 v(1.0f);
    EXPECT_EQ(SmoothDamp(glm::vec3(1.0f), glm::vec3(5.0f), v, 0.2f, 10.0f, 0.0f), glm::vec3(1.0f));
}
