/*
 * Drives rewarded and interstitial breaks through AdManager and judges them by the callbacks, the
 * overlay window and the saved ad counters. SponsorBreakTest sets up the break provider and boots
 * the game; a test then starts a show, steps time or taps the overlay, and checks what was
 * settled. The DesktopNatives tests run without that fixture: one checks the address filter as a
 * table, the other puts a recording opener behind the ShowRate call. That opener and the store
 * address are shared static state, so they are put back at the end.
 */
#include "GameFixture.h"

#include "bridge/DesktopNatives.h"
#include "ui/framework/WindowInfo.h"
#include "ui/windows/SponsorBreakWindow/SponsorBreakWindow.h"

#include "engine/core/Log.h"
#include "engine/platform/NativeCalls.h"

namespace
{
class SponsorBreakTest : public GameFixture
{
protected:
    void SetUp() override
    {
        // The provider is configured between the base set-up and Boot, so the game comes up with
        // breaks and a 60 s interstitial interval already in place.
        GameFixture::SetUp();
        AdSettings ads;
        ads.provider = AdProviderKind::Break;
        ads.interstitialInterval = 60.0f;
        AdManager::Configure(ads);
        Boot();
    }
    static SponsorBreakWindow* Overlay() { return SponsorBreakWindow::Instance(); }
    static void RealSeconds(float seconds)
    {
        // The break runs on real time: stopping the game's clock does not stop it.
        Seconds(seconds);
    }
};
} // namespace

TEST_F(SponsorBreakTest, AWatchedBreakPaysATenthOfASecondAfterItsThreeSeconds)
{
    int done = 0;
    int failed = 0;
    AdManager::Instance()->ShowRewardAD(
        "Boost", [&] { ++done; }, [&] { ++failed; });
    ASSERT_TRUE(IsOpen("SponsorBreakWindow"));
    EXPECT_EQ(TextAt(Overlay(), "Root/txtTitle"), "Sponsored break");
    EXPECT_EQ(Overlay()->windowInfo().windowType, WindowType::System);
    // With the game clock at zero, progress from here on can come from real time alone. The checks
    // up to the reset at the end are all EXPECTs, so a failing one still lets the time scale go
    // back to 1.
    Time::SetTimeScale(0.0f);
    RealSeconds(1.5f);
    // 1.5 s of 3 s fills half the bar, and the 1.5 s left reads as "2".
    EXPECT_NEAR(Overlay()->imgFill->fillAmount(), 0.5f, 0.02f);
    EXPECT_EQ(TextAt(Overlay(), "Root/txtTime"), "2");
    EXPECT_EQ(done, 0);
    // 1.5 + 1.55 = 3.05 s lies after the end of the break at 3 s but before the payment at 3.1 s;
    // the next 0.1 s step crosses that.
    RealSeconds(1.55f);
    EXPECT_FALSE(IsOpen("SponsorBreakWindow"));
    EXPECT_EQ(done, 0) << "0.1 s after the break";
    RealSeconds(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 1);
    Time::SetTimeScale(1.0f);
}

TEST_F(SponsorBreakTest, SkippingIsAFailedShowAndPaysNothing)
{
    int done = 0;
    int failed = 0;
    AdManager::Instance()->ShowRewardAD(
        "FreeCash", [&] { ++done; }, [&] { ++failed; });
    RealSeconds(1.0f);
    EXPECT_EQ(TextAt(Overlay(), "Root/btnSkip/Text"), "Skip");
    Tap(Overlay(), "Root/btnSkip");
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(IsOpen("SponsorBreakWindow"));
    // Waiting 4 s outlasts the 2 s that were left and the payment delay, so a reward still pending
    // after the skip would show up here.
    RealSeconds(4.0f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 0);

    // A second request while a break runs finds nothing ready.
    AdManager::Instance()->ShowRewardAD("Boost", [&] { ++done; });
    // Both requests raise the same counter, so a final count of 1 proves that the refused one did
    // not pay later. 0.2 + 3.0 = 3.2 s is enough for the first break to end and pay.
    AdManager::Instance()->ShowRewardAD("Boost", [&] { ++done; });
    RealSeconds(0.2f);
    EXPECT_TRUE(IsOpen("ZkMsgTipWindow"));
    RealSeconds(3.0f);
    EXPECT_EQ(done, 1) << "only the first break paid";
}

