// The window framework: hook order and timing, groups, masks, interrupted animations, missing templates.
#include "WindowTestSupport.h"

#include "ui/framework/MaskItemView.h"
#include "ui/windows/ZkMsgTipWindow/ZkMsgTipWindow.h"

#include "ui/windows/LoadingWindow/LoadingWindow.h"

#include "data/LocalAssetMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include <glm/geometric.hpp>

using windowtest::Hooks;
using windowtest::RecordingWindow;
using windowtest::WindowTest;

namespace
{
// Each class passes itself to RecordingWindow, so TypeName<T>() puts its own name in front of its
// recorded hooks, as in "WinA.OnOpen". The bodies stay empty because the tests change behaviour
// through the WindowInfo fields in the template, not through code.
class WinA : public RecordingWindow<WinA>
{
};
class WinB : public RecordingWindow<WinB>
{
};
class WinC : public RecordingWindow<WinC>
{
};
// A window class whose template forgets to carry it.
class WinNoClass : public RecordingWindow<WinNoClass>
{
};
} // namespace

// Templates name their window class as a string under "components", so a class has to be
// registered before a template can carry it. WinNoClass is not registered here, and its template
// does not name it.
REGISTER_COMPONENT(WinA)
REGISTER_COMPONENT(WinB)
REGISTER_COMPONENT(WinC)

namespace
{
using Lines = std::vector<std::string>;

// Drops the level of each entry and keeps the texts in logging order, so a test can compare a
// whole log with one list. Tests that care about the level ask the LogCapture itself.
Lines Texts(const LogCapture& log)
{
    Lines texts;
    for (const LogEntry& entry : log.Entries())
    {
        texts.push_back(entry.text);
    }
    return texts;
}

class WindowMgrTest : public WindowTest
{
protected:
    // The manager is a singleton that outlives each test. The fixture's Reset clears its windows
    // and masks before and after a test, so this reference stays valid while its contents start
    // empty.
    WindowMgr& mgr = WindowMgr::Instance();
};
} // namespace

// No frame is run in this test, so every expected hook must have been recorded before OpenWindow
// or CloseWindow returned.
TEST_F(WindowMgrTest, OpenAndCloseWithoutAnimationRunEveryHookInsideTheCall)
{
    WriteWindow("WinA", nlohmann::json::object());
    mgr.OpenWindow<WinA>();
    // RecordingWindow records "Shown" from OnEnable, and there only if hasOpen is already true.
    // Its place in this list therefore also proves that hasOpen is set before the object becomes
    // active.
    EXPECT_EQ(TakeHooks(),
              (Lines{"WinA.InitCtrl", "WinA.OnPreOpen", "WinA.InitMsg", "WinA.Shown", "WinA.OnOpen"}));
    WinA* window = WinA::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->hasOpen);
    EXPECT_TRUE(window->gameObject()->activeSelf());
    EXPECT_EQ(mgr.openList, Lines{"WinA"});

    mgr.CloseWindow<WinA>();
    EXPECT_EQ(TakeHooks(), (Lines{"WinA.ClearMsg", "WinA.OnPreClose", "WinA.OnClose"}));
    // The pointer is still usable after closing: a closed window is deactivated and kept, not
    // destroyed.
    EXPECT_FALSE(window->hasOpen);
    EXPECT_FALSE(window->gameObject()->activeSelf());
    EXPECT_TRUE(mgr.openList.empty());

    // Created once: the second open has no InitCtrl.
    mgr.OpenWindow<WinA>();
    EXPECT_EQ(TakeHooks(), (Lines{"WinA.OnPreOpen", "WinA.InitMsg", "WinA.Shown", "WinA.OnOpen"}));
    EXPECT_EQ(WinA::Instance(), window);
}

