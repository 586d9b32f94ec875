/*
 * Runs AdManager against built-in and fake providers to check when a reward is paid, when an
 * interstitial may come, and what is saved and tracked. A test configures the manager, may swap in
 * a fake provider, asks for an ad and then steps frames by hand, because payment and intervals
 * depend on frame time. Results are read from callback counters, the counts in LocalSave and the
 * event names in the analytics file. A fake has to be set after the manager is configured, since
 * configuring installs the provider of the chosen kind.
 */
#include "BridgeFixture.h"

#include "bridge/BreakAdProvider.h"
#include "bridge/InstantAdProvider.h"
#include "bridge/OffAdProvider.h"
#include "engine/core/Log.h"

#include <memory>

namespace
{
// A provider whose advertisement is loaded but cannot be shown.
class FailingProvider : public AdProvider
{
public:
    std::string_view Name() const override { return "failing"; }
    bool IsRewardedReady() const override { return true; }
    void ShowRewarded(std::string_view /*placement*/, const RewardedAdCallbacks& callbacks) override
    {
        // Called without a check, so AdManager has to hand over a callable even when the game gave
        // no failure callback.
        callbacks.onFailed();
        // A confused network that reports the reward after failing must not pay.
        callbacks.onEarned();
    }
    bool IsInterstitialReady() const override { return true; }
    // Ready but not shown: the saved count and the interval must follow this result, not
    // IsInterstitialReady.
    bool ShowInterstitial() override { return false; }
};

// A provider that reports the reward twice, as some networks do on a replayed callback.
class DoubleReportProvider : public InstantAdProvider
{
public:
    void ShowRewarded(std::string_view placement, const RewardedAdCallbacks& callbacks) override
    {
        InstantAdProvider::ShowRewarded(placement, callbacks);
        // After the inherited show come a second reward and a late failure; the manager must
        // neither pay again nor report a failure.
        callbacks.onEarned();
        callbacks.onFailed();
    }
};

class AdManagerTest : public BridgeFixture
{
protected:
    // The interval is in seconds. The reference points to a component in the active scene, so it
    // must not be used after the scene is cleared.
    AdManager& Ads(AdProviderKind kind, float interval = 60.0f)
    {
        AdSettings settings;
        settings.provider = kind;
        settings.interstitialInterval = interval;
        AdManager::Configure(settings);
        return *AdManager::Instance();
    }
};
} // namespace

TEST_F(AdManagerTest, ProviderNamesSelectTheirProviders)
{
    struct Case
    {
        std::string name;
        AdProviderKind kind;
    };
    // The scene is not cleared between rounds, so configuring again has to replace the provider of
    // the round before.
    for (const Case& c : std::vector<Case>{{"instant", AdProviderKind::Instant},
                                           {"off", AdProviderKind::Off},
                                           {"break", AdProviderKind::Break}})
    {
        ASSERT_EQ(AdManager::ParseProviderKind(c.name), c.kind) << c.name;
        EXPECT_EQ(AdManager::CreateProvider(c.kind)->Name(), c.name);
        EXPECT_EQ(Ads(c.kind).Provider().Name(), c.name);
    }
    // Names match by exact case, and an unknown or empty name gives no value instead of a default
    // kind. The default comes from AdSettings alone.
    EXPECT_FALSE(AdManager::ParseProviderKind("Instant").has_value());
    EXPECT_FALSE(AdManager::ParseProviderKind("").has_value());
    EXPECT_EQ(AdSettings{}.provider, AdProviderKind::Break);
}

