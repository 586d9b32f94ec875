/*
 * Starts tweens on scene objects, steps the engine loop by hand and checks the values written, the
 * completion callbacks and how long each tween lives. A tween is started through Tween, shaped by
 * chained setters and advanced by the frames that follow, while its handle can query or kill it.
 * The tweens share one TweenManager, and the scene and Time are shared as well, so the fixture
 * clears all three around its tests. Callbacks here capture test locals by reference, which is why
 * no tween may run on into the next test. The ease curves are plain functions and are checked
 * without frames.
 */
#include "engine/tween/Tween.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Fadeable.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
// About the least that Fade accepts: a component that also implements Fadeable. The alpha is
// public so that a test can read directly what the tween wrote, and the type also serves as a
// plain owner for Float.
class FadeProbe : public Component, public Fadeable
{
public:
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
    float alpha = 1.0f;
};

class TweenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        Tween::KillAll();
        // Made last, because clearing the scene would take the object away again. The scene holds
        // it, so node is good only until the next Clear.
        node = GameObject::Create("Node")->transform();
    }
    void TearDown() override
    {
        // Some tests end with tweens still running, such as the one that loops forever, and their
        // targets go with the scene on the next line.
        Tween::KillAll();
        Scene::Active().Clear();
        Time::Reset();
    }
    static void Frames(int n, float dt = 0.1f)
    {
        for (int i = 0; i < n; ++i)
        {
            FrameLoop::RunFrame(dt);
        }
    }

    Transform* node = nullptr;
};

// Slack for values reached partway, summed from several frames. Final positions are mostly
// compared exactly instead, so a finished tween has to land on its target with no rounding left
// over.
constexpr float near = 1e-4f;
} // namespace

TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnceAtTheEnd)
{
    int completions = 0;
    TweenHandle handle = Tween::LocalMove(node, {10.0f, 0.0f, 0.0f}, 1.0f)
                             .SetEase(Ease::Linear)
                             .OnComplete([&] { ++completions; });
    Frames(5);
    EXPECT_NEAR(node->localPosition().x, 5.0f, near);
    EXPECT_TRUE(handle.IsActive());
    // Nine frames make 0.9 s and must not complete; the tenth reaches 1.0 s and both lands on the
    // target and calls back within that frame.
    Frames(4);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(node->localPosition(), glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.IsActive());
    Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad)
{
    Tween::Scale(node, glm::vec3(3.0f), 1.0f);
    node->SetLocalScale(glm::vec3(1.0f)); // the start value is read when the tween starts
    Frames(5);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75 of the way, so the scale going from 1 to 3
    // stands at 2.5.
    EXPECT_NEAR(node->localScale().x, 1.0f + 2.0f * 0.75f, near);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensAndRunsUnscaledOnes)
{
    Transform* other = GameObject::Create("Other")->transform();
    bool unscaledDone = false;
    bool scaledDone = false;
    // SetUpdate(true) puts this tween on unscaled time. Five frames are then its whole 0.5 s,
    // while the tween on the next line gets 0 s from the same frames.
    Tween::LocalMove(node, {1.0f, 0.0f, 0.0f}, 0.5f).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
    Tween::LocalMove(other, {1.0f, 0.0f, 0.0f}, 0.5f).OnComplete([&] { scaledDone = true; });
    Time::SetTimeScale(0.0f);
    Frames(5);
    EXPECT_TRUE(unscaledDone);
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(other->localPosition(), glm::vec3(0.0f));
    Time::SetTimeScale(1.0f);
    Frames(5);
    EXPECT_TRUE(scaledDone);
    EXPECT_EQ(other->localPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, TimeScaleTwoRunsScaledTweensTwiceAsFast)
{
    bool done = false;
    Tween::LocalMove(node, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { done = true; });
    Time::SetTimeScale(2.0f);
    // At scale two a 0.1 s frame counts as 0.2 s: four frames give 0.8 s, and the fifth completes
    // the 1 s tween.
    Frames(4);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

struct EaseCase
{
    const char* name;
    Ease ease;
    // The curve's value at t = 0.5, for example 0.5 squared = 0.25 for InQuad and 1 - 2^-5 =
    // 0.96875 for OutExpo. It need not lie between 0 and 1: InBack dips below zero and OutBack
    // passes one.
    float atHalf;
};

class EaseMidpointTest : public ::testing::TestWithParam<EaseCase>
{
};

TEST_P(EaseMidpointTest, StartsAtZeroEndsAtOneAndPassesItsMidpoint)
{
    const EaseCase c = GetParam();
    // The start is held to zero with practically no slack, while the end may be off by rounding.
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-4f);
}

// The lambda at the end names each instance after its row. googletest needs such names to be
// unique and free of spaces and punctuation, so a new row must have one that is.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseMidpointTest,
    ::testing::Values(
        EaseCase{"Linear", Ease::Linear, 0.5f}, EaseCase{"InQuad", Ease::InQuad, 0.25f},
        EaseCase{"OutQuad", Ease::OutQuad, 0.75f}, EaseCase{"InOutQuad", Ease::InOutQuad, 0.5f},
        EaseCase{"InCubic", Ease::InCubic, 0.125f}, EaseCase{"OutCubic", Ease::OutCubic, 0.875f},
        EaseCase{"InOutCubic", Ease::InOutCubic, 0.5f}, EaseCase{"InSine", Ease::InSine, 0.29289f},
        EaseCase{"OutSine", Ease::OutSine, 0.70711f}, EaseCase{"InOutSine", Ease::InOutSine, 0.5f},
        EaseCase{"InBack", Ease::InBack, -0.08770f}, EaseCase{"OutBack", Ease::OutBack, 1.08770f},
        EaseCase{"InOutBack", Ease::InOutBack, 0.5f}, EaseCase{"OutExpo", Ease::OutExpo, 0.96875f},
        EaseCase{"OutBounce", Ease::OutBounce, 0.765625f}, EaseCase{"InOutQuart", Ease::InOutQuart, 0.5f}),
    [](const ::testing::TestParamInfo<EaseCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(EaseTest, InOutCurvesAreSymmetric)
{
    for (Ease ease : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutQuart, Ease::InOutBack})
    {
        // These values all lie in the first half, so each sum pairs one half of the curve with the
        // other. InOutQuad at 0.1 gives 0.02 and at 0.9 gives 0.98, which add up to 1.
        for (float t : {0.1f, 0.2f, 0.35f})
        {
            EXPECT_NEAR(EaseValue(ease, t) + EaseValue(ease, 1.0f - t), 1.0f, 1e-5f)
                << static_cast<int>(ease);
        }
    }
}

TEST_F(TweenTest, KillStopsWhereItIsAndNeverCompletes)
{
    int completions = 0;
    TweenHandle handle = Tween::LocalMove(node, {10.0f, 0.0f, 0.0f}, 1.0f)
                             .SetEase(Ease::Linear)
                             .OnComplete([&] { ++completions; });
    Frames(3);
    // A plain kill leaves the target where the third frame put it, at 3 of 10, and the twenty
    // frames after it would have finished the tween twice over.
    handle.Kill();
    EXPECT_FALSE(handle.IsActive());
    Frames(20);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(node->localPosition().x, 3.0f, near);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce)
{
    int completions = 0;
    TweenHandle handle = Tween::LocalMove(node, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completions; });
    Frames(2);
    // Passing true finishes the tween inside this call: the end value and the callback are checked
    // with no frame in between. The second kill finds the tween already over and must not call
    // back again.
    handle.Kill(true);
    EXPECT_EQ(node->localPosition(), glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(completions, 1);
    handle.Kill(true);
    Frames(20);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOnIt)
{
    Transform* other = GameObject::Create("Other")->transform();
    int completions = 0;
    Tween::LocalMove(node, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completions; });
    Tween::Scale(node, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    TweenHandle kept = Tween::Scale(other, 2.0f, 1.0f);
    // The return value counts the tweens stopped, here the move and the scale on node. The scale
    // on the other object runs on to its end.
    EXPECT_EQ(Tween::Kill(node), 2);
    EXPECT_FALSE(Tween::IsTweening(node));
    EXPECT_TRUE(kept.IsActive());
    Frames(15);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other->localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, ChainedScalesPlayOneAfterTheOther)
{
    // The pop-in: from nothing up past the size, back below it, and home, each leg 0.2 s.
    std::vector<float> legEnds;
    node->SetLocalScale(glm::vec3(0.0f));
    // Each leg is started from the completion of the one before, so it reads its start value where
    // that leg ended: 1.2 for the second and 0.8 for the third.
    Tween::Scale(node, 1.2f, 0.2f)
        .OnComplete(
            [&]
            {
                legEnds.push_back(node->localScale().x);
                Tween::Scale(node, 0.8f, 0.2f)
                    .OnComplete(
                        [&]
                        {
                            legEnds.push_back(node->localScale().x);
                            Tween::Scale(node, 1.0f, 0.2f)
                                .OnComplete([&] { legEnds.push_back(node->localScale().x); });
                        });
            });
    Frames(2);
    ASSERT_EQ(legEnds.size(), 1u);
    EXPECT_FLOAT_EQ(legEnds[0], 1.2f);
    // A leg started by a completion begins moving on the next frame.
    EXPECT_FLOAT_EQ(node->localScale().x, 1.2f);
    Frames(1);
    EXPECT_LT(node->localScale().x, 1.2f);
    // The last two legs need four frames between them and one has already run, so five leaves room
    // to spare.
    Frames(5);
    ASSERT_EQ(legEnds.size(), 3u);
    EXPECT_FLOAT_EQ(legEnds[1], 0.8f);
    EXPECT_FLOAT_EQ(legEnds[2], 1.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ACompletionMayKillLaterTweensAndStartNewOnesInThePass)
{
    Transform* other = GameObject::Create("Other")->transform();
    bool laterCompleted = false;
    int started = 0;
    // Declared ahead of the first tween so that its callback can capture the handle by reference;
    // the handle is filled in only afterwards, before any frame runs.
    TweenHandle later;
    Tween::LocalMove(node, {1.0f, 0.0f, 0.0f}, 0.1f)
        .OnComplete(
            [&]
            {
                // Both tweens are due in the same frame, and this one was started first. The kill
                // must take effect within the pass, or the later tween would still move its target
                // and complete.
                later.Kill();
                for (int i = 0; i < 50; ++i) // enough to grow the pool while it is being walked
                {
                    Tween::Float(nullptr, 0.0f, 1.0f, 0.1f, [](float) {}).OnComplete([&] { ++started; });
                }
            });
    later = Tween::LocalMove(other, {1.0f, 0.0f, 0.0f}, 0.1f).OnComplete([&] { laterCompleted = true; });
    Frames(1);
    EXPECT_FALSE(laterCompleted);
    // A tween started during the pass does not advance in it. Each of the fifty lasts 0.1 s, so
    // they would otherwise have been able to finish already; they finish together on the next
    // frame.
    EXPECT_EQ(started, 0);
    EXPECT_EQ(other->localPosition(), glm::vec3(0.0f));
    Frames(1);
    EXPECT_EQ(started, 50);
    EXPECT_FALSE(laterCompleted);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently)
{
    GameObject* doomed = GameObject::Create("Doomed");
    int completions = 0;
    TweenHandle handle =
        Tween::Move(doomed->transform(), {5.0f, 0.0f, 0.0f}, 0.2f).OnComplete([&] { ++completions; });
    Frames(1);
    // Destroyed during the frame: the tween phase still sees the object but must leave it alone.
    Object::Destroy(doomed);
    Frames(5);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(handle.IsActive());
    // Asking for completion after the target is gone must neither write to it nor call back.
    handle.Kill(true);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, FadeDrivesAFadeableAndRefusesAnythingElse)
{
    auto* probe = node->gameObject()->AddComponent<FadeProbe>();
    bool done = false;
    Tween::Fade(probe, 0.0f, 0.4f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Frames(2);
    // Linear from 1 to 0 over 0.4 s, so two frames reach 0.5.
    EXPECT_NEAR(probe->alpha, 0.5f, near);
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(probe->alpha, 0.0f);

    LogCapture log;
    // The object carries a FadeProbe, yet passing its Transform is refused: Fade judges the
    // component it is given and does not look for a fadeable one beside it. The caller gets an
    // inactive handle and a logged error.
    TweenHandle refused = Tween::Fade(node, 0.0f, 0.4f);
    EXPECT_FALSE(refused.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tween.Fade: Node has nothing to fade")) << log.Dump();
}

TEST_F(TweenTest, FloatCountsAndEndsWithItsOwner)
{
    auto* owner = node->gameObject()->AddComponent<FadeProbe>();
    std::vector<float> seen;
    Tween::Float(owner, 0.0f, 100.0f, 0.4f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Frames(4);
    // The setter is called once a frame, giving 25, 50, 75 and exactly 100.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1], 50.0f, 1e-3f);
    EXPECT_EQ(seen.back(), 100.0f);

    seen.clear();
    Tween::Float(owner, 0.0f, 100.0f, 0.4f, [&](float v) { seen.push_back(v); });
    Frames(1);
    // Only the component goes, not its object, and that is enough to end the tween: the one value
    // from the frame before stays the last.
    Object::Destroy(owner);
    Frames(4);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueWhenItStarts)
{
    TweenHandle handle =
        Tween::LocalMove(node, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(3);
    EXPECT_EQ(node->localPosition(), glm::vec3(0.0f));
    // Moved while the delay is still running, so the tween has to start from 4 and not from the 0
    // it had when it was created.
    node->SetLocalPosition({4.0f, 0.0f, 0.0f});
    Frames(2); // the delay is over at 0.5 s exactly
    EXPECT_NEAR(node->localPosition().x, 4.0f, near);
    // Half of the 1 s duration after the delay: 4 + (10 - 4) * 0.5 = 7.
    Frames(5);
    EXPECT_NEAR(node->localPosition().x, 7.0f, near);
    Frames(5);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(node->localPosition().x, 10.0f);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime)
{
    int calls = 0;
    Tween::DelayedCall(nullptr, 0.3f, [&] { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, YoyoLoopsComeBackAndForeverNeverCompletes)
{
    bool done = false;
    // Two loops with yoyo mean one leg out and one back, 0.5 s each. Completion waits for both,
    // and the object then rests at its start, not at the target.
    Tween::LocalMove(node, {2.0f, 0.0f, 0.0f}, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, true)
        .OnComplete([&] { done = true; });
    Frames(5);
    EXPECT_NEAR(node->localPosition().x, 2.0f, near);
    // Four of the five frames back cover 0.8 of the leg: 2 - 2 * 0.8 = 0.4.
    Frames(4);
    EXPECT_NEAR(node->localPosition().x, 0.4f, near);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(node->localPosition().x, 0.0f);

    Transform* spinner = GameObject::Create("Spinner")->transform();
    // A count of -1 repeats without end. The 10 s run below hold over thirty legs of 0.3 s, and
    // the scale must stay between its two ends throughout.
    TweenHandle forever = Tween::Scale(spinner, 2.0f, 0.3f).SetLoops(-1, true);
    Frames(100);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_GE(spinner->localScale().x, 1.0f);
    EXPECT_LE(spinner->localScale().x, 2.0f);
}

TEST_F(TweenTest, RotateAndLookAtEndOnTheirTargets)
{
    Tween::Rotate(node, glm::vec3(0.0f, 90.0f, 0.0f), 0.3f);
    Frames(3);
    // Directions are compared by dot product, which is 1 when they agree, so it does not matter
    // which angles or quaternion sign stand for the rotation.
    EXPECT_NEAR(glm::dot(node->forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 1.0f, 1e-5f);

    Transform* looker = GameObject::Create("Looker")->transform();
    looker->SetPosition({1.0f, 0.0f, 1.0f});
    Tween::LookAt(looker, {1.0f, 0.0f, -5.0f}, 0.3f);
    Frames(1);
    // The point to look at lies straight behind the starting direction, a half turn. After one
    // frame of three the dot product must have left -1 without having reached 1, so the turn is
    // neither stuck nor done in one jump.
    const float partway = glm::dot(looker->forward(), glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_GT(partway, -1.0f);
    EXPECT_LT(partway, 1.0f);
    Frames(2);
    EXPECT_NEAR(glm::dot(looker->forward(), glm::vec3(0.0f, 0.0f, -1.0f)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, PathPassesThroughEveryPointAtAnEvenSpeed)
{
    node->SetPosition({0.0f, 0.0f, 0.0f});
    const std::vector<glm::vec3> points{
        {1.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {6.0f, 2.0f, 1.0f}, {7.0f, 0.0f, 0.0f}};
    std::vector<float> closest(points.size(), std::numeric_limits<float>::max());
    std::vector<float> steps;
    bool done = false;
    Tween::Path(node, points, 1.0f, 10).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    glm::vec3 last = node->position();
    // The path is roughly 10 units long and takes 1 s, so a 1 ms frame moves about 0.01. That is
    // fine enough for some frame to fall within 0.02 of each point; 0.1 s frames would step past
    // them.
    for (int frame = 0; frame < 1000 && !done; ++frame)
    {
        FrameLoop::RunFrame(0.001f);
        for (size_t i = 0; i < points.size(); ++i)
        {
            closest[i] = std::min(closest[i], glm::distance(node->position(), points[i]));
        }
        steps.push_back(glm::distance(node->position(), last));
        last = node->position();
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(node->position(), points.back());
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_LT(closest[i], 0.02f) << "point " << i;
    }
    // Sections differ in length more than threefold; walked by parameter the speed would too.
    const auto [shortest, longest] = std::minmax_element(steps.begin(), steps.end() - 1);
    EXPECT_LT(*longest / *shortest, 1.5f);
}

TEST_F(TweenTest, APathTweenRunsOnTheRoomAnEarlierPathLeftWhateverRanBetween)
{
    // A path that starts again every few seconds must not build its points and curve in fresh
    // memory each time because a plain tween took the record the last path freed.
    Transform* other = GameObject::Create("Other")->transform();
    const std::vector<glm::vec3> points{{1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {3.0f, 0.0f, 0.0f}};
    TweenManager& manager = TweenManager::Instance();
    node->SetPosition({0.0f, 0.0f, 0.0f});
    Tween::Move(other, {1.0f, 0.0f, 0.0f}, 0.05f);
    const TweenHandle first = Tween::Path(node, points, 0.1f, 10);
    // This pointer is used again after more tweens have started, so the test relies on a record
    // keeping its address.
    const TweenManager::Record* firstRecord = manager.Find(first);
    ASSERT_NE(firstRecord, nullptr);
    Frames(1);
    // Read after a frame, when the start position has joined the points. The address is compared
    // later to show that the second path was built in the same memory.
    const glm::vec3* curveStorage = firstRecord->path.Points().data();
    Frames(3);
    ASSERT_FALSE(first.IsActive());

    node->SetPosition({0.0f, 0.0f, 0.0f});
    // Started before the second path on purpose: it has to leave the first path's record alone for
    // the path on the next line to find it.
    Tween::Move(other, {0.0f, 0.0f, 0.0f}, 1.0f);
    const TweenHandle second = Tween::Path(node, points, 0.1f, 10);
    EXPECT_EQ(manager.Find(second), firstRecord);
    Frames(1);
    EXPECT_EQ(firstRecord->path.Points().data(), curveStorage);
    EXPECT_EQ(firstRecord->path.Points().size(), points.size() + 1) << "the start point joins the path";

    // With nothing else free a plain tween still takes a path's record rather than a new one.
    Tween::KillAll();
    Frames(1);
    // At most two tweens were alive at once above, so three ask for more records than that, and
    // any of them may be the one that gets the path's.
    const TweenHandle plain = Tween::Move(other, {1.0f, 0.0f, 0.0f}, 1.0f);
    const TweenHandle another = Tween::Move(other, {2.0f, 0.0f, 0.0f}, 1.0f);
    const TweenHandle third = Tween::Move(other, {3.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(manager.Find(plain) == firstRecord || manager.Find(another) == firstRecord ||
                manager.Find(third) == firstRecord);
}

TEST_F(TweenTest, PathCanTurnItsTargetAlongTheWay)
{
    node->SetPosition({0.0f, 0.0f, 0.0f});
    // The path runs along +z and then bends to +x. The 0.7 below is about the cosine of 45
    // degrees, so the object must face nearer to the current section's direction than to the other
    // one's, and must still do so once the tween has ended.
    Tween::Path(node, {{0.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}}, 1.0f)
        .SetEase(Ease::Linear)
        .SetOrientToPath(true);
    Frames(1);
    EXPECT_GT(glm::dot(node->forward(), glm::vec3(0.0f, 0.0f, 1.0f)), 0.7f);
    Frames(9);
    EXPECT_GT(glm::dot(node->forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.7f);
}
