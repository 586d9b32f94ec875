// Ports: what the model tells the floors above it (board, windows, ads, analytics, game state), wired by the
// composition root.
#pragma once

#include "core/Singleton.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class FloorInfo;

class Ports : public Singleton<Ports>
{
public:
    // The 3D board over the model.
    struct BoardPort
    {
        // Whether the floor's portal may send another enemy now.
        std::function<bool(const FloorInfo*)> canGetEnemy;
        // How many land tiles of the shown world are unlocked.
        std::function<int()> landUnlockNum;
        // The hero shows the skill's state (in use or not).
        std::function<void()> freshUseSkill;
        // The board shows the boosts' state.
        std::function<void()> freshBoost;
    };
    // The main window.
    struct MainWindowPort
    {
        // The skill button lights up: the cooldown is over.
        std::function<void()> skillReady;
    };
    // The window of the earnings made while away.
    struct OfflineWindowPort
    {
        std::function<void(int64_t offlineTime)> open;
        // The reward the open window offers (0 without one).
        std::function<double()> offeredReward;
    };
    struct AdsPort
    {
        std::function<void()> showInterstitial;
    };
    struct AnalyticsPort
    {
        std::function<void(std::string_view eventName, const std::vector<std::any>& args)> track;
    };
    struct GameStatePort
    {
        // The loading curtain comes up over a change of world.
        std::function<void()> switchToLoading;
    };

    BoardPort board;
    MainWindowPort mainWindow;
    OfflineWindowPort offlineWindow;
    AdsPort ads;
    AnalyticsPort analytics;
    GameStatePort gameState;

    // The calls the model makes; an unwired port answers as a game without that floor would (no
    // board: every portal may send, no tile unlocked; no window: nothing shown, nothing offered).
    bool CanGetEnemy(const FloorInfo* floorInfo) const;
    int LandUnlockNum() const;
    void FreshUseSkill() const;
    void FreshBoost() const;
    void SkillReady() const;
    void OpenOfflineWindow(int64_t offlineTime) const;
    double OfferedOfflineReward() const;
    void ShowInterstitial() const;
    void TrackEvent(std::string_view eventName, const std::vector<std::any>& args) const;
    void SwitchToLoading() const;

private:
    friend class Singleton<Ports>;
    Ports() = default;
};