TEST_F(WindowMgrTest, OpeningAnOpenWindowAndClosingAClosedOneDoNothing)
{
    WriteWindow("WinA", nlohmann::json::object());
    LogCapture log;
    // CloseWindow looks the window up through the same creating path as opening does, which is why
    // InitCtrl appears although nothing was ever opened. No close hook follows.
    mgr.CloseWindow<WinA>(); // creates it, but it is not open
    EXPECT_EQ(TakeHooks(), Lines{"WinA.InitCtrl"});
    mgr.OpenWindow<WinA>();
    // Discards the hooks of the first, real open, so that the empty list below speaks for the
    // second open alone.
    TakeHooks();
    mgr.OpenWindow<WinA>();
    EXPECT_TRUE(TakeHooks().empty());
    EXPECT_EQ(mgr.openList, Lines{"WinA"});
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(WindowMgrTest, WindowsGoUnderTheCanvasOfTheirTypeKeepingTheirLocalPlace)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Normal", "NormalPanel"}, {"Modal", "ModalPanel"}, {"Tips", "TipsPanel"}, {"System", "SystemPanel"}};
    for (const auto& [type, panel] : cases)
    {
        SCOPED_TRACE(type);
        // Every round rewrites the same template with another windowType. Without clearing both
        // the manager and the template cache, the next round could get the window or template of
        // the previous one.
        WindowMgr::Instance().Clear();
        Template::ClearCache();
        // Written by hand because WriteWindow stretches the root over its parent. This test needs
        // a fixed size and an offset to see whether the place survives the move under the canvas.
        nlohmann::json rootPatch = {
            {"name", "Win_WinA"},
            {"layer", 5},
            {"rect", {{"pos", {12, -34}}, {"size", {300, 200}}}},
            {"components", {{{"type", "WinA"}}, {{"type", "WindowInfo"}, {"windowType", type}}}}};
        WriteAsset("ui/Win_WinA", rootPatch);
        // GetWindow creates the window by name without opening it, so the object is expected to be
        // inactive.
        BaseWindow* window = mgr.GetWindow("WinA");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->transform()->parent(), Layer(panel));
        EXPECT_EQ(window->gameObject()->name, "Win_WinA");
        EXPECT_FALSE(window->gameObject()->activeSelf());
        // The template's pos {12, -34} must come back as local (12, -34, 0): putting the window
        // under its panel may not shift it.
        EXPECT_EQ(window->transform()->localPosition(), glm::vec3(12.0f, -34.0f, 0.0f));
        // Destruction completes with a frame, so one is run to have the old window gone before the
        // next round builds its own.
        Object::Destroy(window->gameObject());
        Frames(1);
    }
}

// Instance() and GetWindow() by name must lead to the same object. The empty hook list at the end
// shows that neither later lookup ran InitCtrl a second time.
TEST_F(WindowMgrTest, InstanceCreatesTheWindowHiddenWithItsControlsLookedUp)
{
    WriteWindow("WinA", nlohmann::json::object());
    WinA* window = WinA::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TakeHooks(), Lines{"WinA.InitCtrl"});
    EXPECT_FALSE(window->hasOpen);
    EXPECT_FALSE(window->gameObject()->activeSelf());
    EXPECT_TRUE(mgr.openList.empty());
    EXPECT_EQ(WinA::Instance(), window);
    EXPECT_EQ(mgr.GetWindow("WinA"), window);
    EXPECT_TRUE(TakeHooks().empty());
}

