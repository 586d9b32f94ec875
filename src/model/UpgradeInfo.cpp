/*
 * Builds one UpgradeItemInfo for each kind in LineOrder and answers questions about a world's
 * upgrades by handing them to the matching line. The map is filled once, in the constructor, and
 * owns the lines, while each line points back to this object for its world number. Lookups by kind
 * tolerate a kind without a line; the hero checks and the reset rely on the constructor having
 * made theirs.
 */
#include "model/UpgradeInfo.h"

#include "model/CurrencyMgr.h"

UpgradeInfo::UpgradeInfo(int worldID) : WorldID(worldID)
{
    // WorldID is set before this loop runs, and it has to be: each line reads it in its own
    // constructor to form its save key and price.
    for (UpgradeType type : LineOrder)
    {
        itemDic[type] = std::make_unique<UpgradeItemInfo>(type, this);
    }
}

// Asks for a paid step and drops the result, so the caller is not told when the balance was too
// low.
void UpgradeInfo::OnUpgrade(UpgradeType upgradeType)
{
    if (UpgradeItemInfo* item = GetUpgradeItem(upgradeType))
    {
        item->OnUpgrade(false);
    }
}

UpgradeItemInfo* UpgradeInfo::GetUpgradeItem(UpgradeType upgradeType) const
{
    const auto found = itemDic.find(upgradeType);
    return found == itemDic.end() ? nullptr : found->second.get();
}

float UpgradeInfo::GetProfit(UpgradeType type) const
{
    const UpgradeItemInfo* item = GetUpgradeItem(type);
    return item && item->upgradeType == UpgradeType::Income ? static_cast<float>(item->Level()) : 0.0f;
}

int UpgradeInfo::GetLevel(UpgradeType upgradeType) const
{
    const UpgradeItemInfo* item = GetUpgradeItem(upgradeType);
    return item ? item->Level() : 0;
}

// At level 4 this gives 5 for Power, 4 for Defence and 14 for Health; other kinds give 0.
int UpgradeInfo::GetValue(UpgradeType upgradeType) const
{
    switch (upgradeType)
    {
    case UpgradeType::Power:
        return 1 + GetLevel(upgradeType);
    case UpgradeType::Defence:
        return 0 + GetLevel(upgradeType);
    case UpgradeType::Health:
        return 10 + GetLevel(upgradeType);
    default:
        return 0;
    }
}

bool UpgradeInfo::HeroUpgradeCheck() const
{
    for (UpgradeType type : {UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health})
    {
        if (GetUpgradeItem(type)->CanUpgrade())
        {
            return true;
        }
    }
    return false;
}

// Narrower than HeroUpgradeCheck: a line bought once no longer counts, however much gold there is.
// At level 0 the price in world 1 is 1 gold, in world 2 it is 3.
bool UpgradeInfo::HeroGuideCheck() const
{
    const double gold = CurrencyMgr::Instance().Gold();
    for (UpgradeType type : {UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health})
    {
        const UpgradeItemInfo* item = GetUpgradeItem(type);
        if (item->Level() == 0 && gold >= item->cost)
        {
            return true;
        }
    }
    return false;
}

void UpgradeInfo::WorldUpgrade()
{
    for (UpgradeType type : LineOrder)
    {
        itemDic[type]->WorldUpgrade();
    }
}
