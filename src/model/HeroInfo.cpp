/*
 * Keeps the hero's fighting state: hits drain the shield and then health, and health at zero
 * starts the reborn timer, whose end fills both again. The Fresh methods pull damage and the
 * maxima from the upgrade lines without touching current health or shield, so Init calls them
 * before filling up.
 */
#include "model/HeroInfo.h"

#include "core/Send.h"
#include "engine/core/Time.h"
#include "model/UpgradeMgr.h"

HeroInfo::HeroInfo(WorldInfo* world) : worldInfo(world) {}

void HeroInfo::Init()
{
    FreshPower();
    FreshHp();
    FreshShield();
    shiled = maxShield;
    hp = maxHp;
}

void HeroInfo::FreshPower()
{
    damage = static_cast<float>(UpgradeMgr::Instance().GetValue(UpgradeType::Power));
}

void HeroInfo::FreshHp()
{
    maxHp = static_cast<float>(UpgradeMgr::Instance().GetValue(UpgradeType::Health));
}

void HeroInfo::FreshShield()
{
    maxShield = static_cast<float>(UpgradeMgr::Instance().GetValue(UpgradeType::Defence));
}

void HeroInfo::Update(float mul)
{
    const float step = Time::deltaTime() * mul;
    if (isOnReborn)
    {
        // The shield refill timer waits while the hero is dead, because this branch returns until
        // the reborn time is over.
        curRebornTime += step;
        if (curRebornTime < rebornTime)
        {
            return;
        }
        isOnReborn = false;
        curReTime = 0.0f;
        shiled = maxShield;
        hp = maxHp;
        Send::SendMsg(SendType::Reborn);
    }
    // Only an empty shield refills; a partly used one stays as it is.
    if (shiled == 0.0f)
    {
        curReTime += step;
        if (curReTime >= recoveryTime)
        {
            curReTime = 0.0f;
            shiled = maxShield;
            Send::SendMsg(SendType::RecoveryShield);
        }
    }
}

void HeroInfo::OnHit(float d)
{
    if (shiled > 0.0f)
    {
        // A hit equal to the shield takes the else branch and leaves exactly 0, the value Update
        // tests for. With shield 2, a hit of 5 leaves shield 0 and takes 3 from health.
        if (d < shiled)
        {
            shiled -= d;
            d = 0.0f;
        }
        else
        {
            d -= shiled;
            shiled = 0.0f;
        }
    }
    hp -= d;
    if (hp <= 0.0f)
    {
        curRebornTime = 0.0f;
        hp = 0.0f;
        isOnReborn = true;
    }
}

void HeroInfo::OnUpgrade(UpgradeType upgradeType)
{
    switch (upgradeType)
    {
    case UpgradeType::Power:
        FreshPower();
        break;
    case UpgradeType::Defence:
        FreshShield();
        // The added point ends an empty shield's wait, so the next refill has to count from 0.
        curReTime = 0.0f;
        shiled += 1.0f;
        break;
    case UpgradeType::Health:
        FreshHp();
        // Health gains one point instead of being filled: 4 becomes 5, whatever the new maximum.
        hp += 1.0f;
        break;
    default:
        break;
    }
}

float HeroInfo::GetHPProgress() const
{
    // The maximum is 0 until Init, which would make this a division by zero.
    return maxHp == 0.0f ? 0.0f : hp / maxHp;
}

float HeroInfo::GetRebornProgress() const
{
    return curRebornTime / rebornTime;
}

float HeroInfo::GetShiledProgress() const
{
    return maxShield == 0.0f ? 0.0f : shiled / maxShield;
}

float HeroInfo::GetShiledCDTime() const
{
    return curReTime / recoveryTime;
}