TEST_F(WindowMgrTest, AnimatedOpenCallsOnOpenAfterTheAnimationInRealTimeWhileGameTimeStands)
{
    struct Case
    {
        const char* anim;
        glm::vec3 startPosition;
        float startScale;
        float startAlpha;
    };
    // Each row holds the state right after OpenWindow. A property that the animation does not
    // drive already has its final value there: "Scale" starts at scale 0 but with alpha 1 and at
    // position zero.
    const std::vector<Case> cases = {{"Position", {0, -900, 0}, 1.0f, 1.0f},
                                     {"Scale", {0, 0, 0}, 0.0f, 1.0f},
                                     {"Alpha", {0, 0, 0}, 1.0f, 0.0f},
                                     {"ScaleAndAlpha", {0, 0, 0}, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anim);
        // Reset clears the scene, and the interface root with it, so BuildRoot has to follow
        // before a window can be opened again. The template cache is cleared because WinA is
        // rewritten with another animation.
        Reset();
        Template::ClearCache();
        BuildRoot();
        // defaultPos is the same in all four cases. The zero start positions of the other three
        // rows thus show that it matters for "Position" alone.
        WriteWindow("WinA", {{"openAnimType", c.anim}, {"animTime", 0.3}, {"defaultPos", {0, -900, 0}}});
        // Game time is frozen for the whole case. The animation must still finish on the frame
        // deltas, while Time::time() is expected to read 0 at the end.
        Time::SetTimeScale(0.0f);
        mgr.OpenWindow<WinA>();
        WinA* window = WinA::Instance();
        auto* group = window->GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr) << "the creation step adds the alpha group";
        EXPECT_EQ(TakeHooks(), (Lines{"WinA.InitCtrl", "WinA.OnPreOpen", "WinA.InitMsg", "WinA.Shown"}));
        EXPECT_EQ(window->transform()->localPosition(), c.startPosition);
        EXPECT_EQ(window->transform()->localScale().x, c.startScale);
        EXPECT_EQ(group->alpha, c.startAlpha);
        EXPECT_TRUE(window->IsAnimating());
        // With animTime 0.3, five frames of 0.05 s reach 0.25 s and two more reach 0.35 s. The
        // checks lie on either side of the end and do not depend on the exact frame that completes
        // it.
        Frames(5, 0.05f); // 0.25 s
        EXPECT_TRUE(TakeHooks().empty());
        Frames(2, 0.05f); // 0.35 s
        EXPECT_EQ(TakeHooks(), Lines{"WinA.OnOpen"});
        EXPECT_FALSE(window->IsAnimating());
        EXPECT_EQ(window->transform()->localPosition(), glm::vec3(0.0f));
        EXPECT_EQ(window->transform()->localScale(), glm::vec3(1.0f));
        EXPECT_EQ(group->alpha, 1.0f);
        EXPECT_EQ(Time::time(), 0.0f);
    }
}

