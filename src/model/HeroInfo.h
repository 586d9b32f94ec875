// HeroInfo: a world's hero: health, shield and damage from the hero lines, reborn and shield timers.
#pragma once

#include "model/UpgradeType.h"

class WorldInfo;

class HeroInfo
{
public:
    // Health, shield and damage stay 0 until Init.
    explicit HeroInfo(WorldInfo* world);

    // Takes the numbers from the upgrade lines and fills health and shield; run by the hero view.
    void Init();
    void FreshPower();
    void FreshHp();
    void FreshShield();
    // The reborn timer of a dead hero, then the refill timer of an empty shield.
    void Update(float mul);
    // The shield absorbs first, the rest goes to health.
    void OnHit(float damage);
    void OnUpgrade(UpgradeType upgradeType);

    float GetHPProgress() const;
    float GetRebornProgress() const;
    // An empty bar when the hero has no shield at all.
    float GetShiledProgress() const;
    float GetShiledCDTime() const;

    WorldInfo* worldInfo = nullptr;
    float hp = 0.0f;
    float maxHp = 0.0f;
    float startHp = 10.0f;
    bool isOnReborn = false;
    float rebornTime = 3.0f;
    float curRebornTime = 0.0f;
    float startDamage = 1.0f;
    float shiled = 0.0f;
    float maxShield = 0.0f;
    float startShield = 1.0f;
    float damage = 0.0f;
    float recoveryTime = 5.0f;
    float curReTime = 0.0f;
};
