/*
 * Runs the flying reward and the boost timer panel against the booted game's singletons, on prefab
 * instances placed under the normal canvas. A step in the Update phase drives both proxies, so the
 * tests advance frames and read the proxies' fields, the nodes' active state and ADTimeMgr. The
 * reward appears after enough play with income, and its exit is reported back to the model, which
 * then counts towards the next one. The step refers to the proxies, so it has to be removed before
 * they are freed.
 */
#include "GameFixture.h"

#include "ui/framework/UIRootTwoD.h"
#include "ui/windows/ADWindow/ADWindow.h"
#include "ui/windows/FlyRewardProxy/FlyRewardProxy.h"
#include "ui/windows/TimePanelProxy/TimePanelProxy.h"

#include "data/InstantiateMgr.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceSpace.h"

#include <memory>
#include <set>

namespace
{
// The two companions on copies of the main window's "FlyReward" and "TimePanel" nodes, opened and
// driven each frame as the main window does.
class CompanionTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Boot();
        // The canvas exists only once the game has booted, which is why the nodes are made after
        // Boot.
        Transform* layer = UIRootTwoD::Instance()->normalCanvas->transform();
        flyNode = Object::Instantiate(Template::Load("ui/Prefab/FlyReward"), layer);
        timeNode = Object::Instantiate(Template::Load("ui/Prefab/TimePanel"), layer);
        ASSERT_NE(flyNode, nullptr);
        ASSERT_NE(timeNode, nullptr);
        fly = std::make_unique<FlyRewardProxy>(flyNode);
        timers = std::make_unique<TimePanelProxy>(timeNode);
        fly->OnOpen();
        timers->SetData();
        // Registered with the fixture as owner, so that RemoveSteps(this) can take it out again.
        // It dereferences both proxies without a null check.
        FrameLoop::AddStep(FramePhase::Update, this,
                           [this]
                           {
                               fly->Update();
                               timers->Update();
                           });
    }
    void TearDown() override
    {
        // The step goes first, then the proxies, then the game: a frame run after the resets would
        // call through null pointers, and the proxies work on nodes that the base TearDown clears
        // with the scene.
        FrameLoop::RemoveSteps(this);
        fly.reset();
        timers.reset();
        GameFixture::TearDown();
    }
    // Gives the name of the first active model, or an empty string when none is active.
    std::string Look() const
    {
        for (GameObject* model : fly->rewardModelList)
        {
            if (model->activeSelf())
            {
                return model->name;
            }
        }
        return "";
    }
    // Plays until the reward is on screen; false when it does not come within `seconds`.
    bool WaitForReward(float seconds)
    {
        // The node is checked after each frame, so the caller regains control on the very frame
        // the reward appears and can still read its starting position.
        for (int i = 0; i < static_cast<int>(seconds / Step); ++i)
        {
            Frames(1);
            if (flyNode->activeSelf())
            {
                return true;
            }
        }
        return false;
    }

    GameObject* flyNode = nullptr;
    GameObject* timeNode = nullptr;
    std::unique_ptr<FlyRewardProxy> fly;
    std::unique_ptr<TimePanelProxy> timers;
};
} // namespace

TEST_F(CompanionTest, TheRewardComesAfterAMinuteOfIncomeLeavesAfterThirtySecondsAndComesBack)
{
    // 70 s is longer than the 60 s a reward takes with income, so its absence is down to the
    // missing income and not to a short wait.
    EXPECT_FALSE(WaitForReward(70.0f)) << "nothing to offer without income";
    SetIncome(5.0);
    const float start = Time::time();
    ASSERT_TRUE(WaitForReward(65.0f));
    EXPECT_NEAR(Time::time() - start, 60.0f, 0.1f);
    EXPECT_TRUE(fly->isShow);
    EXPECT_NEAR(fly->Trans->position().x, fly->spawnPos.x, 0.01f) << "it enters from the right edge";
    EXPECT_NEAR(fly->Trans->position().y, fly->spawnPos.y, 0.01f);

    // On screen for 30 s, then 2 s of flying out, hidden; the next comes 60 s of play later.
    const float shownAt = Time::time();
    // Ends through the break when the proxy marks the reward as leaving, which comes while the
    // node is still active. The 40 s limit keeps a reward that stays from hanging the test.
    while (flyNode->activeSelf() && Time::time() - shownAt < 40.0f)
    {
        Frames(1);
        if (fly->isRecycle)
        {
            break;
        }
    }
    EXPECT_NEAR(Time::time() - shownAt, 30.0f, 0.1f);
    EXPECT_FALSE(fly->isShow);
    const float leftAt = Time::time();
    // The model's flag outlasts isShow: it drops when the flight out ends, so this loop measures
    // the flight.
    while (ADTimeMgr::Instance().IsShowFly() && Time::time() - leftAt < 5.0f)
    {
        Frames(1);
    }
    EXPECT_NEAR(Time::time() - leftAt, 2.0f, 0.05f) << "two seconds of flying out";
    EXPECT_FALSE(flyNode->activeSelf());
    EXPECT_FALSE(ADTimeMgr::Instance().IsShowFly()) << "HideFlyReward reached the model";
    const float goneAt = Time::time();
    ASSERT_TRUE(WaitForReward(65.0f));
    EXPECT_NEAR(Time::time() - goneAt, 60.0f, 0.1f);
}

