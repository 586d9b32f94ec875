// The booted game as the player hears it, on the null audio output: each moment sounds within the
// frame it happens in, the switches silence their own bus and are kept, a burst of kills stays
// within the voice limit, and the game is silent while it is away.
#include "GameFixture.h"

#include "core/SoundMgr.h"
#include "model/HeroInfo.h"
#include "model/UpgradeType.h"
#include "scene/Enemy.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/MainWindow/UpgradeItem.h"
#include "ui/windows/MainWindow/UpgradePanel.h"
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"
#include "ui/windows/SettingWindow/SettingWindow.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

WorldView& View()
{
    return *WorldViewMgr::Instance().CurrentView();
}

// Steps the loop at 60 frames a second for code outside the fixture, such as the lambdas in the
// table of moments, which cannot reach the fixture's protected helpers.
void RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        FrameLoop::RunFrame(1.0f / 60.0f);
    }
}

const AudioMixer& Mixer()
{
    return *Audio::Mixer();
}
// Begins a new measurement: the starts and peaks read afterwards cover only what follows. The
// const is cast away because the mixer is handed out read-only and the reset writes to it.
void Listen()
{
    const_cast<AudioMixer*>(Audio::Mixer())->ResetStats();
}
// Counts by clip name in the mixer's log of started voices. The log holds at most StartLogSize
// entries, so a count can never go above that.
int Starts(const std::string& clip)
{
    const AudioClip* clips[AudioMixer::StartLogSize];
    const int count = Mixer().StartedClips(clips, AudioMixer::StartLogSize);
    return static_cast<int>(
        std::count_if(clips, clips + count, [&](const AudioClip* c) { return c->name == clip; }));
}
// Lists the logged clips in a failure message, to show what sounded instead of the expected one.
std::string StartedNames()
{
    const AudioClip* clips[AudioMixer::StartLogSize];
    const int count = Mixer().StartedClips(clips, AudioMixer::StartLogSize);
    std::string names;
    for (int i = 0; i < count; ++i)
    {
        names += clips[i]->name + " ";
    }
    return names;
}
float Peak(AudioBus bus)
{
    return Mixer().GetStats().busPeak[static_cast<int>(bus)];
}

// A normal enemy out of portal 1, killed by one blow: the player's kill.
void Kill(int count = 1)
{
    // Living enemies are gathered first and struck afterwards, so enemyList is not being walked
    // while the blows land. Enemies already on the board are killed too, not just the `count` new
    // ones.
    std::vector<Enemy*> fresh;
    for (int i = 0; i < count; ++i)
    {
        Send::SendMsg(SendType::CreateProduct, {1, EnemyType::Normal});
    }
    for (Enemy* enemy : View().enemyList)
    {
        if (!enemy->IsDie())
        {
            fresh.push_back(enemy);
        }
    }
    // A failed assertion in a helper returns from the helper alone; the calling test goes on,
    // marked as failed.
    ASSERT_FALSE(fresh.empty());
    for (Enemy* enemy : fresh)
    {
        enemy->GetHit(1.0e9f);
    }
}
// Searches depth first, beginning with the root itself, and returns the first match, or nullptr if
// no name fits. With duplicate names the order of the children decides.
Transform* FindNamed(Transform* root, const std::string& name)
{
    if (root->gameObject()->name == name)
    {
        return root;
    }
    for (Transform* child : root->Children())
    {
        if (Transform* found = FindNamed(child, name))
        {
            return found;
        }
    }
    return nullptr;
}

void TapSettingsMenu()
{
    Transform* menu = FindNamed(MainWindow::Instance()->transform(), "btnSetting");
    ASSERT_NE(menu, nullptr);
    // The button is found by name and pressed directly, so the test does not depend on where it
    // sits in the main window's tree.
    menu->gameObject()->GetComponent<Button>()->Press();
}

class SoundTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The output starts before the game boots, so that whatever the boot plays already goes
        // through the mixer the tests read.
        ASSERT_TRUE(Audio::Start(AudioBackend::Measured));
        Boot();
        // The first tile and the first portal, as the free first purchases give them.
        WorldViewMgr::Instance().ShowLandUI(nullptr);
        // Presses the first locked tile whose unlock button is showing, then stops, so just one
        // tile is bought.
        for (const auto& land : View().Lands())
        {
            if (!land->IsUnlock() && land->unlock->gameObject()->activeSelf())
            {
                land->btnUnlock->Press();
                break;
            }
        }
        Send::SendMsg(SendType::FloorUnlock);
        // Gives the new portal time to rise and its celebration time to open; the window is then
        // closed so that it does not stand over the board during the test.
        Seconds(1.2f);
        if (IsOpen("NewFoodWindow"))
        {
            WindowMgr::Instance().CloseWindow<NewFoodWindow>();
            Seconds(0.3f);
        }
        // A hero that never falls, so that nothing but the test's own doings is heard.
        HeroInfo& hero = *WorldMgr::Instance().GetCurrentWorldInfo()->heroInfo;
        // Zero damage also keeps the hero from killing an enemy, which would add a coin sound no
        // test asked for.
        hero.maxHp = hero.hp = 1.0e6f;
        hero.damage = 0.0f;
    }

    // Pause and bus volumes are set through static calls and could outlast a test; the switches
    // test, for one, ends with both buses at 0. They go back to their defaults here so that the
    // next test starts audible.
    void TearDown() override
    {
        Audio::Stop();
        Audio::SetPaused(false);
        Audio::SetBusVolume(AudioBus::Music, 1.0f);
        Audio::SetBusVolume(AudioBus::Effects, 1.0f);
        GameFixture::TearDown();
    }
};

// One row of the table: something that happens in the game and the clip that has to start because
// of it. `act` runs after the fixture has booted, so it may use the game's singletons.
struct MomentCase
{
    const char* moment;
    std::function<void()> act;
    const char* clip;
};

// A separate fixture, so that the plain tests on SoundTest need no parameter. Each row gets its
// own SetUp and thus a newly booted game.
class SoundMomentTest : public SoundTest, public ::testing::WithParamInterface<MomentCase>
{
};

