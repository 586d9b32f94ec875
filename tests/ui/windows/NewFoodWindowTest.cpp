/*
 * Tests, on a booted game, the window that celebrates a newly reached portal level, the rating
 * prompt that follows it and the vibration switch in the settings. Reveal takes the window through
 * one whole showing and UnlockEvents reads back the analytics written meanwhile, so a test can
 * compare what the player saw with what was recorded. Game time is stepped with Seconds and
 * Frames, and a wait has to outlast the window's animation before its button is tapped. The level
 * reached sits in the save and carries across Restart.
 */
#include "GameFixture.h"

#include "ui/windows/NewFoodWindow/NewFoodWindow.h"
#include "ui/windows/RateWindow/RateWindow.h"
#include "ui/windows/SettingWindow/SettingWindow.h"

#include "engine/platform/NativeCalls.h"

#include <fstream>

namespace
{
class NewFoodWindowTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Boot();
    }
    // Shows a floor of `level` and reports the level the window opened for (0: none), then confirms.
    static int Reveal(int level)
    {
        NewFoodWindow* window = NewFoodWindow::Instance();
        window->ShowNewFood(level);
        if (!IsOpen("NewFoodWindow"))
        {
            return 0;
        }
        // Entry i of modelList stands for level i + 1, so an active entry 2 reports level 3.
        int shownModel = 0;
        for (size_t i = 0; i < window->modelList.size(); ++i)
        {
            if (window->modelList[i]->activeSelf())
            {
                EXPECT_EQ(shownModel, 0) << "one model at a time";
                shownModel = static_cast<int>(i) + 1;
            }
        }
        // The window takes 0.25 s to pop in and its button stays hidden 0.5 s more, so 1.5 s lets
        // the button settle before the tap. The half second after it lets the window close before
        // the next reveal.
        Seconds(1.5f);
        Tap(window, "btnYes");
        Seconds(0.5f);
        return shownModel;
    }
    std::vector<int> UnlockEvents() const
    {
        std::vector<int> levels;
        std::ifstream in(folder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
        {
            // With exceptions switched off, a malformed line parses to a discarded value and is
            // skipped instead of ending the test.
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_discarded() && event["name"] == "UnlockPortal")
            {
                levels.push_back(event["args"][0].get<int>());
            }
        }
        return levels;
    }
};
} // namespace