TEST_F(SponsorBreakTest, InterstitialsCloseAfterOneSecondAtMostOncePerInterval)
{
    AdManager::Instance()->ShowInterstitialAD();
    ASSERT_TRUE(IsOpen("SponsorBreakWindow"));
    EXPECT_FALSE(Shown(Overlay(), "Root/btnSkip")) << "not closable at first";
    // A tap on the hidden button must leave the interstitial open.
    Tap(Overlay(), "Root/btnSkip");
    EXPECT_TRUE(IsOpen("SponsorBreakWindow"));
    RealSeconds(1.05f);
    EXPECT_TRUE(Shown(Overlay(), "Root/btnSkip"));
    EXPECT_EQ(TextAt(Overlay(), "Root/btnSkip/Text"), "Close");
    Tap(Overlay(), "Root/btnSkip");
    EXPECT_FALSE(IsOpen("SponsorBreakWindow"));
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0), 1);

    RealSeconds(0.5f);
    AdManager::Instance()->ShowInterstitialAD();
    EXPECT_FALSE(IsOpen("SponsorBreakWindow")) << "within the interval";
    // With the 0.5 s before it, this puts 60.5 s behind the close and more behind the opening, so
    // the interval of 60 s is over.
    RealSeconds(60.0f);
    AdManager::Instance()->ShowInterstitialAD();
    EXPECT_TRUE(IsOpen("SponsorBreakWindow"));
    RealSeconds(3.2f);
    EXPECT_FALSE(IsOpen("SponsorBreakWindow")) << "an unattended one ends with its bar";
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0), 2);
}

TEST_F(SponsorBreakTest, AStateChangeDuringABreakSettlesItAsFailed)
{
    int done = 0;
    int failed = 0;
    AdManager::Instance()->ShowRewardAD(
        "Boost", [&] { ++done; }, [&] { ++failed; });
    // No time is stepped between the switch and the check, so the failure callback has to run
    // within SwitchState itself.
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    EXPECT_EQ(failed, 1);
    RealSeconds(4.0f);
    EXPECT_EQ(done, 0);
}

TEST(DesktopNativesTest, OnlyWebAddressesAreStorePages)
{
    struct Case
    {
        const char* url;
        bool web;
    };
    // The scheme is matched without regard to case, a host must follow it, and a space or line
    // break anywhere refuses the address.
    for (const Case& c : std::vector<Case>{{"https://store.example.com/app/riftguard", true},
                                           {"HTTP://example.com", true},
                                           {"http://", false},
                                           {"https:///path", false},
                                           {"file:///etc/passwd", false},
                                           {"javascript:alert(1)", false},
                                           {"https://example.com/a b", false},
                                           {"https://example.com/\n--new", false},
                                           {"example.com", false},
                                           {"", false}})
    {
        EXPECT_EQ(DesktopNatives::IsWebUrl(c.url), c.web) << c.url;
    }
}

TEST(DesktopNativesTest, ShowRateOpensTheConfiguredStorePageAndNothingElse)
{
    std::vector<std::string> opened;
    // The lambda holds a reference to the local vector, so the opener must be cleared before this
    // test returns.
    DesktopNatives::SetUrlOpener(
        [&opened](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    DesktopNatives::Register();
    LogCapture log;
    DesktopNatives::SetStoreUrl("");
    // The call returns true although no page is set: the result does not say whether a page was
    // opened.
    EXPECT_TRUE(NativeCalls::CallStatic("dov.ude.rovu.ZereDoroz", "ShowRate"));
    EXPECT_TRUE(log.Contains("ShowRate: no store page set (--store-url)")) << log.Dump();
    DesktopNatives::SetStoreUrl("ftp://example.com/x");
    NativeCalls::CallStatic("dov.ude.rovu.ZereDoroz", "ShowRate");
    EXPECT_TRUE(opened.empty());
    DesktopNatives::SetStoreUrl("https://store.example.com/riftguard");
    NativeCalls::CallStatic("dov.ude.rovu.ZereDoroz", "ShowRate");
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.com/riftguard"});
    EXPECT_TRUE(log.Contains("ShowRate: opening the store page https://store.example.com/riftguard"));
    DesktopNatives::SetStoreUrl("");
    DesktopNatives::SetUrlOpener({});
}
