/*
 * Checks scene singletons through CoDelegator, and the delayed calls of ToolMgr. The instance is
 * created on demand, a second component removes itself, and a destroyed instance is replaced on
 * the next request. Frames are run by hand because both destruction and delays are checked after
 * frame steps, and the shared runner, scene and clock are reset around each test.
 */
#include "core/CoDelegator.h"
#include "core/ToolMgr.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineRunner.h"

#include <gtest/gtest.h>

namespace
{
class SceneSingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RoutineRunner::Instance().StopAll();
        Scene::Active().Clear();
        Time::Reset();
    }
    void TearDown() override
    {
        RoutineRunner::Instance().StopAll();
        Scene::Active().Clear();
        Time::Reset();
    }
};
} // namespace

TEST_F(SceneSingletonTest, InstanceCreatesAnObjectNamedAfterTheType)
{
    CoDelegator* runner = CoDelegator::Instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject()->name, "CoDelegator");
    EXPECT_EQ(CoDelegator::Instance(), runner);
}

TEST_F(SceneSingletonTest, SecondComponentDestroysItselfAndItsObjectWithAWarning)
{
    GameObject* first = GameObject::Create("Start");
    CoDelegator* kept = first->AddComponent<CoDelegator>();
    LogCapture log;
    GameObject* second = GameObject::Create("Other");
    second->AddComponent<CoDelegator>();
    // A weak reference can be asked after the object is gone, where the raw pointer could not be
    // used any more.
    WeakRef<GameObject> doomed(second);
    FrameLoop::RunFrame(1.0f / 60.0f);
    // The text must match the logged one letter for letter, spelling included.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has instance destory CoDelegator")) << log.Dump();
    EXPECT_FALSE(doomed);
    EXPECT_EQ(CoDelegator::Instance(), kept);
}

TEST_F(SceneSingletonTest, InstanceIsFoundAgainAfterTheKeptOneIsDestroyed)
{
    CoDelegator* original = CoDelegator::Instance();
    Object::Destroy(original->gameObject());
    FrameLoop::RunFrame(1.0f / 60.0f);
    CoDelegator* fresh = CoDelegator::Instance();
    ASSERT_NE(fresh, nullptr);
    // The addresses are not compared, since a new component may be placed where the old one was.
    EXPECT_FALSE(fresh->IsDestroying());
}

TEST_F(SceneSingletonTest, DelayedCallRunsAfterItsGameTimeAndWaitsWhileTimeStands)
{
    int calls = 0;
    ToolMgr::Instance().DelayCallBack([&calls] { ++calls; }, 0.5f);
    // 4 * 0.1 = 0.4 s, just short of the 0.5 s delay.
    for (int i = 0; i < 4; ++i)
    {
        FrameLoop::RunFrame(0.1f);
    }
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(0.0f);
    // Two seconds of frames at scale 0 must add nothing to the 0.4 s already waited.
    for (int i = 0; i < 20; ++i)
    {
        FrameLoop::RunFrame(0.1f);
    }
    EXPECT_EQ(calls, 0) << "a time scale of 0 stops delays";
    Time::SetTimeScale(1.0f);
    // The fifth frame that counts brings the wait to 0.5 s and the call runs; the frame after it
    // shows that it runs only once.
    FrameLoop::RunFrame(0.1f);
    EXPECT_EQ(calls, 1);
    FrameLoop::RunFrame(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneSingletonTest, EmptyDelayedCallIsHarmless)
{
    // The delay of 0 is over within the two frames, so the empty function comes up for its call
    // and must be skipped.
    ToolMgr::Instance().DelayCallBack({}, 0.0f);
    FrameLoop::RunFrame(0.1f);
    FrameLoop::RunFrame(0.1f);
    SUCCEED();
}