TEST_F(AdManagerTest, EarnedRewardPaysOnceATenthOfASecondLater)
{
    // The break provider holds the reward back for its overlay's 3 s (tests/ui/windows).
    for (AdProviderKind kind : {AdProviderKind::Instant})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        // The saved count and the events go first, so a further kind in the list would also start
        // from zero.
        LocalSave::DeleteAll();
        std::filesystem::remove(folder / "analytics.jsonl");
        AdManager& ads = Ads(kind);
        int done = 0;
        int failed = 0;
        ads.ShowRewardAD(
            "Boost", [&] { ++done; }, [&] { ++failed; });
        EXPECT_EQ(done, 0) << "the reward waits 0.1 s";
        Frames(4, 0.02f); // 0.08 s
        EXPECT_EQ(done, 0);
        Frames(2, 0.02f); // 0.12 s
        EXPECT_EQ(done, 1);
        // Another 50 * 0.02 = 1 s, in which a second payment would show up.
        Frames(50);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 1);
        EXPECT_EQ(EventNames(), (std::vector<std::string>{"ad_Boost_Reward_BtnClick",
                                                          "ad_Boost_Reward_Showed", "ad_Boost_Reward_Done"}));
    }
}

TEST_F(AdManagerTest, TheRewardArrivesWhileGameTimeIsStopped)
{
    AdManager& ads = Ads(AdProviderKind::Instant);
    int done = 0;
    // With game time at a standstill the reward can arrive only if its wait counts unscaled time.
    // The 10 frames give 0.2 s, more than the 0.1 s wait.
    Time::SetTimeScale(0.0f);
    ads.ShowRewardAD("FreeCash", [&] { ++done; });
    Frames(10, 0.02f);
    EXPECT_EQ(done, 1);
}

TEST_F(AdManagerTest, RewardsAreCountedAcrossShows)
{
    AdManager& ads = Ads(AdProviderKind::Instant);
    int done = 0;
    // The four shows start without a frame between them, so four rewards wait side by side and a
    // later one must not replace an earlier one.
    for (const char* placement : {"FreeUpgrade", "FreeCash", "Boost", "DoubleProfit"})
    {
        ads.ShowRewardAD(placement, [&] { ++done; });
    }
    Frames(10);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 4);
    // The counter is in the store itself: it survives a restart.
    PrefStore::Default().Close();
    ASSERT_TRUE(PrefStore::Default().Open(folder / "prefs.db"));
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 4);
}

TEST_F(AdManagerTest, NoAdLoadedShowsTheTipAndRunsNoCallback)
{
    AdManager& ads = Ads(AdProviderKind::Off);
    LogCapture log;
    int done = 0;
    int failed = 0;
    ads.ShowRewardAD(
        "DoubleProfit", [&] { ++done; }, [&] { ++failed; });
    // 20 * 0.02 = 0.4 s, well past the 0.1 s reward wait, so a payment that came late would still
    // be caught.
    Frames(20);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(log.Contains("No Ad Ready!")) << log.Dump();
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 0);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"ad_DoubleProfit_Reward_BtnClick",
                                                      "ad_DoubleProfit_Reward_Not_Load"}));
}

TEST_F(AdManagerTest, AFailedShowRunsTheFailureCallbackAndNeverPays)
{
    AdManager& ads = Ads(AdProviderKind::Instant);
    ads.SetProvider(std::make_unique<FailingProvider>());
    int done = 0;
    int failed = 0;
    ads.ShowRewardAD(
        "FreeUpgrade", [&] { ++done; }, [&] { ++failed; });
    Frames(20);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 0);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"ad_FreeUpgrade_Reward_BtnClick",
                                                      "ad_FreeUpgrade_Reward_FailedShow"}));
    // Without a failure callback the failure is harmless.
    ads.ShowRewardAD("FreeUpgrade", [&] { ++done; });
    Frames(20);
    EXPECT_EQ(done, 0);
}

TEST_F(AdManagerTest, ARewardReportedTwiceIsPaidOnce)
{
    AdManager& ads = Ads(AdProviderKind::Instant);
    ads.SetProvider(std::make_unique<DoubleReportProvider>());
    int done = 0;
    int failed = 0;
    ads.ShowRewardAD(
        "Boost", [&] { ++done; }, [&] { ++failed; });
    // The repeated reports arrive inside ShowRewardAD, before any frame has run. The guard
    // therefore cannot rely on the payment having been made, and the late failure must not cancel
    // the one that is waiting.
    Frames(20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_AD_COUNT, 0), 1);
}