TEST_P(SoundMomentTest, SoundsWithinTheFrameItHappensIn)
{
    const MomentCase& c = GetParam();
    Seconds(0.5f); // past every earlier sound's cool-down
    Listen();
    c.act();
    // A single frame is allowed: a clip that started a frame later would leave the count at 0.
    Frames(1);
    EXPECT_EQ(Starts(c.clip), 1) << c.moment << " started: " << StartedNames();
    EXPECT_GT(Peak(AudioBus::Effects), 0.01f) << c.moment << " is heard";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SoundMomentTest,
    ::testing::Values(
        MomentCase{"a kill's pay", [] { Kill(); }, "coin"},
        MomentCase{
            "a purchase",
            []
            {
                CurrencyMgr::Instance().SetGem(1.0e6); // the upgrade lines are paid in gems
                RunFrames(10);
                // The ten frames let the panel take up the new balance before the press. Listening
                // again drops whatever sounded meanwhile, so only the purchase is counted.
                Listen();
                MainWindow::Instance()->Ctrl().upgradePanel->Item(UpgradeType::Income)->btnUpgrade->Press();
            },
            "purchase"},
        MomentCase{"a window opening", [] { TapSettingsMenu(); }, "window_pop"},
        MomentCase{"a new portal", [] { Send::SendMsg(SendType::FloorUnlock); }, "portal_rise"},
        MomentCase{"the flying reward", [] { Send::SendMsg(SendType::ShowFlyReward); }, "fly_reward"},
        MomentCase{"the world levelling up", [] { UpgradeMgr::Instance().WorldUpgrade(); }, "level_up"}),
    [](const ::testing::TestParamInfo<MomentCase>& param)
    {
        // GoogleTest accepts only letters and digits in these names, so portal_rise becomes
        // portalrise. Names must also be unique, so two rows with the same clip would clash.
        std::string name = param.param.clip;
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

TEST_F(SoundTest, TheMusicPlaysFromTheStart)
{
    Listen();
    Frames(30);
    EXPECT_TRUE(Mixer().GetStats().musicPlaying);
    // The lower bound shows that the music is really mixed, the upper one that it stays below full
    // scale by itself.
    EXPECT_GT(Peak(AudioBus::Music), 0.05f);
    EXPECT_LT(Peak(AudioBus::Music), 1.0f);
}

TEST_F(SoundTest, TheEffectsSwitchSilencesEffectsNotMusicAndIsKeptAcrossARestart)
{
    TapSettingsMenu();
    Seconds(0.5f);
    SettingWindow* window = SettingWindow::Instance();
    ASSERT_NE(window, nullptr);
    auto icon = [](Image* image) { return image->sprite() ? image->sprite()->name : ""; };
    EXPECT_EQ(icon(window->imgSound), "sound_on") << "on when nothing is stored";
    EXPECT_EQ(icon(window->imgMusic), "music_on");
    Tap(window, "Root/BG/btnSound");
    EXPECT_FALSE(LocalSave::GetBool("OpenSound", true));
    EXPECT_EQ(icon(window->imgSound), "sound_off");
    // Lets the sounds of the taps die away, so that they do not count in the measurement that
    // follows.
    Seconds(0.5f);

    Listen();
    Kill();
    Frames(30);
    // With the switch off the coin is not started at all, so it takes up no voice; it is not just
    // mixed at zero volume.
    EXPECT_EQ(Starts("coin"), 0) << StartedNames();
    EXPECT_EQ(Peak(AudioBus::Effects), 0.0f);
    EXPECT_GT(Peak(AudioBus::Music), 0.05f) << "the music plays on";

    // The music switch: the music falls silent and the effects (switched back on) sound again.
    Tap(window, "Root/BG/btnSound");
    Tap(window, "Root/BG/btnMusic");
    EXPECT_FALSE(LocalSave::GetBool("OpenMusic", true));
    EXPECT_EQ(icon(window->imgMusic), "music_off");
    // Half a second lets the last of the music run out before the peaks are reset; the check below
    // wants exactly 0.
    Seconds(0.5f);
    Listen();
    Kill();
    Frames(30);
    EXPECT_EQ(Starts("coin"), 1) << StartedNames();
    EXPECT_EQ(Peak(AudioBus::Music), 0.0f);

    // Effects off again, then a new run: both switches hold from the first frame.
    Tap(window, "Root/BG/btnSound");
    Restart();
    // The music was left off above and the effects have just been switched off, so after the
    // restart both volumes have to come from the save.
    EXPECT_EQ(Audio::BusVolume(AudioBus::Effects), 0.0f);
    EXPECT_EQ(Audio::BusVolume(AudioBus::Music), 0.0f);
    Listen();
    Frames(30);
    EXPECT_EQ(Peak(AudioBus::Music), 0.0f);
    EXPECT_EQ(Peak(AudioBus::Effects), 0.0f);
}

TEST_F(SoundTest, AFrameOfManyKillsSoundsOneCoinAndStaysWithinTheVoiceLimit)
{
    Seconds(0.5f);
    Listen();
    // Every kind of moment at once, and fifty kills' pay in the same frame.
    Kill(4);
    for (int i = 0; i < 50; ++i)
    {
        CurrencyMgr::Instance().AddCash(1.0);
    }
    // Asks for every kind of sound ten times. With the four kills and the fifty payments, the coin
    // is requested over and over in one frame and still may start only once.
    for (int i = 0; i < SoundTypeCount; ++i)
    {
        for (int j = 0; j < 10; ++j)
        {
            SoundMgr::PlaySound(static_cast<SoundType>(i));
        }
    }
    Frames(1);
    EXPECT_EQ(Starts("coin"), 1) << StartedNames();
    EXPECT_LE(Mixer().GetStats().peakVoices, AudioMixer::VoiceLimit);
    // The count is exact both ways: repeats within the frame are dropped, yet no kind is crowded
    // out by the others.
    EXPECT_EQ(Mixer().GetStats().voicesStarted, SoundTypeCount) << "one start per kind of sound";
    // Everything at once is loud, yet the mix that goes out never clips.
    EXPECT_GT(Peak(AudioBus::Effects) + Peak(AudioBus::Music), 1.0f);
    EXPECT_LE(Mixer().GetStats().outputPeak, 1.0f);
}

TEST_F(SoundTest, AwayFromTheGameItIsSilentAndTheMusicComesBackOnReturn)
{
    Application::NotifyFocus(false);
    // Listening starts after the focus is gone, so music played before that does not count.
    Listen();
    Kill();
    Frames(60);
    EXPECT_TRUE(Audio::IsPaused());
    // The frames and the kill go on while the game is away, but the sounds they ask for are not
    // started.
    EXPECT_EQ(Mixer().GetStats().voicesStarted, 0);
    EXPECT_EQ(Peak(AudioBus::Music), 0.0f);
    EXPECT_EQ(Peak(AudioBus::Effects), 0.0f);
    Application::NotifyFocus(true);
    Frames(30);
    EXPECT_FALSE(Audio::IsPaused());
    EXPECT_GT(Peak(AudioBus::Music), 0.05f);
}

TEST_F(SoundTest, ASponsorBreakHoldsTheGamesSoundUntilItIsOver)
{
    // Selects the provider that shows its break in a window of the game, so the test can watch it
    // open and close.
    AdSettings ads;
    ads.provider = AdProviderKind::Break;
    AdManager::Configure(ads);
    int earned = 0;
    AdManager::Instance()->ShowRewardAD(
        "Boost", [&] { ++earned; }, [] {});
    ASSERT_TRUE(IsOpen("SponsorBreakWindow"));
    Listen();
    Kill();
    Frames(60);
    EXPECT_TRUE(Audio::IsPaused());
    EXPECT_EQ(Peak(AudioBus::Music), 0.0f);
    EXPECT_EQ(Mixer().GetStats().voicesStarted, 0);
    // With the 60 frames above this makes 3.5 s, half a second more than the break lasts.
    Seconds(2.5f); // the break's three seconds are over
    ASSERT_FALSE(IsOpen("SponsorBreakWindow"));
    EXPECT_FALSE(Audio::IsPaused());
    Frames(30);
    EXPECT_GT(Peak(AudioBus::Music), 0.05f);
    // The reward callback has run exactly once by the end of the break.
    EXPECT_EQ(earned, 1);
}

TEST_F(SoundTest, AFightSoundsTheHerosSwingsAndTheBlowsThatLand)
{
    Send::SendMsg(SendType::CreateProduct, {1, EnemyType::Normal});
    Listen();
    Seconds(6.0f); // the enemy walks up; the hero swings at it without harming it
    EXPECT_GE(Starts("swing"), 1) << StartedNames();
    EXPECT_GE(Starts("hit"), 1) << StartedNames();
    // Two swings cannot start closer together than the cool-down, which bounds their number: a
    // cool-down of 0.5 s, for instance, would allow 12 in these 6 s.
    EXPECT_LE(Starts("swing"), static_cast<int>(6.0f / SoundMgr::ParamsOf(SoundType::Swing).coolDown));
}

TEST_F(SoundTest, AMergeWhooshesAsThePortalsFlyAndPopsAsTheyLand)
{
    CurrencyMgr::Instance().SetGem(1.0e6);
    MainWindow& main = *MainWindow::Instance();
    // Each round buys a tile and then a portal to stand on it. With the portal from SetUp that
    // makes three, and the merge becomes possible.
    for (int i = 0; i < 2; ++i)
    {
        WorldViewMgr::Instance().ShowLandUI(nullptr);
        for (const auto& land : View().Lands())
        {
            if (!land->IsUnlock() && land->unlock->gameObject()->activeSelf())
            {
                land->btnUnlock->Press();
                break;
            }
        }
        // Two frames pass between the tile and the portal, so the purchase is made on a board that
        // already has the new tile.
        Frames(2);
        main.Ctrl().upgradePanel->Item(UpgradeType::Machine)->btnUpgrade->Press();
        Seconds(1.2f);
    }
    if (IsOpen("NewFoodWindow"))
    {
        WindowMgr::Instance().CloseWindow<NewFoodWindow>();
    }
    ASSERT_TRUE(WorldMgr::Instance().CanMerge());
    // Leaves the sounds of the purchases behind, so the measurement holds the merge alone.
    Seconds(0.5f);
    Listen();
    main.Ctrl().upgradePanel->Item(UpgradeType::Merge)->btnUpgrade->Press();
    Frames(1);
    EXPECT_EQ(Starts("merge_whoosh"), 1) << StartedNames();
    EXPECT_EQ(Starts("merge_pop"), 0) << "not before they land";
    Seconds(1.0f);
    // The portals land together and give one pop, not one for each portal.
    EXPECT_EQ(Starts("merge_pop"), 1) << StartedNames();
}

} // namespace
