// The sponsor break's provider: ready only on a free overlay, and a show it cannot run fails.
#include "bridge/BreakAdProvider.h"
#include "bridge/BreakOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stands in for the real overlay and records what reaches it. A show does not set running; the
// test does that itself to make the overlay busy.
class FakeOverlay : public BreakOverlay
{
public:
    bool IsRunning() const override { return running; }
    void ShowRewarded(const RewardedAdCallbacks& callbacks) override
    {
        shows.push_back("rewarded");
        // Only onShown is reported, so "shown " in a result means the provider passed the
        // callbacks on to the overlay.
        if (callbacks.onShown)
        {
            callbacks.onShown();
        }
    }
    void ShowInterstitial() override { shows.push_back("interstitial"); }

    bool running = false;
    std::vector<std::string> shows;
};

class BreakAdProviderTest : public ::testing::Test
{
protected:
    // The overlay source is static and may capture this fixture, so it must be dropped before the
    // fixture is destroyed.
    void TearDown() override { BreakAdProvider::SetOverlay(nullptr); }

    // A rewarded show, telling which callbacks ran.
    std::string ShowRewarded()
    {
        // Text is appended in call order, so "failed " alone also proves that onShown did not run.
        std::string ran;
        RewardedAdCallbacks callbacks;
        callbacks.onShown = [&ran] { ran += "shown "; };
        callbacks.onFailed = [&ran] { ran += "failed "; };
        provider.ShowRewarded("test", callbacks);
        return ran;
    }

    BreakAdProvider provider;
    FakeOverlay overlay;
};
} // namespace

TEST_F(BreakAdProviderTest, WithoutAnOverlayNothingIsReadyAndARewardedShowFails)
{
    BreakAdProvider::SetOverlay(nullptr);
    EXPECT_FALSE(provider.IsRewardedReady());
    EXPECT_FALSE(provider.IsInterstitialReady());
    EXPECT_EQ(ShowRewarded(), "failed ");
    EXPECT_FALSE(provider.ShowInterstitial());

    // A source that is set but finds no overlay must behave like having no source at all.
    BreakAdProvider::SetOverlay([]() -> BreakOverlay* { return nullptr; });
    EXPECT_FALSE(provider.IsRewardedReady());
    EXPECT_EQ(ShowRewarded(), "failed ");
}

TEST_F(BreakAdProviderTest, AFreeOverlayRunsTheBreakAndABusyOneRefusesTheNext)
{
    BreakAdProvider::SetOverlay([this]() -> BreakOverlay* { return &overlay; });
    EXPECT_TRUE(provider.IsRewardedReady());
    EXPECT_TRUE(provider.IsInterstitialReady());
    EXPECT_EQ(ShowRewarded(), "shown ");
    EXPECT_TRUE(provider.ShowInterstitial());
    EXPECT_EQ(overlay.shows, (std::vector<std::string>{"rewarded", "interstitial"}));

    overlay.running = true;
    EXPECT_FALSE(provider.IsRewardedReady());
    EXPECT_FALSE(provider.IsInterstitialReady());
    EXPECT_EQ(ShowRewarded(), "failed ");
    EXPECT_FALSE(provider.ShowInterstitial());
    // Still two entries: the provider refused by itself, without calling the busy overlay.
    EXPECT_EQ(overlay.shows.size(), 2u);
}
