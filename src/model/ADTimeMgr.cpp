/*
 * Runs the timers behind timed rewards and events: double income, boost, click acceleration, the
 * flying reward, the skill and the gold enemy. Update advances them by frame time, while messages
 * and direct calls start or reset them, and state changes go out through Send and Ports. Boost and
 * double income also survive a restart: their seconds left are saved with a date, and Init
 * subtracts the time away. Boost and click acceleration together set the speed factor, which is
 * copied into the physics gravity, so each change to them must be followed by FreshGravity.
 */
#include "model/ADTimeMgr.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "core/Subscriptions.h"
#include "data/LocalSave.h"
#include "data/SaveNumber.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "model/OfflineMgr.h"
#include "model/Ports.h"
#include "model/WorldMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

void ADTimeMgr::Init()
{
    InitMsg();
    // A new session starts with the full cooldown, so the skill is not ready at once.
    curSkillTime = MAX_SKILL_TIME;
    const int64_t now = OfflineMgr::Instance().Now();
    if (const double left = RestoreLeft(INCOME_LEFT_KEY, INCOME_DATE_KEY, now); left > 0.0)
    {
        StartDoubleIncome(left);
    }
    if (const double left = RestoreLeft(BOOST_LEFT_KEY, BOOST_DATE_KEY, now); left > 0.0)
    {
        StartBoost(static_cast<float>(left));
    }
    // Stamps the restored seconds with the current time. A saved date lying in the future would
    // otherwise keep counting as no time away on later starts.
    SaveTimers();
}

