// The root's wiring of the ground floor's pop-in: it runs at the timed rewards' speed.
#include "app/PortWiring.h"

#include "core/ToolMgr.h"
#include "model/ADTimeMgr.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The test steps time by hand in 0.025 s frames, so the length of a leg can be counted in whole
// frames.
constexpr float step = 0.025f; // exact in binary

struct PopCase
{
    const char* name;
    bool boost;
    // At normal speed 0.2 s / 0.025 s gives 8 frames; with the boost's multiplier of 2 the leg
    // lasts 0.1 s, which is 4 frames.
    int firstLegFrames; // a leg of the 0.2 s pop-in lasts 0.2 s / the speed multiplier
};

class PortWiringPopIn : public ::testing::TestWithParam<PopCase>
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        Tween::KillAll();
        PortWiring::Wire();
        // The manager is a singleton, so the flag set here is the one the wired speed sees when
        // the animation starts.
        ADTimeMgr::Instance().Boost = GetParam().boost;
    }
    void TearDown() override
    {
        // The flag would otherwise outlive this case and speed up whatever test runs next in the
        // process.
        ADTimeMgr::Instance().Boost = false;
        Tween::KillAll();
        Scene::Active().Clear();
        Time::Reset();
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            FrameLoop::RunFrame(step);
        }
    }
};
} // namespace

TEST_P(PortWiringPopIn, EachLegLastsThePopTimeOverTheSpeedMultiplier)
{
    Transform* node = GameObject::Create("Portal")->transform();
    ToolMgr::Instance().ActiveAnim(node, 0.2f);
    const int leg = GetParam().firstLegFrames;
    Frames(leg - 1);
    EXPECT_LT(node->localScale().x, 1.2f) << "the overshoot is not reached before the leg's end";
    Frames(1);
    EXPECT_NEAR(node->localScale().x, 1.2f, 1e-4f);
    // Two more leg lengths bring the scale back to rest: at normal speed the checks fall after 7,
    // 8 and 24 frames, with the boost after 3, 4 and 12.
    Frames(2 * leg);
    EXPECT_NEAR(node->localScale().x, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PortWiringPopIn,
                         ::testing::Values(PopCase{"Normal", false, 8}, PopCase{"Boost", true, 4}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