TEST_F(CompanionTest, ItNeverOffersABoostThatRunsAndFreeCashIsAlwaysPossible)
{
    SetIncome(5.0);
    // Calls the bus handler directly, which picks a new reward at once and spares a minute of play
    // for each draw. The set gathers the different models seen.
    auto looks = [this](int count)
    {
        std::set<std::string> seen;
        for (int i = 0; i < count; ++i)
        {
            fly->OnShowFlyReward({});
            seen.insert(Look());
            EXPECT_EQ(fly->curRewardType == ADType::FreeCash, Look() == "Bonus_1");
        }
        return seen;
    };
    // The draws are random, but Boot seeds the generator, so the sixty picks repeat from run to
    // run.
    EXPECT_EQ(looks(60), (std::set<std::string>{"Bonus_1", "Bonus_2", "Bonus_3"}));
    // Starting a timer takes its offer out of the draw: Bonus_2 goes with the boost, then Bonus_3
    // with double income, which leaves free cash alone.
    Send::SendMsg(SendType::OnStartADTime, {ADType::Boost});
    EXPECT_EQ(looks(60), (std::set<std::string>{"Bonus_1", "Bonus_3"}));
    Send::SendMsg(SendType::OnStartADTime, {ADType::DoubleProfit});
    EXPECT_EQ(looks(30), (std::set<std::string>{"Bonus_1"}));
}

TEST_F(CompanionTest, ItDriftsFromSideToSideBetweenDifferentRestingPoints)
{
    SetIncome(5.0);
    ASSERT_TRUE(WaitForReward(65.0f));
    // Flown in (2 s) to its first resting point, on the right; each drift takes 4 s of a 7 s cycle.
    Seconds(2.0f + 5.0f);
    std::vector<float> sides;
    std::vector<glm::vec3> points;
    for (int drift = 0; drift < 3; ++drift) // 7 + 3 x 7 s: all within its 30 s on screen
    {
        points.push_back(fly->repePos);
        sides.push_back(fly->Trans->position().x);
        // repePos holds the resting point before mirroring, and `dir` turns its x to the side the
        // reward is on.
        EXPECT_NEAR(fly->Trans->position().x, fly->repePos.x * static_cast<float>(fly->dir), 1e-3f);
        EXPECT_NEAR(fly->Trans->position().y, fly->repePos.y, 1e-3f);
        // One full cycle, so each sample falls at the same place in it, while the reward rests
        // between drifts.
        Seconds(7.0f);
    }
    for (size_t i = 1; i < points.size(); ++i)
    {
        EXPECT_NE(points[i], points[i - 1]) << "consecutive resting points differ";
    }
    for (size_t i = 1; i < sides.size(); ++i)
    {
        // A resting point in the middle has x = 0 and belongs to no side, so pairs that contain
        // one are passed over.
        if (sides[i] != 0.0f && sides[i - 1] != 0.0f)
        {
            EXPECT_LT(sides[i] * sides[i - 1], 0.0f) << "each drift goes to the other side";
        }
    }
    // The path from (2, 1) to (-2, 1) in five points starts 0.2 above the given start and ends
    // exactly on the given end. Its second point lies above 1.24 and its third below 1.16, so the
    // reward bobs on its way.
    const std::vector<glm::vec3> path = fly->GetMovePath({2, 1, 99}, {-2, 1, 99}, 5);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path.front(), glm::vec3(2, 1.2f, 99));
    EXPECT_EQ(path.back(), glm::vec3(-2, 1, 99));
    EXPECT_GT(path[1].y, 1.2f + 0.04f);
    EXPECT_LT(path[2].y, 1.2f - 0.04f);
}

TEST_F(CompanionTest, ATapOpensTheOfferAndClosingTheMainWindowEndsTheReward)
{
    SetIncome(5.0);
    ASSERT_TRUE(WaitForReward(65.0f));
    // Kept before the press, so that the window is compared with what was on offer at that moment.
    const ADType offered = fly->curRewardType;
    fly->btnReward->Press();
    EXPECT_FALSE(flyNode->activeSelf());
    EXPECT_FALSE(fly->isShow);
    EXPECT_TRUE(IsOpen("ADWindow"));
    EXPECT_EQ(ADWindow::Instance()->curADType, offered);
    WindowMgr::Instance().CloseWindow<ADWindow>();

    ASSERT_TRUE(WaitForReward(65.0f));
    // Closing hides the node at once, while the model still counts the reward as shown until the 2
    // s exit has run; 2.1 s covers it.
    fly->OnClose();
    EXPECT_FALSE(flyNode->activeSelf());
    EXPECT_TRUE(ADTimeMgr::Instance().IsShowFly());
    Seconds(2.1f);
    EXPECT_FALSE(ADTimeMgr::Instance().IsShowFly()) << "the hidden reward still reports its exit";
    fly->OnOpen();
    EXPECT_FALSE(flyNode->activeSelf()) << "reopening does not bring it back";
}

