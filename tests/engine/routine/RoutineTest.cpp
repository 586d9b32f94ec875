/*
 * Runs coroutines through whole engine frames of 0.1 s and checks when they resume, what ends them
 * and what becomes of their storage. A routine is handed to the one shared RoutineRunner, its
 * waits run down as Frames steps the loop, and the test then reads a counter or list that the
 * routine changes after its wait. The runner and Time outlive a single test, so the fixture stops
 * all routines and resets time on both sides of each one.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineRunner.h"

#include <gtest/gtest.h>

namespace
{
// The seconds are copied into the coroutine's frame, but marks stays a reference, so the counter
// must live until the routine has resumed or been stopped.
Routine WaitThenMark(float seconds, int& marks)
{
    co_await WaitForSeconds{seconds};
    ++marks;
}

Routine RealtimeThenMark(float seconds, int& marks)
{
    co_await WaitForSecondsRealtime{seconds};
    ++marks;
}

class RoutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RoutineRunner::Instance().StopAll();
        Time::Reset();
    }
    void TearDown() override
    {
        RoutineRunner::Instance().StopAll();
        Time::Reset();
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            FrameLoop::RunFrame(0.1f);
        }
    }
};
} // namespace

TEST_F(RoutineTest, GameTimeWaitResumesAfterItsSeconds)
{
    int marks = 0;
    RoutineRunner::Instance().Start(WaitThenMark(0.5f, marks));
    // Four frames make 0.4 s, short of the wait; the fifth reaches 0.5 s and resumes the routine
    // in that same frame.
    Frames(4);
    EXPECT_EQ(marks, 0);
    Frames(1);
    EXPECT_EQ(marks, 1);
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameTimeButNotRealTime)
{
    int game = 0;
    int real = 0;
    RoutineRunner::Instance().Start(WaitThenMark(0.2f, game));
    RoutineRunner::Instance().Start(RealtimeThenMark(0.2f, real));
    Time::SetTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    // The ten frames at scale zero counted nothing towards the game-time wait, so it still needs
    // both of its 0.1 s frames.
    Frames(2);
    EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, StopByHandleAndByName)
{
    int a = 0;
    int b = 0;
    RoutineHandle handle = RoutineRunner::Instance().Start(WaitThenMark(0.1f, a));
    RoutineRunner::Instance().Start(WaitThenMark(0.1f, b), "named");
    EXPECT_TRUE(RoutineRunner::Instance().IsRunning(handle));
    RoutineRunner::Instance().Stop(handle);
    RoutineRunner::Instance().Stop(std::string("named"));
    Frames(5);
    EXPECT_EQ(a + b, 0);
    EXPECT_FALSE(RoutineRunner::Instance().IsRunning(handle));
}

TEST_F(RoutineTest, NestedRoutineFinishesBeforeTheOuterGoesOn)
{
    std::vector<int> order;
    // A lambda coroutine reads its captures from the lambda object, not from its own frame. Both
    // lambdas are therefore named locals that outlive the frames run below; a temporary would
    // leave the captures dangling.
    auto inner = [&order]() -> Routine
    {
        co_await WaitForSeconds{0.2f};
        order.push_back(1);
    };
    auto outer = [&order, &inner]() -> Routine
    {
        co_await inner();
        order.push_back(2);
    };
    RoutineRunner::Instance().Start(outer());
    Frames(5);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(RoutineTest, OwnedRoutineEndsWithItsOwner)
{
    int marks = 0;
    GameObject* go = GameObject::Create("Owner");
    struct Plain : Component
    {
    };
    Plain* owner = go->AddComponent<Plain>();
    RoutineRunner::Instance().Start(WaitThenMark(0.1f, marks), {}, owner);
    // Switching the object off is enough, with nothing destroyed: three frames go well past the
    // 0.1 s wait and the mark is still not made.
    go->SetActive(false);
    Frames(3);
    EXPECT_EQ(marks, 0);
    // The fixture does not touch the scene, so the object made here has to be removed here.
    Scene::Active().Clear();
}

TEST_F(RoutineTest, AFinishedRoutineLeavesItsFrameAndPlaceToTheNextWithoutItsStateOrName)
{
    RoutineRunner& runner = RoutineRunner::Instance();
    int first = 0;
    const RoutineHandle old = runner.Start(WaitThenMark(0.1f, first), "first");
    Frames(2);
    ASSERT_EQ(first, 1);
    ASSERT_FALSE(runner.IsRunning(old));
    // Earlier routines may have left frames behind too, so the later checks compare against this
    // count instead of a fixed number.
    const size_t kept = RoutineFrames::Kept();
    ASSERT_GE(kept, 1u) << "the finished routine's frame is kept";

    // The next routine of that kind takes the kept frame and starts from its own arguments.
    int second = 0;
    const RoutineHandle next = runner.Start(WaitThenMark(0.3f, second));
    EXPECT_EQ(RoutineFrames::Kept(), kept - 1);
    EXPECT_NE(next.id, old.id);
    // The old handle and the old name no longer reach anything.
    runner.Stop(old);
    runner.Stop(std::string("first"));
    EXPECT_TRUE(runner.IsRunning(next));
    Frames(2);
    EXPECT_EQ(second, 0) << "waits its own 0.3 s, not the 0.1 s of the frame's last owner";
    Frames(2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);

    // A routine stopped before its end gives its frame back as well.
    int stopped = 0;
    const RoutineHandle cut = runner.Start(WaitThenMark(1.0f, stopped));
    const size_t whileWaiting = RoutineFrames::Kept();
    runner.Stop(cut);
    // The count is read after one more frame, so the storage need only be back by then, not at the
    // moment of Stop.
    Frames(1);
    EXPECT_EQ(RoutineFrames::Kept(), whileWaiting + 1);
    EXPECT_EQ(stopped, 0);
}
