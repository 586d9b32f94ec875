// GameFixture: the whole game booted in this process from scenes/Start with a fresh save, a fixed
// step and a seeded random generator, for the tests of the game's windows.
#pragma once

#include "bridge/AdManager.h"
#include "core/Send.h"
#include "core/Util.h"
#include "data/LocalSave.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/FloorInfo.h"
#include "model/OfflineMgr.h"
#include "model/UpgradeItemInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldInfo.h"
#include "model/WorldMgr.h"
#include "scene/CameraMgr.h"
#include "scene/FloorView.h"
#include "scene/WorldViewMgr.h"
#include "ui/framework/GameStateMgr.h"
#include "ui/framework/WindowMgr.h"
#include "ui/managers/RateMgr.h"
#include "ui/windows/OfflineWindow/OfflineWindow.h"
#include "ui/windows/ZkMsgTipWindow/ZkMsgTipWindow.h"

#include "engine/assets/SceneLoader.h"
#include "engine/assets/Template.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Sprite.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

// The game lives in process-wide singletons, so the fixture clears them before and after each
// test. A derived SetUp calls this one first and then Boot, which leaves the game in its main
// state.
class GameFixture : public ::testing::Test
{
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override
    {
        std::random_device seed;
        // The process id and a random number keep test processes that run side by side out of each
        // other's saves.
        folder = std::filesystem::temp_directory_path() /
                 ("riftguard-game-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(folder);
        // Remembered before it is replaced, so that TearDown can put it back.
        previousDataDir = DataPaths::DataDir();
        DataPaths::SetDataDir(folder);
        ASSERT_TRUE(PrefStore::Default().Open(folder / "prefs.db"));
        ResetAll();
        Screen::SetSize(450, 800);
        AdSettings ads;
        // Lets an advertisement tap grant its reward within a few frames.
        ads.provider = AdProviderKind::Instant;
        AdManager::Configure(ads);
        // The clock reads the member on each call, so a test moves the game's date by changing
        // `now`. It captures the fixture, which is why TearDown has to replace it.
        OfflineMgr::Instance().SetClock([this] { return now; });
    }

    void TearDown() override
    {
        ResetAll();
        OfflineMgr::Instance().SetClock({});
        AdManager::Configure(AdSettings{});
        // The store is closed before its file is deleted with the folder.
        PrefStore::Default().Close();
        DataPaths::SetDataDir(previousDataDir);
        std::error_code ec;
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::filesystem::remove_all(folder, ec);
    }

    // Starts the game from its start scene and plays until the loading curtain has let the main
    // state in (the start-up's offline check included).
    void Boot()
    {
        ResetAll();
        // Seeded after the reset and before the scene loads, so the start-up draws the same
        // numbers in every run.
        Random::InitState(20261223);
        ASSERT_TRUE(SceneLoader::Load("scenes/Start"));
        // At most 600 frames, 10 s of play; a start-up that gets stuck ends in the failed check
        // below instead of an endless loop.
        for (int i = 0; i < 600 && GameStateMgr::Instance().curState != GameState::Main; ++i)
        {
            FrameLoop::RunFrame(Step);
        }
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    }

    // A restart of the process: everything goes, the save is read back from disk, the game boots.
    void Restart()
    {
        // The singletons are emptied and the same file is opened again, so what the game knows
        // afterwards has come from the save.
        ResetAll();
        PrefStore::Default().Close();
        ASSERT_TRUE(PrefStore::Default().Open(folder / "prefs.db"));
        Boot();
    }

    static void ResetAll()
    {
        // Tweens and routines are stopped first, before the objects they may be working on are
        // cleared below.
        Tween::KillAll();
        RoutineRunner::Instance().StopAll();
        FloorView::SetNewFoodHandler({});
        RateMgr::Instance().Clear();
        WorldViewMgr::Instance().Clear();
        CameraMgr::Instance().Clear();
        ADTimeMgr::Instance().Clear();
        UpgradeMgr::Instance().Clear();
        WorldMgr::Instance().Clear();
        OfflineMgr::Instance().Clear();
        OfflineWindow::ClearReward();
        // Windows and scene objects that go with the scene leave their bus registrations behind.
        for (auto& [key, listeners] : Send::Instance().broadcastTable)
        {
            // Empties the lists but keeps the keys, so the table can be walked while it is being
            // cleared.
            listeners.clear();
        }
        Scene::Active().Clear();
        WindowMgr::Instance().Clear();
        WindowMgr::Instance().maskItemViewList.clear();
        GameStateMgr::Instance().curState = GameState::None;
        GameStateMgr::Instance().preState = GameState::None;
        // The next boot reads its templates afresh instead of reusing those of the previous test.
        Template::ClearCache();
        Time::Reset();
        Input::Reset();
        Application::ResetForTests();
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            FrameLoop::RunFrame(Step);
        }
    }
    // Rounds to the nearest frame: 0.2 s gives 12 frames even when the float quotient falls just
    // short of 12, where plain truncation would give 11.
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds / Step + 0.5f)); }

    // Gives the current world one portal paying `perSecond` gold a second of nominal income.
    static void SetIncome(double perSecond)
    {
        WorldInfo& world = *WorldMgr::Instance().GetCurrentWorldInfo();
        FloorInfo& floor = *world.GetFloor(1);
        // A floor at level 0 is still locked; one that is open already keeps its level.
        if (floor.Level() == 0)
        {
            floor.FloorUnlock(1);
        }
        floor.SetProductTime(3.0f);
        // The gain is paid per production of 3 s: 12 gold a second become 36 a production.
        floor.gain = perSecond * 3.0;
        // The per-second figure is stored, so it must be worked out again after the floor changes.
        world.FreshPerSecondIncome();
    }

    // Gives null for a null window as well as for an unknown path, and the helpers below rely on
    // that.
    static GameObject* Find(BaseWindow* window, const std::string& path)
    {
        Transform* found = window ? window->transform()->Find(path) : nullptr;
        return found ? found->gameObject() : nullptr;
    }
    static bool Shown(BaseWindow* window, const std::string& path)
    {
        GameObject* go = Find(window, path);
        return go && go->activeInHierarchy();
    }
    static std::string TextAt(BaseWindow* window, const std::string& path)
    {
        GameObject* go = Find(window, path);
        Text* label = go ? go->GetComponent<Text>() : nullptr;
        // A missing label gives a text that names the path, so a failed comparison shows what was
        // not found.
        return label ? label->text() : std::string("<no text at " + path + ">");
    }
    // A player's tap on the button at `path`: only a shown, interactable button clicks.
    static void Tap(BaseWindow* window, const std::string& path)
    {
        GameObject* go = Find(window, path);
        // A fatal check leaves Tap alone: the calling test is marked as failed but runs on.
        ASSERT_NE(go, nullptr) << path;
        Button* button = go->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }
    static bool IsOpen(const std::string& name) { return WindowMgr::Instance().IsOpen(name); }

    std::filesystem::path folder;
    std::filesystem::path previousDataDir;
    int64_t now = 1'800'000'000;
};
