/*
 * Carries one upgrade line from its saved level to its price and through the purchase. The level
 * drives everything: GetCost derives the price from it and cost keeps that price until the level
 * changes again. A purchase checks the balance against cost, raises the level, lets Pay move to
 * the next price and charge the old one, then tells the rest of the game what changed. Board lines
 * are paid in gems and hero lines in gold.
 */
#include "model/UpgradeItemInfo.h"

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "data/LocalSave.h"
#include "model/CurrencyMgr.h"
#include "model/Ports.h"
#include "model/UpgradeInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include <cmath>

#include <fmt/format.h>

UpgradeItemInfo::UpgradeItemInfo(UpgradeType type, UpgradeInfo* owner) : upgradeInfo(owner), upgradeType(type)
{
    // The owner and the kind must be set by now, since the save key is made from both. The price
    // comes second because it depends on the loaded level.
    m_Level = LocalSave::GetIntInRange(GetSaveKey(LEVEL), 0, 0, MaxLevel);
    cost = GetCost();
    WorldMgr::Instance().FreshProfit();
}

std::string UpgradeItemInfo::GetSaveKey(std::string_view tag) const
{
    return fmt::format("World_{0}_{1}_{2}", upgradeInfo->WorldID, UpgradeTypeName(upgradeType), tag);
}

void UpgradeItemInfo::SetLevel(int value)
{
    m_Level = value;
    LocalSave::SetInt(GetSaveKey(LEVEL), value);
}

double UpgradeItemInfo::GetCost() const
{
    const int L = m_Level;
    double price = 0.0;
    switch (upgradeType)
    {
    case UpgradeType::Machine:
    case UpgradeType::Land:
        price = L == 0 ? 0.0 : UpgradeMgr::GetMergeCost(UpgradeType::Machine, L);
        break;
    case UpgradeType::Merge:
        price = L == 0 ? 0.0 : UpgradeMgr::GetMergeCost(UpgradeType::Merge, L);
        break;
    case UpgradeType::Income:
        price = L == 0 ? 100.0 : UpgradeMgr::GetMergeCost(UpgradeType::Merge, L) + 100.0;
        break;
    case UpgradeType::Power:
    case UpgradeType::Defence:
    case UpgradeType::Health:
        // The argument grows faster from every fifth level on. L = 4 asks for the sum up to 20,
        // which is 180; L = 5 asks for 5 * 5 * 2 = 50, which is 1050. At MaxLevel the product is
        // 100,050,000, still within int.
        price = L == 0 ? 1.0 : UpgradeMgr::GetMergeCost(UpgradeType::Machine, 5 * L * (L / 5 + 1));
        break;
    default:
        return 0.0;
    }
    // Each further world costs three times the one before; the power is taken in single precision.
    const float worldMul = std::pow(3.0f, static_cast<float>(upgradeInfo->WorldID - 1));
    return price * static_cast<double>(worldMul);
}

CurrencyType UpgradeItemInfo::Currency() const
{
    switch (upgradeType)
    {
    case UpgradeType::Power:
    case UpgradeType::Defence:
    case UpgradeType::Health:
        return CurrencyType::Cash;
    default:
        return CurrencyType::Gem;
    }
}

// Call it after SetLevel: FreshCost prices from the current level, while the amount charged is the
// one held in cost before the call. A free step still moves the price on.
void UpgradeItemInfo::Pay(bool isFree)
{
    // The next price is set before the balance changes, so that whoever hears of the new balance
    // (the hero badge, the rows) compares it with the price now asked.
    const double price = cost;
    FreshCost();
    if (isFree)
    {
        return;
    }
    CurrencyMgr& currency = CurrencyMgr::Instance();
    if (Currency() == CurrencyType::Cash)
    {
        currency.SetGold(currency.Gold() - price);
    }
    else
    {
        currency.SetGem(currency.Gem() - price);
    }
}

bool UpgradeItemInfo::OnUpgrade(bool isFree)
{
    const std::string what = fmt::format("the {} line of world {}", UpgradeTypeName(upgradeType),
                                         upgradeInfo ? upgradeInfo->WorldID : 0);
    if (!isFree && !CurrencyMgr::Instance().CanPay(Currency(), cost, what))
    {
        return false;
    }
    // Opened after the balance check, so a refused purchase never starts one. It lasts until the
    // method returns and so spans the new level and the payment.
    const LocalSave::Action action;
    switch (upgradeType)
    {
    case UpgradeType::Machine:
        Send::SendMsg(SendType::FloorUnlock);
        SetLevel(m_Level + 1);
        Pay(isFree);
        // The level is already raised here, so the first floor (0 to 1) brings no advertisement
        // and the second one does.
        if (m_Level >= 2)
        {
            ToolMgr::Instance().DelayCallBack([] { Ports::Instance().ShowInterstitial(); },
                                              InterstitialDelay);
        }
        break;
    case UpgradeType::Merge:
        SetLevel(m_Level + 1);
        Pay(isFree);
        WorldMgr::Instance().Merge();
        Send::SendMsg(SendType::FreshMergeBtn);
        break;
    case UpgradeType::Income:
        SetLevel(m_Level + 1);
        Pay(isFree);
        // Comes after SetLevel, because payments are worked out from the Income level.
        WorldMgr::Instance().FreshProfit();
        break;
    case UpgradeType::Land:
        // The level runs 0, 2, 4, 6, 8, 10 and then 20, 30, so it can step over a target that lies
        // in between.
        SetLevel(m_Level + (m_Level <= 9 ? 2 : 10));
        Pay(isFree);
        break;
    case UpgradeType::Power:
    case UpgradeType::Defence:
    case UpgradeType::Health:
        SetLevel(m_Level + 1);
        Pay(isFree);
        Send::SendMsg(SendType::HeroUpgrade, {upgradeType});
        break;
    default:
        return false;
    }
    return true;
}

bool UpgradeItemInfo::CanUpgrade() const
{
    const int kind = static_cast<int>(upgradeType);
    // Kinds 1 to 7 have a line; None and World fall outside and can never be bought.
    if (kind < 1 || kind > 7 || IsMax())
    {
        return false;
    }
    const CurrencyMgr& currency = CurrencyMgr::Instance();
    const double balance = Currency() == CurrencyType::Cash ? currency.Gold() : currency.Gem();
    return cost <= balance;
}

bool UpgradeItemInfo::IsMax() const
{
    return upgradeType == UpgradeType::Land &&
           Ports::Instance().LandUnlockNum() == UpgradeMgr::Instance().GetMaxNum();
}

float UpgradeItemInfo::GetProfit() const
{
    return upgradeType == UpgradeType::Income ? static_cast<float>(m_Level) : 0.0f;
}

// The base comes from the type argument but the level from this line, so pass the line's own kind.
// The bases 1, 0 and 10 are repeated in UpgradeInfo::GetValue; changing one place alone makes the
// two answers differ.
int UpgradeItemInfo::GetValue(UpgradeType type, bool isNext) const
{
    const int next = isNext ? 1 : 0;
    switch (type)
    {
    case UpgradeType::Power:
        return startATK + m_Level + next;
    case UpgradeType::Defence:
        return startDefence + m_Level + next;
    case UpgradeType::Health:
        return startHP + m_Level + next;
    default:
        return 0;
    }
}

void UpgradeItemInfo::WorldUpgrade()
{
    SetLevel(0);
    cost = GetCost();
}
