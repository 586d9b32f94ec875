/*
 * Takes a snapshot of the economy by reading the managers through const references and storing
 * their values under fixed keys. The helpers each turn one floor, the hero or the timers into an
 * object, and Write places these beside the balances and upgrade lines. Where there is no upgrade
 * info or current world, the affected keys are still written, with empty, zero or null values.
 */
#include "model/ModelDump.h"

#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/FloorInfo.h"
#include "model/HeroInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include <string>

namespace
{
// The payments and capacity are the cached fields, not recomputed, so the dump shows what the last
// Fresh left behind.
nlohmann::json FloorJson(const FloorInfo& floor)
{
    return {
        {"id", floor.FloorID},
        {"level", floor.Level()},
        {"unlock", floor.Unlock()},
        {"index", floor.index()},
        {"gain", floor.gain},
        {"gem", floor.gem},
        {"productTime", floor.productTime()},
        {"curTime", floor.curTime()},
        {"revenueMul", floor.revenueMul},
        {"maxEnemyNum", floor.maxEnemyNum},
        {"isOnMerge", floor.isOnMerge},
    };
}

// The key "shield" carries the field spelled shiled. Each timer is paired with its length, so
// progress can be worked out: 1.5 of 3 seconds is half.
nlohmann::json HeroJson(const HeroInfo& hero)
{
    return {
        {"hp", hero.hp},
        {"maxHp", hero.maxHp},
        {"shield", hero.shiled},
        {"maxShield", hero.maxShield},
        {"damage", hero.damage},
        {"isOnReborn", hero.isOnReborn},
        {"curRebornTime", hero.curRebornTime},
        {"rebornTime", hero.rebornTime},
        {"curReTime", hero.curReTime},
        {"recoveryTime", hero.recoveryTime},
    };
}
// The two multipliers come from the getters and the rest is the state behind them, so they can be
// compared: a speedMul of 4 goes with both boost and clickAcc.
nlohmann::json TimersJson(const ADTimeMgr& timers)
{
    return {
        {"speedMul", timers.GetBoost()},
        {"profitMul", timers.GetProfit()},
        {"boost", timers.Boost},
        {"boostTime", timers.BoostTime},
        {"doubleIncome", timers.DoubleIncome},
        {"incomeTime", timers.incomeTime},
        {"clickAcc", timers.ClickAcc()},
        {"curClickAccTime", timers.curClickAccTime},
        {"isShowFly", timers.IsShowFly()},
        {"curShowFlyTime", timers.curShowFlyTime},
        {"curADUnlockTime", timers.curADUnlockTime},
        {"isUseSkill", timers.IsUseSkill},
        {"isSkillReady", timers.IsSkillReady},
        {"curSkillTime", timers.curSkillTime},
        {"curGoldTime", timers.curGoldTime},
        {"hasShowGold", timers.hasShowGold},
    };
}
} // namespace

void ModelDump::Write(nlohmann::json& dump)
{
    const CurrencyMgr& currency = CurrencyMgr::Instance();
    const WorldMgr& worlds = WorldMgr::Instance();
    const UpgradeMgr& upgrades = UpgradeMgr::Instance();

    // Writing by key replaces an equal key and keeps the others. The dump must be an object or
    // null, since nlohmann::json throws on a string key for other types.
    dump["gold"] = currency.Gold();
    dump["gem"] = currency.Gem();
    dump["earnCoin"] = worlds.EarnCoin();
    dump["earnGem"] = worlds.EarnGem();
    dump["currentWorldID"] = worlds.currentWorldID();
    dump["worldLevel"] = upgrades.WorldLevel();
    dump["mulIncome"] = upgrades.mulIncome;
    dump["canUpgradeWorld"] = upgrades.CanUpgradeWorld();
    dump["isOnMerge"] = worlds.isOnMerge;
    dump["isOnHeroUpgrade"] = worlds.isOnHeroUpgrade;
    dump["isShowLandUI"] = worlds.isShowLandUI;

    // Created as an object so that it is written as {} and not null when there is no upgrade info.
    nlohmann::json lines = nlohmann::json::object();
    if (const UpgradeInfo* info = upgrades.curInfo)
    {
        for (UpgradeType type : UpgradeInfo::LineOrder)
        {
            // The pointer is used directly, so each type in LineOrder must have an item.
            const UpgradeItemInfo* item = info->GetUpgradeItem(type);
            // nlohmann::json sorts object keys by default, so the lines come out by name and not
            // in LineOrder.
            lines[std::string(UpgradeTypeName(type))] = {{"level", item->Level()}, {"cost", item->cost}};
        }
    }
    dump["upgrades"] = lines;

    nlohmann::json floors = nlohmann::json::array();
    // Both rates start at zero so that a reader finds the same two keys without a current world.
    nlohmann::json income = {{"gold", 0.0}, {"gem", 0.0}};
    // Stays null unless the current world has a hero.
    nlohmann::json hero = nullptr;
    if (const WorldInfo* world = worlds.GetCurrentWorldInfo())
    {
        for (const auto& floor : world->floorList)
        {
            floors.push_back(FloorJson(*floor));
        }
        // The totals come from the world itself and are not summed from the floors listed above.
        income = {{"gold", world->FloorsPerSecondIncome()}, {"gem", world->FloorsPerGemIncome()}};
        if (world->heroInfo)
        {
            hero = HeroJson(*world->heroInfo);
        }
    }
    dump["floors"] = floors;
    dump["income"] = income;
    dump["hero"] = hero;
    dump["timers"] = TimersJson(ADTimeMgr::Instance());
}
