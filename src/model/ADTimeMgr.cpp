#include "model/ADTimeMgr.h"

#include "core/Send.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "model/WorldMgr.h"
#include "scene/WorldViewMgr.h"
#include "ui/windows/MainWindow/MainWindow.h"

#include <any>
#include <cmath>
#include <cstdint>

namespace
{
// Seconds of an OnStartADTime message: any plain number type a sender may box.
bool ReadSeconds(const std::any& value, double& out)
{
    if (const float* f = std::any_cast<float>(&value))
    {
        out = *f;
    }
    else if (const double* d = std::any_cast<double>(&value))
    {
        out = *d;
    }
    else if (const int32_t* i = std::any_cast<int32_t>(&value))
    {
        out = *i;
    }
    else
    {
        return false;
    }
    // A timer that is not a number would never run out.
    return std::isfinite(out);
}
} // namespace

void ADTimeMgr::Init()
{
    InitMsg();
    curSkillTime = MAX_SKILL_TIME;
}

void ADTimeMgr::InitMsg()
{
    Send::RegisterMsg(SendType::OnStartADTime, BroadcastCallBack::Of(this, &ADTimeMgr::OnStartADTime));
    Send::RegisterMsg(SendType::HideFlyReward, BroadcastCallBack::Of(this, &ADTimeMgr::OnHideFlyReward));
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
    FreshGravity();
}

void ADTimeMgr::ClearMsg()
{
    Send::UnregisterMsg(SendType::OnStartADTime, BroadcastCallBack::Of(this, &ADTimeMgr::OnStartADTime));
    Send::UnregisterMsg(SendType::HideFlyReward, BroadcastCallBack::Of(this, &ADTimeMgr::OnHideFlyReward));
}

void ADTimeMgr::Update()
{
    WorldMgr& world = WorldMgr::Instance();
    if (world.isOnHeroUpgrade)
    {
        return;
    }
    const float dt = Time::deltaTime();
    UpdateDoubleIncome(dt);
    UpdateBoost(dt);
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
        Boost = false;
        BoostTime = 0.0f;
        Send::SendMsg(SendType::BoostOpen, {false});
        FreshBoostView();
        FreshGravity();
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

void ADTimeMgr::UpdateSkill(float dt)
{
    if (!IsUseSkill)
    {
        if (curSkillTime <= 0.0f)
        {
            return;
        }
        curSkillTime -= dt;
        // Landing exactly on 0 ends the cooldown too; otherwise the skill would never become ready.
        if (curSkillTime <= 0.0f)
        {
            curSkillTime = 0.0f;
            if (MainWindow* window = MainWindow::Instance())
            {
                window->OnSkillReady();
            }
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
        WorldViewMgr::Instance().FreshUseSkill();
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
        return static_cast<int>(BoostTime);
    case ADType::DoubleProfit:
        return static_cast<int>(incomeTime);
    default:
        return 0;
    }
}

void ADTimeMgr::OnStartADTime(const Args& o)
{
    const ADType* type = o.empty() ? nullptr : std::any_cast<ADType>(&o[0]);
    if (!type)
    {
        Log::Error("ADTimeMgr: OnStartADTime without an ADType");
        return;
    }
    switch (*type)
    {
    case ADType::Boost:
        BoostTime = MAX_BOOST_TIME;
        Boost = true;
        Send::SendMsg(SendType::BoostOpen, {true});
        FreshBoostView();
        FreshGravity();
        break;
    case ADType::DoubleProfit:
    {
        DoubleIncome = true;
        Send::SendMsg(SendType::HideIncome, {true});
        double extra = 0.0;
        if (o.size() == 1)
        {
            incomeTime = MAX_DOUBLEINCOME_TIME;
        }
        else if (ReadSeconds(o[1], extra))
        {
            incomeTime += extra;
        }
        else
        {
            Log::Error("ADTimeMgr: OnStartADTime seconds are not a number");
            incomeTime = MAX_DOUBLEINCOME_TIME;
        }
        Send::SendMsg(SendType::DoubleIncomeOpen, {true});
        break;
    }
    default:
        // Free cash, offline and unlock rewards are paid by their windows.
        break;
    }
}

void ADTimeMgr::OnHideFlyReward(const Args& /*o*/)
{
    m_IsShowFly = false;
}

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
    Physics::gravity = {0.0f, Gravity * GetBoost(), 0.0f};
}

void ADTimeMgr::UseSkill()
{
    IsUseSkill = true;
    IsSkillReady = false;
    curSkillTime = 0.0f;
    WorldViewMgr::Instance().FreshUseSkill();
}

void ADTimeMgr::ResetSkill()
{
    IsSkillReady = false;
    curSkillTime = MAX_SKILL_TIME;
    IsUseSkill = false;
}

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

void ADTimeMgr::OnWorldUpgrade()
{
    IsSkillReady = false;
    IsUseSkill = false;
    curSkillTime = MAX_SKILL_TIME;
    WorldViewMgr::Instance().FreshUseSkill();
    Send::SendMsg(SendType::FreshSkill);
}

void ADTimeMgr::FreshBoostView() const
{
    WorldViewMgr::Instance().FreshBoost();
}