// Here openAnimType is not set, so the window is fully open at once and only the close takes time.
TEST_F(WindowMgrTest, AnimatedCloseHidesTheWindowOnlyAfterItsAnimation)
{
    WriteWindow("WinA", {{"closeAnimType", "Position"}, {"animTime", 0.3}, {"defaultPos", {500, 0, 0}}});
    mgr.OpenWindow<WinA>();
    WinA* window = WinA::Instance();
    TakeHooks();
    mgr.CloseWindow<WinA>();
    EXPECT_EQ(TakeHooks(), (Lines{"WinA.ClearMsg", "WinA.OnPreClose"}));
    // hasOpen turns false when the close begins, while the object stays active until the animation
    // ends. Code that asks whether a window is open must not rely on activeSelf.
    EXPECT_FALSE(window->hasOpen);
    EXPECT_TRUE(window->gameObject()->activeSelf());
    Frames(5, 0.05f);
    EXPECT_TRUE(TakeHooks().empty());
    // After 0.25 s of 0.3 s the window is on its way from x = 0 to the defaultPos x = 500.
    EXPECT_GT(window->transform()->localPosition().x, 0.0f);
    Frames(2, 0.05f);
    EXPECT_EQ(TakeHooks(), Lines{"WinA.OnClose"});
    EXPECT_FALSE(window->gameObject()->activeSelf());
    // The closed window is left at defaultPos. Since its open has no animation to bring it back,
    // opening has to reset position and scale itself, as checked next.
    EXPECT_EQ(window->transform()->localPosition(), glm::vec3(500.0f, 0.0f, 0.0f));

    // The next open starts from the open place and full size again.
    mgr.OpenWindow<WinA>();
    EXPECT_EQ(window->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(window->transform()->localScale(), glm::vec3(1.0f));
}

TEST_F(WindowMgrTest, ClosingDuringTheOpenAnimationNeverCallsThatOnOpen)
{
    WriteWindow("WinA", {{"openAnimType", "Scale"}, {"closeAnimType", "Scale"}, {"animTime", 0.3}});
    mgr.OpenWindow<WinA>();
    TakeHooks();
    // Three frames are 0.15 s, the middle of the 0.3 s open animation.
    Frames(3, 0.05f);
    mgr.CloseWindow<WinA>();
    EXPECT_EQ(TakeHooks(), (Lines{"WinA.ClearMsg", "WinA.OnPreClose"}));
    // The close animation runs its own full 0.3 s from here, however far the open had got: nothing
    // at 0.25 s, OnClose by 0.35 s.
    Frames(5, 0.05f);
    EXPECT_TRUE(TakeHooks().empty());
    Frames(2, 0.05f);
    EXPECT_EQ(TakeHooks(), Lines{"WinA.OnClose"});
    // Another 0.5 s, longer than a whole animation, so an open tween that had survived would have
    // had time to call OnOpen.
    Frames(10, 0.05f);
    EXPECT_TRUE(TakeHooks().empty()) << "the killed open animation must not complete later";
}

TEST_F(WindowMgrTest, OpeningDuringTheCloseAnimationKeepsTheWindowVisibleWithoutOnClose)
{
    WriteWindow("WinA", {{"openAnimType", "Scale"}, {"closeAnimType", "Scale"}, {"animTime", 0.3}});
    mgr.OpenWindow<WinA>();
    // Half a second lets the 0.3 s open animation finish. The close is then interrupted after 0.15
    // s.
    Frames(10, 0.05f);
    mgr.CloseWindow<WinA>();
    Frames(3, 0.05f);
    TakeHooks();
    mgr.OpenWindow<WinA>();
    WinA* window = WinA::Instance();
    Frames(10, 0.05f);
    const Lines hooks = TakeHooks();
    // There is no "Shown" because the object never became inactive, so OnEnable does not run
    // again. A missing OnClose means setup done in OnPreOpen or InitMsg cannot count on OnClose
    // having run since the last open.
    EXPECT_EQ(hooks, (Lines{"WinA.OnPreOpen", "WinA.InitMsg", "WinA.OnOpen"}));
    EXPECT_TRUE(window->hasOpen);
    EXPECT_TRUE(window->gameObject()->activeSelf());
    EXPECT_EQ(window->transform()->localScale(), glm::vec3(1.0f));
}

// Windows that share a group other than 0 replace each other. The new one does not wait for the
// close animation of the old one, so both are visible for a while.
TEST_F(WindowMgrTest, OpeningAGroupWindowStartsClosingTheOpenOneOfItsGroupFirst)
{
    WriteWindow("WinA", {{"group", 2}, {"closeAnimType", "Scale"}, {"animTime", 0.3}});
    WriteWindow("WinB", {{"group", 2}});
    WriteWindow("WinC", {{"group", 0}});
    mgr.OpenWindow<WinC>();
    mgr.OpenWindow<WinA>();
    TakeHooks();
    mgr.OpenWindow<WinB>();
    const Lines hooks = TakeHooks();
    // WinB is created before its group is handled, so its InitCtrl comes before the close hooks of
    // WinA. Those in turn come before WinB.OnPreOpen.
    EXPECT_EQ(hooks, (Lines{"WinB.InitCtrl", "WinA.ClearMsg", "WinA.OnPreClose", "WinB.OnPreOpen",
                            "WinB.InitMsg", "WinB.Shown", "WinB.OnOpen"}));
    // WinA leaves openList as soon as its close starts, although it is still on screen.
    EXPECT_EQ(mgr.openList, (Lines{"WinC", "WinB"}));
    EXPECT_TRUE(WinA::Instance()->gameObject()->activeSelf()) << "A is still playing its close animation";
    Frames(7, 0.05f);
    EXPECT_EQ(TakeHooks(), Lines{"WinA.OnClose"});
    EXPECT_TRUE(WinC::Instance()->hasOpen) << "group 0 is not exclusive";
}

TEST_F(WindowMgrTest, CloseGroupClosesOnlyThatGroupInOpenOrder)
{
    WriteWindow("WinA", {{"group", 3}});
    WriteWindow("WinB", {{"group", 0}});
    WriteWindow("WinC", {{"group", 0}});
    mgr.OpenWindow<WinB>();
    mgr.OpenWindow<WinA>();
    mgr.OpenWindow<WinC>();
    TakeHooks();
    // Group 0 does not exclude its members from being open together, but it can still be closed as
    // a group. The open order was B, A, C, so B runs all its close hooks before C starts, and A is
    // untouched.
    mgr.CloseGroupWindow(0);
    EXPECT_EQ(TakeHooks(), (Lines{"WinB.ClearMsg", "WinB.OnPreClose", "WinB.OnClose", "WinC.ClearMsg",
                                  "WinC.OnPreClose", "WinC.OnClose"}));
    EXPECT_EQ(mgr.openList, Lines{"WinA"});
}

TEST_F(WindowMgrTest, ANewWindowIsDrawnAboveTheOthersOfItsLayer)
{
    WriteWindow("WinA", nlohmann::json::object());
    WriteWindow("WinB", nlohmann::json::object());
    mgr.OpenWindow<WinA>();
    mgr.OpenWindow<WinB>();
    // WinA was created first and so lies below WinB. Closing and reopening it must move it to the
    // last child index, not return it to its old place.
    mgr.CloseWindow<WinA>();
    mgr.OpenWindow<WinA>();
    Transform* layer = Layer("NormalPanel");
    EXPECT_EQ(layer->GetChild(layer->childCount() - 1), WinA::Instance()->transform());
}

TEST_F(WindowMgrTest, AMaskSitsDirectlyBehindItsWindowAndIsReusedAfterClosing)
{
    WriteWindow("WinA", {{"windowType", "Modal"}, {"mask", true}});
    WriteWindow("WinB", {{"windowType", "Modal"}, {"mask", true}});
    WriteWindow("WinC", {{"windowType", "Modal"}});
    Transform* layer = Layer("ModalPanel");
    // An unmasked window is opened first, so a mask simply put at the bottom of the layer would
    // fail: it has to lie between WinC and WinA.
    mgr.OpenWindow<WinC>();
    mgr.OpenWindow<WinA>();
    WinA* a = WinA::Instance();
    ASSERT_NE(a->mask, nullptr);
    // The object is remembered here because the window's mask pointer becomes null on closing,
    // while the mask itself goes back to the manager's list for reuse.
    GameObject* maskObject = a->mask->ItemGO();
    ASSERT_NE(maskObject, nullptr);
    EXPECT_EQ(maskObject->name, "Mask");
    EXPECT_EQ(maskObject->layer, a->gameObject()->layer);
    EXPECT_EQ(maskObject->transform()->parent(), layer);
    EXPECT_EQ(maskObject->transform()->GetSiblingIndex() + 1, a->transform()->GetSiblingIndex());
    EXPECT_TRUE(maskObject->activeSelf());
    EXPECT_EQ(a->mask->State, UIMaskState::Use);

    mgr.CloseWindow<WinA>();
    EXPECT_EQ(a->mask, nullptr);
    EXPECT_FALSE(maskObject->activeSelf());
    ASSERT_EQ(mgr.maskItemViewList.size(), 1u);
    EXPECT_EQ(mgr.maskItemViewList[0]->State, UIMaskState::None);

    // The free mask stays where it was and moves behind the next masked window.
    mgr.OpenWindow<WinB>();
    WinB* b = WinB::Instance();
    ASSERT_NE(b->mask, nullptr);
    EXPECT_EQ(b->mask->ItemGO(), maskObject);
    EXPECT_EQ(mgr.maskItemViewList.size(), 1u);
    EXPECT_EQ(maskObject->transform()->GetSiblingIndex() + 1, b->transform()->GetSiblingIndex());
    // WinB is last and the mask directly before it, so the mask must have moved past WinA, which
    // it stood behind until now.
    EXPECT_EQ(b->transform()->GetSiblingIndex(), layer->childCount() - 1);
    EXPECT_LT(WinC::Instance()->transform()->GetSiblingIndex(), maskObject->transform()->GetSiblingIndex());
}

// Both windows are open together, so the first mask is in use and cannot be taken over. The layer
// ends up as mask, WinA, mask, WinB at indices 0 to 3.
TEST_F(WindowMgrTest, TwoMaskedWindowsUseTwoMasksEachDirectlyBehindItsWindow)
{
    WriteWindow("WinA", {{"windowType", "Modal"}, {"mask", true}});
    WriteWindow("WinB", {{"windowType", "Modal"}, {"mask", true}});
    mgr.OpenWindow<WinA>();
    mgr.OpenWindow<WinB>();
    WinA* a = WinA::Instance();
    WinB* b = WinB::Instance();
    ASSERT_NE(a->mask, nullptr);
    ASSERT_NE(b->mask, nullptr);
    EXPECT_NE(a->mask->ItemGO(), b->mask->ItemGO());
    EXPECT_EQ(mgr.maskItemViewList.size(), 2u);
    const Transform* layer = Layer("ModalPanel");
    EXPECT_EQ(layer->childCount(), 4);
    EXPECT_EQ(layer->GetChild(0), a->mask->ItemGO()->transform());
    EXPECT_EQ(layer->GetChild(1), a->transform());
    EXPECT_EQ(layer->GetChild(2), b->mask->ItemGO()->transform());
    EXPECT_EQ(layer->GetChild(3), b->transform());
}

TEST_F(WindowMgrTest, AMaskOfAnAnimatedCloseStaysUntilTheWindowIsHidden)
{
    WriteWindow("WinA", {{"mask", true}, {"closeAnimType", "Scale"}, {"animTime", 0.3}});
    mgr.OpenWindow<WinA>();
    // Fetched before closing, since the window gives up its mask pointer once it is closed.
    GameObject* maskObject = WinA::Instance()->mask->ItemGO();
    mgr.CloseWindow<WinA>();
    EXPECT_TRUE(maskObject->activeSelf());
    Frames(7, 0.05f);
    EXPECT_FALSE(maskObject->activeSelf());
}

// Unlike a mask, which is a sibling of the window, the catcher is the window's own first child.
// The template's "Content" moves to index 1 and so gets taps before the catcher does.
TEST_F(WindowMgrTest, CloseOnEmptyPutsTheCloseCatcherBehindAllOfTheWindowsContent)
{
    WriteWindow("WinA", {{"closeOnEmpty", true}}, nlohmann::json::array({{{"name", "Content"}}}));
    WinA* window = WinA::Instance();
    ASSERT_NE(window, nullptr);
    GameObject* catcher = window->emptyClose.Get();
    ASSERT_NE(catcher, nullptr);
    EXPECT_EQ(catcher->name, "EmptyClose");
    EXPECT_EQ(catcher->layer, window->gameObject()->layer);
    EXPECT_EQ(window->transform()->GetChild(0), catcher->transform());
    EXPECT_EQ(window->transform()->GetChild(1)->gameObject()->name, "Content");
}

TEST_F(WindowMgrTest, CustomAnimationLogsAndBehavesAsNone)
{
    // One animation type is given by name and the other as a number. Both must take the same path,
    // which logs and then finishes within the call, hence two matching entries: one for the open,
    // one for the close.
    WriteWindow("WinA", {{"openAnimType", "Custom"}, {"closeAnimType", 5}});
    LogCapture log;
    mgr.OpenWindow<WinA>();
    EXPECT_EQ(TakeHooks().back(), "WinA.OnOpen");
    mgr.CloseWindow<WinA>();
    EXPECT_EQ(TakeHooks().back(), "WinA.OnClose");
    EXPECT_EQ(log.Count("未实现"), 2) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "未实现"));
}