TEST_F(NewFoodWindowTest, EachPortalLevelIsCelebratedOnceInTheOrderFirstShown)
{
    std::vector<int> opened;
    // The second 1 and the second 2 come after a higher level has been shown, so they report 0 and
    // add no event.
    for (int level : {1, 2, 1, 3, 2})
    {
        opened.push_back(Reveal(level));
    }
    EXPECT_EQ(opened, (std::vector<int>{1, 2, 0, 3, 0}));
    EXPECT_EQ(UnlockEvents(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(LocalSave::GetInt("CurLevel", 0), 3);

    // A level above the next one: only that one; the skipped level is never celebrated.
    EXPECT_EQ(Reveal(5), 5);
    EXPECT_EQ(Reveal(4), 0);
    Restart();
    EXPECT_EQ(Reveal(4), 0) << "the revealed level survives a restart";
    EXPECT_EQ(Reveal(6), 6);
}

TEST_F(NewFoodWindowTest, TheOKButtonIsHiddenHalfASecondThenPops)
{
    NewFoodWindow* window = NewFoodWindow::Instance();
    window->ShowNewFood(1);
    Transform* ok = window->btnOK->transform();
    std::vector<float> scales;
    for (int frame = 0; frame < 110; ++frame)
    {
        // The scale is read before the frame runs: scales[0] is the state right after the call,
        // scales[n] the state after n frames.
        scales.push_back(ok->localScale().x);
        Frames(1);
    }
    // The window pops in over 0.25 s; the button waits 0.5 s from then.
    for (int frame = 0; frame < 44; ++frame)
    {
        // At 60 frames a second 0.75 s is 45 frames; stopping at 44 leaves one frame of slack.
        EXPECT_EQ(scales[frame], 0.0f) << "frame " << frame;
    }
    const auto peak = std::max_element(scales.begin(), scales.end());
    EXPECT_NEAR(*peak, 1.2f, 0.01f);
    const int peakAt = static_cast<int>(peak - scales.begin());
    EXPECT_NEAR(peakAt, 15 + 30 + 12, 2) << "0.5 s after the window opened, then 0.2 s up";
    // The search starts at the peak, since the zeros of the hidden phase would otherwise be the
    // minimum. It finds the dip below 1 before the scale settles.
    const float low = *std::min_element(scales.begin() + peakAt, scales.end());
    EXPECT_NEAR(low, 0.8f, 0.01f);
    EXPECT_NEAR(scales.back(), 1.0f, 1e-4f);
}

TEST_F(NewFoodWindowTest, TheRatingPromptComesWithPortalLevelThreeInTheFirstWorldOnly)
{
    std::vector<std::string> calls;
    NativeCalls::Register("dov.ude.rovu.ZereDoroz", "ShowRate",
                          [&calls](const std::vector<std::string>&) { calls.push_back("ShowRate"); });
    Reveal(1);
    Reveal(2);
    EXPECT_FALSE(IsOpen("RateWindow"));
    // Level 3 is stepped by hand, without Reveal, to see the prompt right after the tap and not
    // half a second later.
    NewFoodWindow::Instance()->ShowNewFood(3);
    Seconds(1.5f);
    Tap(NewFoodWindow::Instance(), "btnYes");
    EXPECT_TRUE(IsOpen("RateWindow"));
    Seconds(0.5f);
    Tap(RateWindow::Instance(), "imgBG/button/btnYes");
    EXPECT_EQ(calls, std::vector<std::string>{"ShowRate"});
    EXPECT_FALSE(IsOpen("RateWindow"));

    // "Later" only closes; another world never asks.
    Send::SendMsg(SendType::ShowRate, {3});
    Seconds(0.5f);
    Tap(RateWindow::Instance(), "imgBG/button/btnNo");
    EXPECT_FALSE(IsOpen("RateWindow"));
    EXPECT_EQ(calls.size(), 1u);
    LocalSave::SetBool("World_2_Unlock", true);
    WorldMgr::Instance().ChangeWorld(2);
    Seconds(1.5f);
    Send::SendMsg(SendType::ShowRate, {3});
    EXPECT_FALSE(IsOpen("RateWindow"));
    Send::SendMsg(SendType::ShowRate, {4});
    EXPECT_FALSE(IsOpen("RateWindow"));
    // The first handler holds a reference to the local `calls`, so an empty one takes its place
    // before the vector goes out of scope.
    NativeCalls::Register("dov.ude.rovu.ZereDoroz", "ShowRate", [](const std::vector<std::string>&) {});
}

TEST_F(NewFoodWindowTest, VibrationTogglesItsStoredFlagAndIcon)
{
    EXPECT_FALSE(LocalSave::HasKey("OpenVirate"));
    WindowMgr::Instance().OpenWindow<SettingWindow>();
    Seconds(0.5f);
    SettingWindow* window = SettingWindow::Instance();
    auto icon = [window] { return window->imgVibrate->sprite() ? window->imgVibrate->sprite()->name : ""; };
    EXPECT_EQ(icon(), "vibration_on") << "on when nothing is stored";
    Tap(window, "Root/BG/btnVibrate");
    // The default passed here is the opposite of the expected value, so a flag that was never
    // stored fails the check.
    EXPECT_FALSE(LocalSave::GetBool("OpenVirate", true));
    EXPECT_EQ(icon(), "vibration_off");
    Tap(window, "Root/BG/btnVibrate");
    EXPECT_TRUE(LocalSave::GetBool("OpenVirate", false));
    EXPECT_EQ(icon(), "vibration_on");
    // An odd number of taps leaves the switch off, unlike the default, so the check after the
    // restart can pass only if the flag was kept.
    Tap(window, "Root/BG/btnVibrate");
    Tap(window, "Root/BG/btnClose");
    Seconds(0.5f);
    Restart();
    WindowMgr::Instance().OpenWindow<SettingWindow>();
    Seconds(0.5f);
    EXPECT_EQ(SettingWindow::Instance()->imgVibrate->sprite()->name, "vibration_off")
        << "kept across a restart";
}
