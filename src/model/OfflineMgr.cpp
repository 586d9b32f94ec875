/*
 * Measures absences as the gap between the clock and one stamp held in memory and in the save.
 * Init loads the stamp, pauses and heartbeats move it on, and a return measures the gap before
 * overwriting it.
 */
#include "model/OfflineMgr.h"

#include "core/Send.h"
#include "core/TimeMgr.h"
#include "data/LocalSave.h"
#include "data/SaveNumber.h"
#include "engine/core/Log.h"
#include "model/Ports.h"

#include <nlohmann/json.hpp>

#include <utility>

void OfflineMgr::Init()
{
    m_offlineDate = LocalSave::GetTimeStamp(OFFLINE_DATE_KEY);
    hasInit = true;
    away = true;
}

void OfflineMgr::Clear()
{
    hasInit = false;
    m_offlineDate = 0;
    away = true;
}

void OfflineMgr::SetOfflineDate(int64_t value)
{
    m_offlineDate = value;
    LocalSave::SetString(OFFLINE_DATE_KEY, SaveNumber::FormatInt64(value));
}

void OfflineMgr::SetClock(std::function<int64_t()> next)
{
    clock = std::move(next);
}

int64_t OfflineMgr::Now() const
{
    // An empty function counts as no replacement and falls back to the time manager.
    return clock ? clock() : TimeMgr::Instance().GetTimeStamp(true);
}

int64_t OfflineMgr::CountOffTime() const
{
    return m_offlineDate == 0 ? 0 : Now() - m_offlineDate;
}

void OfflineMgr::OnPause(bool pause)
{
    if (!hasInit)
    {
        return;
    }
    // The new stamp and whatever the return pays are saved together.
    const LocalSave::Action action;
    const int64_t now = Now();
    if (pause)
    {
        SetOfflineDate(now);
        away = true;
        return;
    }
    away = false;
    // Measured before the stamp moves. A stamp of 1000 and a clock of 1400 give 400, enough for
    // the window at 300. A stamp of 0 means none was stored, so the whole clock value is not taken
    // for an absence.
    const int64_t off = m_offlineDate == 0 ? 0 : now - m_offlineDate;
    Log::Info("OffTime :" + std::to_string(off));
    SetOfflineDate(Now());
    // The absence travels with the message because CountOffTime now measures from the new stamp.
    Send::SendMsg(SendType::OfflineTimeGain, {off});
    // A clock set backwards gives a negative absence, which offers nothing.
    if (off >= showWindowTime)
    {
        Ports::Instance().OpenOfflineWindow(off);
    }
}

void OfflineMgr::Heartbeat()
{
    if (hasInit && !away)
    {
        SetOfflineDate(Now());
    }
}

void OfflineMgr::WriteDump(nlohmann::json& dump) const
{
    dump["offline"] = {
        {"hasInit", hasInit},
        {"away", away},
        {"offlineDate", m_offlineDate},
        {"offeredReward", Ports::Instance().OfferedOfflineReward()},
    };
}