TEST_F(AdManagerTest, InterstitialsKeepTheirMinimumInterval)
{
    AdManager& ads = Ads(AdProviderKind::Instant, 60.0f);
    auto count = [] { return LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0); };
    ads.ShowInterstitialAD();
    EXPECT_EQ(count(), 1) << "nothing was shown before: the first one may come at once";
    ads.ShowInterstitialAD();
    EXPECT_EQ(count(), 1);
    // A quarter second is exact in binary, so 236 frames add up to 59 s without rounding and the
    // limit can be tested exactly.
    Frames(59 * 4, 0.25f); // 59 s
    ads.ShowInterstitialAD();
    EXPECT_EQ(count(), 1);
    Frames(4, 0.25f); // 60 s
    // At exactly 60 s the show is allowed, so the limit is inclusive. It also proves that the
    // refused call at 59 s did not restart the interval.
    ads.ShowInterstitialAD();
    EXPECT_EQ(count(), 2);
}

TEST_F(AdManagerTest, AnEarnedRewardAlsoStartsTheInterval)
{
    AdManager& ads = Ads(AdProviderKind::Instant, 30.0f);
    auto count = [] { return LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0); };
    ads.ShowRewardAD("FreeCash", [] {});
    // No interstitial has been shown yet, so only the reward can be what blocks the one at 20 s.
    Frames(20 * 4, 0.25f); // 20 s
    ads.ShowInterstitialAD();
    EXPECT_EQ(count(), 0);
    Frames(10 * 4, 0.25f); // 30 s
    // The interval runs from the earned report, not from the delayed payment. Counted from a
    // payment in the first 0.25 s frame, only 29.75 s would have passed here and the show would be
    // refused.
    ads.ShowInterstitialAD();
    EXPECT_EQ(count(), 1);
}

TEST_F(AdManagerTest, AFailedOrMissingAdStartsNoInterval)
{
    AdManager& ads = Ads(AdProviderKind::Instant, 60.0f);
    ads.SetProvider(std::make_unique<FailingProvider>());
    ads.ShowRewardAD("FreeCash", [] {});
    ads.ShowInterstitialAD(); // loaded but fails to show
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0), 0);
    // No frame has run since the two failures, so with a 60 s interval this show succeeds only if
    // neither of them, nor the reward reported after the failure, started the clock.
    ads.SetProvider(std::make_unique<InstantAdProvider>());
    ads.ShowInterstitialAD();
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0), 1);
}

TEST_F(AdManagerTest, NoInterstitialWithoutAdsOrWhenAdsAreRemoved)
{
    Ads(AdProviderKind::Off).ShowInterstitialAD();
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0), 0);
    AdSettings removed;
    // Instant would show at once, which leaves adsRemoved as the only thing that can stop it.
    removed.provider = AdProviderKind::Instant;
    removed.adsRemoved = true;
    AdManager::Configure(removed);
    AdManager::Instance()->ShowInterstitialAD();
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0), 0);
}

TEST_F(AdManagerTest, TheBridgeStartsItselfOnAnObjectOfItsName)
{
    // The fixture has emptied the scene, so this call has to create the object itself; the second
    // call below must find the same component.
    AdManager* ads = AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->gameObject()->name, "AdManager");
    EXPECT_EQ(AdManager::Instance(), ads);
}

TEST_F(AdManagerTest, ASceneReloadDoesNotShortenTheInterval)
{
    Ads(AdProviderKind::Instant, 60.0f).ShowInterstitialAD();
    // Clearing the scene destroys the manager, so the time of the last show has to outlive the
    // component. Only 10 of the 60 s pass, and the count must stay at 1.
    Scene::Active().Clear();
    Frames(10 * 4, 0.25f);
    AdManager* fresh = AdManager::Instance();
    fresh->ShowInterstitialAD();
    EXPECT_EQ(LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0), 1);
}
