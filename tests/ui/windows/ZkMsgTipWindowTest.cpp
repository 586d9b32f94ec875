// The tip window: shown 1.5 s of game time, then 0.5 s for the closing trigger; a tap shortens the wait.
#include "ui/framework/WindowTestSupport.h"

#include "ui/windows/ZkMsgTipWindow/ZkMsgTipWindow.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using windowtest::WindowTest;

namespace
{
// Whole frames of an exactly representable length, so that the 1.5 s and 0.5 s land on a frame.
constexpr float step = 0.125f;

class ZkMsgTipWindowTest : public WindowTest
{
protected:
    ZkMsgTipWindow* ShowTip(const std::string& title, const std::vector<std::any>& args = {})
    {
        ZkMsgTipWindow* tip = ZkMsgTipWindow::Instance();
        if (tip)
        {
            tip->ShowTip(title, args);
        }
        return tip;
    }
};
} // namespace

TEST_F(ZkMsgTipWindowTest, ShowTipFillsTheTitleAndOpensTheTip)
{
    ZkMsgTipWindow* tip = ShowTip("Need {0} more gems for {1}", {std::string("12"), 2.5});
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->txtTitle, nullptr);
    ASSERT_NE(tip->btnClose, nullptr);
    EXPECT_EQ(tip->txtTitle->text(), "Need 12 more gems for 2.5");
    EXPECT_TRUE(tip->hasOpen);
    EXPECT_EQ(tip->transform()->parent(), Layer("TipsPanel"));
    tip->ShowNoAdTip(); // already open: only the text changes
    EXPECT_EQ(tip->txtTitle->text(), "No Ad Ready!");
    EXPECT_EQ(WindowMgr::Instance().openList, std::vector<std::string>{"ZkMsgTipWindow"});
}

TEST_F(ZkMsgTipWindowTest, ClosesByItselfOneAndAHalfSecondsPlusHalfASecondAfterOpening)
{
    ZkMsgTipWindow* tip = ShowTip("Hello");
    ASSERT_NE(tip, nullptr);
    Frames(11, step); // 1.375 s
    EXPECT_FALSE(tip->coDelay);
    Frames(1, step); // 1.5 s: the closing trigger starts
    EXPECT_TRUE(tip->coDelay);
    Frames(3, step); // 1.875 s
    EXPECT_TRUE(tip->hasOpen);
    Frames(1, step); // 2.0 s
    EXPECT_FALSE(tip->hasOpen);
    EXPECT_FALSE(tip->coDelay);
    EXPECT_TRUE(WindowMgr::Instance().openList.empty());
}

TEST_F(ZkMsgTipWindowTest, TheCountStandsWhileGameTimeStands)
{
    ZkMsgTipWindow* tip = ShowTip("Hello");
    Time::SetTimeScale(0.0f);
    Frames(40, step);
    EXPECT_TRUE(tip->hasOpen);
    EXPECT_FALSE(tip->coDelay);
}

TEST_F(ZkMsgTipWindowTest, TheCloseButtonStartsTheHalfSecondClosingAtTheNextFrame)
{
    ZkMsgTipWindow* tip = ShowTip("Hello");
    Frames(4, step); // 0.5 s shown
    tip->btnClose->Press();
    EXPECT_FALSE(tip->coDelay);
    Frames(1, step);
    EXPECT_TRUE(tip->coDelay);
    Frames(3, step);
    EXPECT_TRUE(tip->hasOpen);
    Frames(1, step);
    EXPECT_FALSE(tip->hasOpen);
}

TEST_F(ZkMsgTipWindowTest, ATapOnTheTipClosesItHalfASecondLater)
{
    ZkMsgTipWindow* tip = ShowTip("Hello");
    Frames(4, step);
    // The tip sits 260 units above the centre; 450 pixels show 750 units.
    Click({225.0f, 400.0f + 260.0f * 450.0f / 750.0f});
    ASSERT_TRUE(tip->coDelay) << "the click lands before the tip's own frame step";
    EXPECT_TRUE(tip->hasOpen);
    Frames(29, 1.0f / 60.0f);
    EXPECT_TRUE(tip->hasOpen);
    Frames(2, 1.0f / 60.0f);
    EXPECT_FALSE(tip->hasOpen);
}

TEST_F(ZkMsgTipWindowTest, ATapDuringTheClosingChangesNothing)
{
    ZkMsgTipWindow* tip = ShowTip("Hello");
    Frames(12, step);
    ASSERT_TRUE(tip->coDelay);
    tip->btnClose->Press();
    EXPECT_EQ(tip->curTime, 0.0f);
    Frames(4, step);
    EXPECT_FALSE(tip->hasOpen);
}

TEST_F(ZkMsgTipWindowTest, ReopenedBeforeAnOldClosingRanItCountsItsFullTimeAgain)
{
    ZkMsgTipWindow* tip = ShowTip("First");
    Frames(12, step); // the closing routine is waiting
    ASSERT_TRUE(tip->coDelay);
    WindowMgr::Instance().CloseGroupWindow(tip->windowInfo().group); // closed some other way
    ShowTip("Second");
    Frames(4, step); // the old routine's time has passed: it must not close this showing
    EXPECT_TRUE(tip->hasOpen);
    // The count runs from this showing's OnOpen, at the end of its 0.25 s open animation.
    Frames(9, step);
    EXPECT_FALSE(tip->coDelay);
    Frames(1, step);
    EXPECT_TRUE(tip->coDelay);
    Frames(4, step);
    EXPECT_FALSE(tip->hasOpen);
}

TEST_F(ZkMsgTipWindowTest, AMissingTipTemplateLogsAndGivesNoWindow)
{
    RemoveAsset("ui/Win_ZkMsgTipWindow");
    LogCapture log;
    EXPECT_EQ(ZkMsgTipWindow::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed UIPrb_Local from ui/Win_ZkMsgTipWindow")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无法获得窗口ZkMsgTipWindow资源！")) << log.Dump();
}

TEST_F(ZkMsgTipWindowTest, TheClosingTriggerPlaysTheShrinkAndAReopeningPopsInAgain)
{
    ZkMsgTipWindow* tip = ShowTip("Hello");
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->m_anim, nullptr);
    Frames(1, step);
    EXPECT_TRUE(tip->m_anim->GetCurrentAnimatorStateInfo(0).IsName("Show"));
    Frames(12, step); // the closing trigger fired at 1.5 s
    EXPECT_TRUE(tip->m_anim->GetCurrentAnimatorStateInfo(0).IsName("Close"));
    Frames(4, step); // closed
    EXPECT_FALSE(tip->hasOpen);
    ShowTip("Again");
    Frames(1, step);
    EXPECT_TRUE(tip->m_anim->GetCurrentAnimatorStateInfo(0).IsName("Show"));
}