TEST_F(WindowMgrTest, AMissingTemplateIsLoggedOnceAndEveryUseLogsTheNullWindow)
{
    LogCapture log;
    mgr.OpenWindow("Nowhere");
    // One failed open leaves three entries, from the innermost step outwards: the template load,
    // the creation of the window and the open itself.
    EXPECT_EQ(Texts(log), (Lines{"Failed UIPrb_Local from ui/Win_Nowhere", "无法获得窗口Nowhere资源！",
                                 "open window fail window is null Nowhere"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无法获得窗口Nowhere资源！"));

    // Written now, but a failed template is not tried again.
    WriteWindow("Nowhere", nlohmann::json::object());
    log.Clear();
    mgr.OpenWindow("Nowhere");
    mgr.CloseWindow("Nowhere");
    // One entry for each of the two calls. The load errors do not come back because the failure is
    // remembered, so a template has to exist before its first use.
    ASSERT_EQ(log.Entries().size(), 2u) << log.Dump();
    EXPECT_EQ(log.Entries()[0].text, "open window fail window is null Nowhere");
    // This entry comes from CloseWindow, which reports a null window with the same "open window
    // fail" text as OpenWindow.
    EXPECT_EQ(log.Entries()[1].text, "open window fail window is null Nowhere");
    EXPECT_TRUE(mgr.openList.empty());
}

TEST_F(WindowMgrTest, ATemplateWithoutItsWindowClassIsLoggedAndUnusable)
{
    // WriteWindow would add the class to the components, so the template is written directly, with
    // a WindowInfo and no window class.
    WriteAsset("ui/Win_WinNoClass", {{"name", "Win_WinNoClass"}, {"components", {{{"type", "WindowInfo"}}}}});
    LogCapture log;
    EXPECT_EQ(WinNoClass::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "预制上没有挂对应的脚本:WinNoClass")) << log.Dump();
    mgr.OpenWindow<WinNoClass>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "open window fail window is null WinNoClass")) << log.Dump();
}