// Returns the seconds still left after the time away: 300 seconds saved at 1000 and read at 1120
// give 180. A reward that ran out meanwhile gives 0.
double ADTimeMgr::RestoreLeft(std::string_view leftKey, std::string_view dateKey, int64_t now)
{
    if (!LocalSave::HasKey(leftKey))
    {
        return 0.0;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN as the fallback keeps unreadable text apart from a real 0, which means no reward and is
    // not an error.
    const double left = SaveNumber::ParseDouble(LocalSave::GetString(leftKey, ""), nan);
    if (left == 0.0)
    {
        return 0.0;
    }
    const int64_t date = SaveNumber::ParseInt64(LocalSave::GetString(dateKey, ""), 0);
    // A date that cannot be parsed arrives here as 0 and is refused too, since the time away could
    // not be worked out.
    if (!std::isfinite(left) || left < 0.0 || date <= 0)
    {
        Log::Error("ADTimeMgr: the saved reward \"" + std::string(leftKey) +
                   "\" cannot be read; it does not resume");
        return 0.0;
    }
    // A clock set backwards gives nothing extra: the reward resumes as it was written.
    const int64_t away = std::max<int64_t>(0, now - date);
    return std::max(0.0, left - static_cast<double>(away));
}

void ADTimeMgr::SaveLeft(std::string_view leftKey, std::string_view dateKey, double left, int64_t now)
{
    // Seconds first: a kill between the two writes then counts more time away, never less.
    LocalSave::SetString(leftKey, left > 0.0 ? SaveNumber::FormatDouble(left) : "0");
    // With nothing left the old date may stay, because RestoreLeft returns on 0 seconds before it
    // reads the date.
    if (left > 0.0)
    {
        LocalSave::SetString(dateKey, SaveNumber::FormatInt64(now));
    }
}

void ADTimeMgr::SaveTimers() const
{
    const int64_t now = OfflineMgr::Instance().Now();
    SaveLeft(BOOST_LEFT_KEY, BOOST_DATE_KEY, BoostTime, now);
    SaveLeft(INCOME_LEFT_KEY, INCOME_DATE_KEY, incomeTime, now);
}

// Saves on pause; on resume takes the absence, in seconds, off the two saved rewards in a single
// step. The skill, flying reward and gold timers do not advance for it.
void ADTimeMgr::OnPause(bool pause, int64_t away)
{
    if (pause)
    {
        SaveTimers();
        return;
    }
    // The rewards stand still while the hero window holds the board, away or not.
    if (away > 0 && !WorldMgr::Instance().isOnHeroUpgrade)
    {
        UpdateDoubleIncome(static_cast<float>(away));
        UpdateBoost(static_cast<float>(away));
    }
    // Needed even if nothing was subtracted: with the old date still stored, a later start would
    // take off the time that the hero window had held back.
    SaveTimers();
}

void ADTimeMgr::InitMsg()
{
    subscriptions.Add(SendType::OnStartADTime, BroadcastCallBack::Of(this, &ADTimeMgr::OnStartADTime));
    subscriptions.Add(SendType::HideFlyReward, BroadcastCallBack::Of(this, &ADTimeMgr::OnHideFlyReward));
}

void ADTimeMgr::Clear()
{
    ClearMsg();
    DoubleIncome = false;
    Boost = false;
    incomeTime = 0.0;
    BoostTime = 0.0f;
    curShowFlyTime = 0.0f;
    curADUnlockTime = 0.0f;
    curClickAccTime = 0.0f;
    ClickAccMul = 2.0f;
    IsUseSkill = false;
    curSkillTime = 0.0f;
    IsSkillReady = false;
    curGoldTime = 0.0f;
    hasShowGold = false;
    m_IsShowFly = false;
    m_ClickAcc = false;
    // Must come after the flags are reset, so that gravity returns to its unboosted value.
    FreshGravity();
}

void ADTimeMgr::ClearMsg()
{
    subscriptions.Clear();
}

void ADTimeMgr::Update()
{
    WorldMgr& world = WorldMgr::Instance();
    // The hero window freezes all the timers here, not only the rewards.
    if (world.isOnHeroUpgrade)
    {
        return;
    }
    const float dt = Time::deltaTime();
    UpdateDoubleIncome(dt);
    UpdateBoost(dt);
    // The flying reward's wait counts only while the factories earn something.
    if (world.FactorysPerSecondIncome() > 0.0)
    {
        UpdateFlyTime(dt);
    }
    UpdateClickAcc(dt);
    if (world.GetFloorUnlockNum() > 0)
    {
        UpdateSkill(dt);
        UpdateGoldTime(dt);
    }
}

void ADTimeMgr::UpdateDoubleIncome(float dt)
{
    // Zero means no reward is running. Without this return the time would drop below 0 in the next
    // frame and the closing messages would be sent again and again.
    if (incomeTime == 0.0)
    {
        return;
    }
    incomeTime -= dt;
    if (incomeTime <= 0.0)
    {
        incomeTime = 0.0;
        DoubleIncome = false;
        Send::SendMsg(SendType::DoubleIncomeOpen, {false});
        Send::SendMsg(SendType::HideIncome, {false});
        // The date argument is unused when no seconds are left, so 0 will do.
        SaveLeft(INCOME_LEFT_KEY, INCOME_DATE_KEY, 0.0, 0);
    }
}

void ADTimeMgr::UpdateBoost(float dt)
{
    if (BoostTime == 0.0f)
    {
        return;
    }
    BoostTime -= dt;
    if (BoostTime <= 0.0f)
    {
        // The flag is cleared before the refreshes below, as FreshGravity reads it through
        // GetBoost.
        Boost = false;
        BoostTime = 0.0f;
        Send::SendMsg(SendType::BoostOpen, {false});
        FreshBoostView();
        FreshGravity();
        SaveLeft(BOOST_LEFT_KEY, BOOST_DATE_KEY, 0.0, 0);
    }
}

void ADTimeMgr::UpdateClickAcc(float dt)
{
    if (!m_ClickAcc)
    {
        return;
    }
    curClickAccTime += dt;
    if (curClickAccTime >= MAX_CLICK_ACC_TIME)
    {
        m_ClickAcc = false;
        curClickAccTime = 0.0f;
        FreshBoostView();
        FreshGravity();
    }
}

void ADTimeMgr::UpdateFlyTime(float dt)
{
    // Once shown, the count stays stopped until a HideFlyReward message clears the flag, so a new
    // wait starts from 0 after the reward is gone.
    if (m_IsShowFly)
    {
        return;
    }
    curShowFlyTime += dt;
    if (curShowFlyTime >= MAX_SHOW_FLY_TIME)
    {
        m_IsShowFly = true;
        curShowFlyTime = 0.0f;
        Send::SendMsg(SendType::ShowFlyReward);
    }
}

// curSkillTime serves two phases. While IsUseSkill is false it is the cooldown, falling from
// MAX_SKILL_TIME to 0; while true it is the time in use, rising from 0 to USE_SKILL_TIME, after
// which the cooldown starts again.
void ADTimeMgr::UpdateSkill(float dt)
{
    if (!IsUseSkill)
    {
        // At 0 the skill is ready and waits; returning here keeps SkillReady from being reported
        // every frame.
        if (curSkillTime <= 0.0f)
        {
            return;
        }
        curSkillTime -= dt;
        // Landing exactly on 0 ends the cooldown too; otherwise the skill would never become ready.
        if (curSkillTime <= 0.0f)
        {
            curSkillTime = 0.0f;
            Ports::Instance().SkillReady();
            IsSkillReady = true;
            Send::SendMsg(SendType::FreshSkill);
        }
        return;
    }
    if (curSkillTime >= USE_SKILL_TIME)
    {
        return;
    }
    curSkillTime += dt;
    if (curSkillTime >= USE_SKILL_TIME)
    {
        curSkillTime = MAX_SKILL_TIME;
        IsUseSkill = false;
        Ports::Instance().FreshUseSkill();
        Send::SendMsg(SendType::FreshSkill);
    }
}

void ADTimeMgr::UpdateGoldTime(float dt)
{
    if (hasShowGold)
    {
        return;
    }
    curGoldTime += dt;
    if (curGoldTime >= MAX_GOLD_TIME)
    {
        // While the flag is set no further enemy is requested; after a success, OnGoldDie clears
        // it and restarts the wait.
        hasShowGold = true;
        if (!WorldMgr::Instance().GetGoldEnemy())
        {
            // No floor could send one: try again a whole period later.
            hasShowGold = false;
            curGoldTime = 0.0f;
        }
    }
}

float ADTimeMgr::GetBoost() const
{
    // The factors multiply: a boost together with a ClickAccMul of 2 gives 4.
    return (Boost ? 2.0f : 1.0f) * (m_ClickAcc ? ClickAccMul : 1.0f);
}

float ADTimeMgr::GetProfit() const
{
    return DoubleIncome ? 2.0f : 1.0f;
}

int ADTimeMgr::GetTime(ADType type) const
{
    switch (type)
    {
    case ADType::Boost:
        // The fraction is cut off, so a boost with 0.9 seconds left reports 0 while still running.
        return static_cast<int>(BoostTime);
    case ADType::DoubleProfit:
        return static_cast<int>(incomeTime);
    default:
        return 0;
    }
}

void ADTimeMgr::OnStartADTime(const Args& o)
{
    const std::optional<ADType> type = MsgArgs::Read<ADType>(o, 0);
    if (!type)
    {
        Log::Error("ADTimeMgr: OnStartADTime without an ADType");
        return;
    }
    switch (*type)
    {
    case ADType::Boost:
        // A new boost replaces the time left with the full period; it does not add to it.
        StartBoost(MAX_BOOST_TIME);
        SaveTimers();
        break;
    case ADType::DoubleProfit:
    {
        // Without a second argument the full period replaces what is left. With one, the seconds
        // are added: 100 left plus 60 makes 160. An unreadable argument is logged and the full
        // period still applies.
        double seconds = MAX_DOUBLEINCOME_TIME;
        if (o.size() > 1)
        {
            // The reader answers only finite seconds, so NaN can only be its fallback.
            const double extra = MsgArgs::ReadSeconds(o, 1, std::numeric_limits<double>::quiet_NaN());
            if (std::isfinite(extra))
            {
                seconds = incomeTime + extra;
            }
            else
            {
                Log::Error("ADTimeMgr: OnStartADTime seconds are not a number");
            }
        }
        StartDoubleIncome(seconds);
        SaveTimers();
        break;
    }
    default:
        // Free cash, offline and unlock rewards are paid by their windows.
        break;
    }
}

void ADTimeMgr::StartBoost(float seconds)
{
    BoostTime = seconds;
    Boost = true;
    Send::SendMsg(SendType::BoostOpen, {true});
    FreshBoostView();
    FreshGravity();
}

void ADTimeMgr::StartDoubleIncome(double seconds)
{
    DoubleIncome = true;
    Send::SendMsg(SendType::HideIncome, {true});
    // Set before DoubleIncomeOpen is sent, so its listeners can read the new time through GetTime.
    incomeTime = seconds;
    Send::SendMsg(SendType::DoubleIncomeOpen, {true});
}

void ADTimeMgr::OnHideFlyReward(const Args& /*o*/)
{
    m_IsShowFly = false;
}

// Each click restarts the acceleration period instead of stacking: the multiplier stays the same
// however fast the clicks come.
void ADTimeMgr::Click()
{
    curClickAccTime = 0.0f;
    m_ClickAcc = true;
    WorldMgr::Instance().FreshSecondIncome();
    FreshBoostView();
    FreshGravity();
}

void ADTimeMgr::FreshGravity() const
{
    // Gravity grows by the same factor that GetBoost reports, and stays as set until the next
    // call.
    Physics::gravity = {0.0f, Gravity * GetBoost(), 0.0f};
}

void ADTimeMgr::UseSkill()
{
    IsUseSkill = true;
    IsSkillReady = false;
    curSkillTime = 0.0f;
    Ports::Instance().FreshUseSkill();
}

void ADTimeMgr::ResetSkill()
{
    IsSkillReady = false;
    curSkillTime = MAX_SKILL_TIME;
    IsUseSkill = false;
}

// The fraction falls from 1 to 0 during the cooldown and rises from 0 to 1 while the skill is in
// use.
float ADTimeMgr::GetSkillTime() const
{
    return curSkillTime / (IsUseSkill ? USE_SKILL_TIME : MAX_SKILL_TIME);
}

bool ADTimeMgr::CanUseSkillCheck() const
{
    return !IsUseSkill && curSkillTime == MAX_SKILL_TIME;
}

void ADTimeMgr::OnGoldDie()
{
    hasShowGold = false;
    curGoldTime = 0.0f;
}

// Puts the skill back to the same full cooldown as ResetSkill, but also notifies the view and the
// listeners.
void ADTimeMgr::OnWorldUpgrade()
{
    IsSkillReady = false;
    IsUseSkill = false;
    curSkillTime = MAX_SKILL_TIME;
    Ports::Instance().FreshUseSkill();
    Send::SendMsg(SendType::FreshSkill);
}

void ADTimeMgr::FreshBoostView() const
{
    Ports::Instance().FreshBoost();
}
