// OfflineMgr: measures the player's absences and offers the gold of a long one.
#pragma once

#include "core/Singleton.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string_view>

// One time stamp is kept: the moment the game was last seen playing. Losing focus (minimised, hidden,
// in the background) and quitting write it, and so does a heartbeat every few seconds of play, so
// that after a crash or a kill only the time really away is measured. A return measures the absence
// since then and moves the stamp to the return, so two returns in a row measure only the time between
// them. Until Init has run every call is ignored.
class OfflineMgr : public Singleton<OfflineMgr>
{
public:
    static constexpr std::string_view OFFLINE_DATE_KEY = "OfflineDate";
    // Seconds of play between two heartbeats of the stamp.
    static constexpr float HEARTBEAT_TIME = 5.0f;

    // Reads the stored stamp; from now on OnPause works.
    void Init();
    void InitMsg() {}
    // Back to the state before Init (the stored stamp is kept).
    void Clear();
    void ClearMsg() {}

    // pause: the game loses focus or quits (stamp now); !pause: the player is back (measure, offer).
    void OnPause(bool pause);
    // While playing (after a return, before the next pause): the stamp moves to now. A heartbeat
    // before the first return would swallow the absence the start-up is about to measure.
    void Heartbeat();
    bool IsAway() const { return away; }
    // Seconds since the stored stamp, 0 when nothing was stored.
    int64_t CountOffTime() const;
    float GetOffTimeRewardMul() const { return rewardMul; }
    double CountBoostReward(double income, int64_t time) const { return static_cast<double>(time) * income; }

    int64_t OfflineDate() const { return m_offlineDate; }
    // Saves at once.
    void SetOfflineDate(int64_t value);

    // The stored stamp and the offer waiting for the player, for the driver's dump.
    void WriteDump(nlohmann::json& dump) const;

    // The clock absences are measured on: the UTC clock in whole seconds unless replaced (tests).
    void SetClock(std::function<int64_t()> clock);
    int64_t Now() const;

    bool hasInit = false;
    int maxOffTime = 100;
    int showWindowTime = 300;
    float rewardMul = 0.1f;

private:
    friend class Singleton<OfflineMgr>;
    OfflineMgr() = default;

    int64_t m_offlineDate = 0;
    // From Init (the game was away until the start-up's return) and from each pause to the next return.
    bool away = true;
    std::function<int64_t()> clock;
};