TEST_F(CompanionTest, BoostTimersShowWholeSecondsRewrittenOncePerSecondAndHideAtTheEnd)
{
    // The panel's list is in a fixed order: the boost's timer first, then that of double income.
    TimeProgressView& boost = *timers->viewList[0];
    TimeProgressView& income = *timers->viewList[1];
    EXPECT_FALSE(boost.ItemGO->activeSelf());
    EXPECT_FALSE(income.ItemGO->activeSelf());
    Send::SendMsg(SendType::OnStartADTime, {ADType::Boost});
    EXPECT_TRUE(boost.ItemGO->activeSelf());
    EXPECT_FALSE(income.ItemGO->activeSelf());
    EXPECT_EQ(boost.txtTime->text(), "05:00");
    // Each rewrite shows the whole seconds left then; rewrites come once a second.
    std::vector<std::pair<int, std::string>> changes;
    // 250 frames are a little over 4 s, enough for the four different texts required below.
    for (int frame = 0; frame < 250; ++frame)
    {
        Frames(1);
        if (changes.empty() || changes.back().second != boost.txtTime->text())
        {
            changes.emplace_back(frame, boost.txtTime->text());
        }
        const int left = ADTimeMgr::Instance().GetTime(ADType::Boost);
        EXPECT_LE(left, 300);
    }
    ASSERT_GE(changes.size(), 4u);
    // Starts at 2 because the first entry is merely the text found on the first frame, not a
    // rewrite; the gap after it need not be a whole second.
    for (size_t i = 2; i < changes.size(); ++i)
    {
        // A second of frames (the count of 1/60 s steps reaches 1 s on the 60th or, rounded, the 61st).
        EXPECT_NEAR(changes[i].first - changes[i - 1].first, 60, 1) << changes[i].second;
        // Reads "mm:ss" back into seconds: "04:59" gives 4 * 60 + 59 = 299.
        const auto seconds = [](const std::string& t)
        { return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3)); };
        EXPECT_EQ(seconds(changes[i - 1].second) - seconds(changes[i].second), 1);
    }

    Send::SendMsg(SendType::OnStartADTime, {ADType::DoubleProfit});
    EXPECT_TRUE(income.ItemGO->activeSelf());
    // Double income was started just above with 300 s and the boost some 4 s earlier, so this wait
    // outlasts both.
    Seconds(300.0f);
    EXPECT_FALSE(boost.ItemGO->activeSelf()) << "hidden when the boost ends";
    EXPECT_FALSE(income.ItemGO->activeSelf());
    timers->ClearData();
    EXPECT_FALSE(timeNode->activeSelf());
    Send::SendMsg(SendType::OnStartADTime, {ADType::Boost});
    EXPECT_FALSE(boost.ItemGO->activeSelf()) << "a closed panel hears nothing";
}

TEST_F(CompanionTest, TheRewardEntersAndLeavesBeyondTheScreenEdgeAtEveryWidth)
{
    SetIncome(5.0);
    for (const glm::ivec2 size : {glm::ivec2(450, 800), glm::ivec2(1024, 1024), glm::ivec2(2560, 1080)})
    {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Screen::SetSize(size.x, size.y);
        ASSERT_TRUE(WaitForReward(130.0f));
        // Read on the frame the reward appears, before it has flown in. The position is converted
        // to pixels, since the edge is a matter of screen size.
        EXPECT_GT(InterfaceSpace::PlaneToScreen(fly->Trans->position()).x, static_cast<float>(size.x))
            << "it comes in from beyond the right edge";
        glm::vec3 last = fly->Trans->position();
        for (int i = 0; i < static_cast<int>(40.0f / Step) && flyNode->activeSelf(); ++i)
        {
            // Stored before the frame runs, so after the loop `last` holds the final place the
            // reward had while its node was still active.
            last = fly->Trans->position();
            Frames(1);
        }
        ASSERT_FALSE(flyNode->activeSelf());
        const float x = InterfaceSpace::PlaneToScreen(last).x;
        // Either edge will do, as the reward may be on the left or the right when its time is up.
        EXPECT_TRUE(x < 0.0f || x > static_cast<float>(size.x)) << "it left at pixel " << x;
    }
    Screen::SetSize(450, 800);
}

TEST_F(CompanionTest, AFlyingRewardFreedWhileOpenLeavesNoListenerBehind)
{
    // Counts the listeners in the bus's own table, since other parts of the game may listen to the
    // same message.
    const auto listeners = [] { return Send::Instance().broadcastTable[SendType::ShowFlyReward].size(); };
    const std::size_t open = listeners();
    ASSERT_GE(open, 1u);
    // The per-frame step would call through the emptied pointer, so it goes before the proxy.
    // TearDown repeats both calls, and resetting an empty unique_ptr does nothing.
    FrameLoop::RemoveSteps(this);
    fly.reset();
    EXPECT_EQ(listeners(), open - 1);
    // A registration left behind would now be called on a freed object.
    Send::SendMsg(SendType::ShowFlyReward);
}