TEST_F(WindowMgrTest, ASecondInterfaceRootLogsAndRemovesItself)
{
    UIRootTwoD* first = UIRootTwoD::Instance();
    ASSERT_NE(first, nullptr);
    LogCapture log;
    GameObject* second = GameObject::Create("UIRoot2");
    second->AddComponent<UIRootTwoD>();
    // A weak reference, because the object is gone after the next frame and the raw pointer may
    // not be used then.
    WeakRef<GameObject> doomed(second);
    EXPECT_TRUE(log.Contains(LogLevel::Info, " UIRoot2D Already Awaked !!! ")) << log.Dump();
    // The duplicate is already inactive when AddComponent returns, so it cannot show for the rest
    // of the frame before it is destroyed.
    EXPECT_FALSE(second->activeSelf());
    Frames(1);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(UIRootTwoD::Instance(), first);
    EXPECT_TRUE(first->gameObject()->IsPersistent());
}

TEST_F(WindowMgrTest, TappingTheCloseCatcherClosesTheWindowLikeCloseWindow)
{
    const nlohmann::json content =
        nlohmann::json::array({{{"name", "Content"},
                                {"layer", 5},
                                {"rect", {{"size", {300, 300}}}},
                                {"components", {{{"type", "Image"}, {"color", "#FFFFFF"}}}}}});
    WriteWindow("WinA", {{"windowType", "Modal"}, {"closeOnEmpty", true}, {"mask", true}}, content);
    mgr.OpenWindow<WinA>();
    WinA* window = WinA::Instance();
    Button* catcher = window->emptyClose->GetComponent<Button>();
    ASSERT_NE(catcher, nullptr);
    // Opening must not add another listener. The same count is checked again after the second
    // open, since an extra one would run the close twice for one tap.
    EXPECT_EQ(catcher->onClick.listenerCount(), 1);
    Frames(1);
    TakeHooks();

    // The content lies in front of the catcher: a tap on it keeps the window open.
    Click({225.0f, 400.0f});
    EXPECT_TRUE(window->hasOpen);
    EXPECT_TRUE(TakeHooks().empty());

    // The interface is about 750 units wide on a 450 pixel screen, so the 300 unit content covers
    // about 180 pixels around the middle. The corner at (20, 20) is well outside it and reaches
    // the catcher.
    Click({20.0f, 20.0f});
    EXPECT_EQ(TakeHooks(), (Lines{"WinA.ClearMsg", "WinA.OnPreClose", "WinA.OnClose"}));
    EXPECT_FALSE(window->hasOpen);
    EXPECT_TRUE(mgr.openList.empty());
    EXPECT_EQ(window->mask, nullptr);

    // The catcher works again at the next opening, with still one listener.
    mgr.OpenWindow<WinA>();
    EXPECT_EQ(catcher->onClick.listenerCount(), 1);
    Frames(1);
    Click({20.0f, 780.0f});
    EXPECT_FALSE(window->hasOpen);
}

