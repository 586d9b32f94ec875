// UpgradeInfo: the seven upgrade lines of one world.
#pragma once

#include "model/UpgradeItemInfo.h"
#include "model/UpgradeType.h"

#include <map>
#include <memory>

class UpgradeInfo
{
public:
    // The lines in their creation order.
    static constexpr UpgradeType LineOrder[] = {
        UpgradeType::Machine, UpgradeType::Income,  UpgradeType::Merge, UpgradeType::Land,
        UpgradeType::Power,   UpgradeType::Defence, UpgradeType::Health};

    explicit UpgradeInfo(int worldID);
    UpgradeInfo(const UpgradeInfo&) = delete;
    UpgradeInfo& operator=(const UpgradeInfo&) = delete;

    void OnUpgrade(UpgradeType upgradeType);
    // The line, or nullptr for a kind without one (None, World).
    UpgradeItemInfo* GetUpgradeItem(UpgradeType upgradeType) const;
    UpgradeItemInfo* GetData(UpgradeType type) const { return GetUpgradeItem(type); }
    float GetProfit(UpgradeType type) const;
    int GetLevel(UpgradeType upgradeType) const;
    int GetCurMachineLevel() const { return GetLevel(UpgradeType::Machine); }
    int GetLandLevel() const { return GetLevel(UpgradeType::Land); }
    // The hero's damage (Power), shield (Defence) and health (Health) at the current levels.
    int GetValue(UpgradeType upgradeType) const;
    bool HeroUpgradeCheck() const;
    // The first-time guide: a hero line still at level 0 that the gold balance can pay.
    bool HeroGuideCheck() const;
    void WorldUpgrade();

    int WorldID = 0;
    std::map<UpgradeType, std::unique_ptr<UpgradeItemInfo>> itemDic;
};
