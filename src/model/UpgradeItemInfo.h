// UpgradeItemInfo: one upgrade line of a world: its saved level, the price of its next step, the purchase.
#pragma once

#include "model/CurrencyType.h"
#include "model/UpgradeType.h"

#include <string>
#include <string_view>

class UpgradeInfo;

class UpgradeItemInfo
{
public:
    static constexpr std::string_view LEVEL = "Level";
    // Seconds between a floor purchase and the interstitial advertisement that may follow it.
    static constexpr float InterstitialDelay = 0.8f;
    // Far beyond what play reaches; keeps the price formulas on a saved level within int.
    static constexpr int MaxLevel = 10000;

    // Loads the saved level and prices the next step.
    UpgradeItemInfo(UpgradeType type, UpgradeInfo* owner);

    int Level() const { return m_Level; }
    void SetLevel(int value);
    // Price of the next level, in the line's currency (gems for the board, gold for the hero).
    double GetCost() const;
    void FreshCost() { cost = GetCost(); }
    // Buys one step; isFree when an advertisement was watched instead of paying. A paid step the
    // balance cannot cover is refused (a warning, no change, no message): false.
    bool OnUpgrade(bool isFree);
    bool CanUpgrade() const;
    // Only Land ends: when every land tile of the world level is unlocked on the board.
    bool IsMax() const;
    float GetProfit() const;
    int GetValue(UpgradeType type, bool isNext) const;
    void WorldUpgrade();
    CurrencyType Currency() const;

    // "World_{WorldID}_{kind}_{tag}", the kind by its name.
    std::string GetSaveKey(std::string_view tag) const;

    UpgradeInfo* upgradeInfo = nullptr;
    int WorldID = 0;
    UpgradeType upgradeType = UpgradeType::None;
    double cost = 0.0;
    int startHP = 10;
    int startATK = 1;
    int startDefence = 0;

private:
    // Prices the next step, then takes the old price from the balance unless isFree.
    void Pay(bool isFree);

    int m_Level = 0;
};