// Uses the real templates that the fixture copied into its folder, not ones written by a test. The
// capture starts before the first load, and the final check rejects entries of every level, not
// just errors.
TEST_F(WindowMgrTest, TheGamesOwnInterfaceTemplatesLoadWithoutErrors)
{
    LogCapture log;
    for (const char* name : {"LoadingWindow", "ZkMsgTipWindow"})
    {
        SCOPED_TRACE(name);
        BaseWindow* window = mgr.GetWindow(name);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->WindowName(), name);
        EXPECT_NE(window->GetComponent<CanvasGroup>(), nullptr);
    }
    EXPECT_EQ(mgr.GetWindow("LoadingWindow")->windowInfo().openAnimType, OpenAnimType::None);
    EXPECT_GE(mgr.GetWindow("LoadingWindow")->windowInfo().group, 0);
    EXPECT_LE(mgr.GetWindow("LoadingWindow")->windowInfo().group, 4);
    const UIRootTwoD* root = UIRootTwoD::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->normalCanvas, nullptr);
    EXPECT_NE(root->modalCanvas, nullptr);
    EXPECT_NE(root->tipCanvas, nullptr);
    EXPECT_NE(root->systemCanvas, nullptr);
    // The canvases must stack strictly as normal, modal, tips, system. Equal orders would fail as
    // well.
    EXPECT_LT(root->normalCanvas->sortingOrder, root->modalCanvas->sortingOrder);
    EXPECT_LT(root->modalCanvas->sortingOrder, root->tipCanvas->sortingOrder);
    EXPECT_LT(root->tipCanvas->sortingOrder, root->systemCanvas->sortingOrder);
    EXPECT_NE(Object::Instantiate(LocalAssetMgr::Instance().Load_UIPrefab("WindowMask")), nullptr);
    EXPECT_NE(Object::Instantiate(LocalAssetMgr::Instance().Load_UIPrefab("WindowClose")), nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(WindowMgrTest, TheCurtainAndTheTipFitEveryScreenShape)
{
    struct Shape
    {
        int width;
        int height;
    };
    LoadingWindow* curtain = LoadingWindow::Instance();
    ZkMsgTipWindow* tip = ZkMsgTipWindow::Instance();
    ASSERT_NE(curtain, nullptr);
    ASSERT_NE(tip, nullptr);
    mgr.OpenWindow<LoadingWindow>();
    tip->ShowTip("No Ad Ready!");
    for (const Shape shape : {Shape{450, 800}, Shape{1080, 1920}, Shape{1080, 2520}, Shape{768, 1024},
                              Shape{1024, 1024}, Shape{1920, 1080}, Shape{2560, 1080}})
    {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Screen::SetSize(shape.width, shape.height);
        // Twenty frames at the default 1/60 s give the windows a third of a second to follow the
        // new screen size before they are measured.
        Frames(20);
        // The interface is never smaller than 750 x 1333 units; the other side follows the screen.
        const float w = static_cast<float>(shape.width);
        const float h = static_cast<float>(shape.height);
        // For 1920 x 1080 the width is 1333 * 1920 / 1080, about 2370, and the height stays 1333.
        // For 1080 x 2520 the width stays 750 and the height becomes 750 * 2520 / 1080 = 1750.
        const float width = std::max(750.0f, 1333.0f * w / h);
        const float height = std::max(1333.0f, 750.0f * h / w);
        const Rect screen = static_cast<RectTransform*>(curtain->transform())->rect();
        EXPECT_NEAR(screen.width, width, 1e-1f);
        EXPECT_NEAR(screen.height, height, 1e-1f);
        // Every node of both windows lies inside the screen.
        for (BaseWindow* window : {static_cast<BaseWindow*>(curtain), static_cast<BaseWindow*>(tip)})
        {
            for (RectTransform* node : window->gameObject()->GetComponentsInChildren<RectTransform>())
            {
                glm::vec3 corners[4];
                node->GetWorldCorners(corners);
                for (const glm::vec3& corner : corners)
                {
                    // World coordinates times 100 are interface units, with the origin in the
                    // middle of the screen. Half the width is therefore the limit on both sides,
                    // with 0.1 units allowed for rounding.
                    EXPECT_LE(std::abs(corner.x * 100.0f), width / 2.0f + 0.1f) << node->gameObject()->name;
                    EXPECT_LE(std::abs(corner.y * 100.0f), height / 2.0f + 0.1f) << node->gameObject()->name;
                }
            }
        }
        // The tip's tap area is a comfortable touch target.
        const Rect tapArea = static_cast<RectTransform*>(tip->btnClose->transform())->rect();
        EXPECT_GE(tapArea.height, 88.0f);
    }
    // The fixture's Reset does not touch the screen size, so it is put back here. Tests that click
    // at fixed pixels depend on it.
    Screen::SetSize(450, 800);
}
