/*
 * Plays one simulated player from the start of a game to its end and returns the log. Each frame
 * advances the board by a fixed step; at regular intervals the player looks at the game and acts:
 * skill, level-up, flying reward, then purchases. Offers are rebuilt from the model singletons on
 * every look, the policy picks one, and Buy carries it out and logs it. The model must already be
 * booted; Run builds the board around the play and takes it down afterwards.
 */
#include "EconomyRun.h"

#include "ModelBoot.h"

#include "bridge/AdManager.h"
#include "core/Send.h"
#include "data/LocalSave.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "model/ADTimeMgr.h"
#include "model/ADType.h"
#include "model/CurrencyMgr.h"
#include "model/FloorInfo.h"
#include "model/HeroInfo.h"
#include "model/UpgradeInfo.h"
#include "model/UpgradeItemInfo.h"
#include "model/UpgradeMgr.h"
#include "model/UpgradeType.h"
#include "model/WorldInfo.h"
#include "model/WorldMgr.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"
#include "ui/framework/GameStateMgr.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/LoadingWindow/LoadingWindow.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace
{
using Spend = EconomyPolicy::Spend;

// Seconds of income a free-cash advertisement pays, as its window computes it.
constexpr double freeCashSeconds = 100.0;

// The order counts: Guide takes the first affordable entry, Cheapest gives a price tie to the
// earlier one, and RowAds walks the lines in this order.
constexpr UpgradeType gemLines[] = {UpgradeType::Land, UpgradeType::Machine, UpgradeType::Merge,
                                    UpgradeType::Income};
// Among hero lines of equal level, HeroFirst keeps this order.
constexpr UpgradeType heroLines[] = {UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health};

// One possible purchase: a line step or the next world.
struct Offer
{
    UpgradeType line = UpgradeType::None;
    // Set only when the line is World; upgrade lines leave it at 0.
    int worldID = 0;
    // In gems for the gemLines and in gold for the heroLines and worlds, so costs are compared
    // only within one list.
    double cost = 0.0;
    bool affordable = false;
};

// Holds what the model does not track for the log: worlds bought, lines that may offer an
// advertisement, falls, and the earnings at the last sample.
class Player
{
public:
    explicit Player(const EconomyRun::Setup& s) : setup(s) {}

    EconomyRun::Result Play();

private:
    void Frame();
    void Decide();
    bool LevelUp();
    bool DetourForLevelUp();
    void ChangeWorld(int worldID);
    void FlyingReward();
    bool BuyOne();
    bool RowAds();
    std::vector<Offer> GemOffers() const;
    std::vector<Offer> GoldOffers() const;
    bool Available(UpgradeType type) const;
    bool Buy(const Offer& offer, bool free);
    bool BuyLand(UpgradeItemInfo& item, bool free);
    void Log(const std::string& kind, const std::string& what, double cost = 0.0, bool free = false);
    bool Finished() const;

    // A reference, so the Setup has to outlive the Player.
    const EconomyRun::Setup& setup;
    EconomyRun::Result result;
    float now = 0.0f;
    // World 1 belongs to the player from the start and is never offered for sale.
    std::set<int> worlds{1};
    std::map<UpgradeType, bool> clicked; // a paid step was bought: the line offers a free one by ad
    int deaths = 0;
    bool wasDead = false;
    // The model's earnings counters as they stood at the last sample; Log subtracts them.
    double earnAtSample = 0.0;
    double gemAtSample = 0.0;
};

EconomyRun::Result Player::Play()
{
    const auto wallStart = std::chrono::steady_clock::now();
    Log("start", "");
    // Intervals become whole frames, rounded to the nearest: 1 s at a step of 1/30 s is 30 frames,
    // and 60 s is 1800. The minimum of 1 keeps the modulo below from dividing by zero when the
    // interval is shorter than half a step.
    const int framesPerDecision = std::max(1, static_cast<int>(setup.decideEvery / setup.step + 0.5f));
    const int framesPerSample = std::max(1, static_cast<int>(setup.sampleEvery / setup.step + 0.5f));
    for (int64_t frame = 1; now < setup.maxSeconds && !Finished(); ++frame)
    {
        FrameLoop::RunFrame(setup.step);
        // Time is the frame number times the step, not a running sum, so rounding errors do not
        // pile up over hours of small steps.
        now = static_cast<float>(static_cast<double>(frame) * setup.step);
        Frame();
        if (frame % framesPerDecision == 0)
        {
            Decide();
        }
        if (frame % framesPerSample == 0)
        {
            Log("sample", "");
            // Cleared only after the sample row is written, because Log reads the counter.
            deaths = 0;
        }
    }
    Log("end", Finished() ? "done" : "time limit");
    result.gameSeconds = now;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return std::move(result);
}

bool Player::Finished() const
{
    // The sizes can be compared because worlds starts with world 1 and grows only by ids taken
    // from this table.
    return UpgradeMgr::Instance().IsMax() && worlds.size() == RefWorld::cacheMap.size();
}

// Counts a fall when the hero goes from standing to reborn, so a rebirth lasting 90 frames adds 1
// and not 90.
void Player::Frame()
{
    const WorldInfo* world = WorldMgr::Instance().GetCurrentWorldInfo();
    const bool dead = world && world->heroInfo && world->heroInfo->isOnReborn;
    deaths += dead && !wasDead ? 1 : 0;
    wasDead = dead;
}

void Player::Decide()
{
    // While a merge runs or no world view exists nothing is decided; the next look tries again.
    if (WorldMgr::Instance().isOnMerge || !WorldViewMgr::Instance().CurrentView())
    {
        return;
    }
    ADTimeMgr& timers = ADTimeMgr::Instance();
    if (timers.CanUseSkillCheck())
    {
        timers.UseSkill();
    }
    // Either one changes the balances or the world, so this look ends here and purchases wait for
    // the next one.
    if (LevelUp() || DetourForLevelUp())
    {
        return;
    }
    FlyingReward();
    // Buys until nothing more can be had. Row advertisements are asked only when money buys
    // nothing, a started merge ends the loop, and the cap of 64 bounds a single look.
    for (int i = 0; i < 64 && !WorldMgr::Instance().isOnMerge; ++i)
    {
        if (!BuyOne() && !RowAds())
        {
            break;
        }
    }
}

bool Player::LevelUp()
{
    UpgradeMgr& upgrades = UpgradeMgr::Instance();
    if (upgrades.IsMax() || !upgrades.CanUpgradeWorld())
    {
        return false;
    }
    // The level-up window's confirm: the level-up, then both balances to 0.
    upgrades.WorldUpgrade();
    // Both balances are cleared before Log, so the levelup row shows them at 0.
    CurrencyMgr::Instance().SetGold(0.0);
    CurrencyMgr::Instance().SetGem(0.0);
    // The marks stand for steps paid before the level-up; kept, they would let RowAds take free
    // steps on lines that start over.
    clicked.clear();
    Log("levelup", fmt::format("Level_{}", upgrades.WorldLevel()));
    // The player stays: every world's lines went back to 0, so a first floor is free again.
    return true;
}

bool Player::DetourForLevelUp()
{
    // Worlds of one world level share their tiles: in a world bought after the tiles were unlocked,
    // the land line cannot grow and the level-up waits for it. A player then goes back to a world
    // whose land line is far enough, once the earnings are there.
    UpgradeMgr& upgrades = UpgradeMgr::Instance();
    const RefWorldLevel* row = upgrades.GetRefWorld(true);
    UpgradeItemInfo* land = upgrades.GetUpgradeItem(UpgradeType::Land);
    const int target = upgrades.GetMaxNum();
    const WorldMgr& world = WorldMgr::Instance();
    // A detour needs all of this: a level-up still ahead, a land line here that is short of the
    // target yet cannot grow, and both earnings at the required sums. If the land can still grow,
    // staying and buying is enough.
    if (upgrades.IsMax() || !row || !land || land->Level() >= target || !land->IsMax() ||
        world.EarnCoin() < row->SpendCoin || world.EarnGem() < row->SpendGem)
    {
        return false;
    }
    // The set is sorted, so the lowest world id that qualifies wins. With a target of 9, worlds 1
    // and 2 at land levels 9 and 12 and the player in world 3, the choice is world 1. LevelUp gets
    // its chance at the next look.
    for (int id : worlds)
    {
        const UpgradeInfo* info = upgrades.GetUpgradeInfo(id);
        if (id != world.currentWorldID() && info && info->GetLandLevel() >= target)
        {
            ChangeWorld(id);
            return true;
        }
    }
    return false;
}

void Player::ChangeWorld(int worldID)
{
    // The world window's select button.
    WorldMgr::Instance().ChangeWorld(worldID);
    // The change shows the loading curtain, which waits for a started game; the simulated player
    // has no windows, so the curtain goes at once and the game is back in its main state.
    WindowMgr::Instance().CloseWindow<LoadingWindow>();
    GameStateMgr::Instance().curState = GameState::Main;
    // The marks belong to the lines of the world just left. Log comes after the change, so the
    // switch row carries the new world's state.
    clicked.clear();
    Log("switch", fmt::format("World_{}", worldID));
}

void Player::FlyingReward()
{
    ADTimeMgr& timers = ADTimeMgr::Instance();
    if (!timers.IsShowFly())
    {
        return;
    }
    if (setup.policy.watchesFlyingReward)
    {
        // The reward picks among what is not running, as the flying reward does.
        std::vector<ADType> candidates{ADType::FreeCash};
        if (!timers.Boost)
        {
            candidates.push_back(ADType::Boost);
        }
        if (!timers.DoubleIncome)
        {
            candidates.push_back(ADType::DoubleProfit);
        }
        const ADType pick =
            candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
        if (pick == ADType::FreeCash)
        {
            // An income of 25 per second pays 2500 gold at once.
            const double cash = WorldMgr::Instance().FactorysPerSecondIncome() * freeCashSeconds;
            CurrencyMgr::Instance().AddCash(cash);
            Log("ad", "FreeCash", cash, true);
        }
        else
        {
            Send::SendMsg(SendType::OnStartADTime, {pick});
            Log("ad", pick == ADType::Boost ? "Boost" : "DoubleProfit", 0.0, true);
        }
    }
    // Taken or flown past, the reward goes and the next one is counted from now.
    Send::SendMsg(SendType::HideFlyReward);
}

// Tells whether a gem line can take a step now, price aside. Income has no limit here and falls to
// the default.
bool Player::Available(UpgradeType type) const
{
    const WorldMgr& world = WorldMgr::Instance();
    switch (type)
    {
    case UpgradeType::Machine:
        return !world.FloorUnlockFinish();
    case UpgradeType::Merge:
        return WorldMgr::Instance().CanMerge();
    case UpgradeType::Land:
        return !UpgradeMgr::Instance().GetUpgradeItem(type)->IsMax();
    default:
        return true;
    }
}

// Offers out of reach stay in the list, flagged: BuyOne drops them, but RowAds looks for exactly
// those.
std::vector<Offer> Player::GemOffers() const
{
    std::vector<Offer> offers;
    const double gem = CurrencyMgr::Instance().Gem();
    for (UpgradeType type : gemLines)
    {
        if (Available(type))
        {
            const double cost = UpgradeMgr::Instance().GetUpgradeItem(type)->cost;
            offers.push_back({type, 0, cost, gem >= cost});
        }
    }
    return offers;
}

std::vector<Offer> Player::GoldOffers() const
{
    std::vector<Offer> offers;
    const double gold = CurrencyMgr::Instance().Gold();
    for (UpgradeType type : heroLines)
    {
        const double cost = UpgradeMgr::Instance().GetUpgradeItem(type)->cost;
        offers.push_back({type, 0, cost, gold >= cost});
    }
    // The next world of the table not yet bought.
    for (const auto& [id, row] : RefWorld::cacheMap)
    {
        // At most one world is offered, the first unowned one in the table's order, so worlds
        // cannot be skipped.
        if (!worlds.count(id))
        {
            offers.push_back({UpgradeType::World, id, row->Price, gold >= row->Price});
            break;
        }
    }
    return offers;
}

// Makes at most one purchase per call, gems before gold, and returns false when neither went
// through. Decide calls it again, so each choice sees fresh prices and balances.
bool Player::BuyOne()
{
    const Spend spend = setup.policy.spend;
    const auto pick = [&](std::vector<Offer> offers, bool heroFirst) -> std::optional<Offer>
    {
        std::erase_if(offers, [](const Offer& o) { return !o.affordable; });
        if (offers.empty())
        {
            return std::nullopt;
        }
        if (heroFirst)
        {
            // The weakest hero line first; a world only when the gold would cover it twice over.
            const double gold = CurrencyMgr::Instance().Gold();
            // With 1500 gold a world costing 1000 is dropped, since 1500 is below 2000; at exactly
            // 2000 it stays.
            std::erase_if(offers, [gold](const Offer& o)
                          { return o.line == UpgradeType::World && gold < 2.0 * o.cost; });
            // A world ranks as level 1048576, behind the hero lines, so it is bought only when no
            // hero step is affordable. The sort is stable: Power 4, Defence 2, Health 2 gives
            // Defence.
            std::stable_sort(offers.begin(), offers.end(),
                             [](const Offer& a, const Offer& b)
                             {
                                 const auto level = [](const Offer& o) {
                                     return o.line == UpgradeType::World
                                                ? 1 << 20
                                                : UpgradeMgr::Instance().GetLevel(o.line);
                                 };
                                 return level(a) < level(b);
                             });
            // Checked again because the world may have been the only affordable offer and was just
            // removed.
            return offers.empty() ? std::nullopt : std::optional<Offer>(offers.front());
        }
        if (spend == Spend::Guide)
        {
            return offers.front(); // the lists are in the finger's order
        }
        // Also picks the gem purchase under HeroFirst, which ranks only gold offers. Of equal
        // costs the earlier offer wins.
        return *std::min_element(offers.begin(), offers.end(),
                                 [](const Offer& a, const Offer& b) { return a.cost < b.cost; });
    };
    if (std::optional<Offer> gem = pick(GemOffers(), false); gem && Buy(*gem, false))
    {
        return true;
    }
    if (std::optional<Offer> gold = pick(GoldOffers(), spend == Spend::HeroFirst); gold && Buy(*gold, false))
    {
        return true;
    }
    return false;
}

bool Player::RowAds()
{
    if (!setup.policy.watchesRowAds)
    {
        return false;
    }
    // A line bought with money before and now out of reach offers one step for an advertisement.
    std::vector<Offer> offers = GemOffers();
    for (const Offer& o : GoldOffers())
    {
        // Worlds must stay out: Buy charges a world's full price even when free is set.
        if (o.line != UpgradeType::World)
        {
            offers.push_back(o);
        }
    }
    for (const Offer& offer : offers)
    {
        // A free step leaves the mark false, so a line needs another paid step before its next
        // advertisement. Buy stands last because it changes the model.
        if (!offer.affordable && clicked[offer.line] && Buy(offer, true))
        {
            clicked[offer.line] = false;
            return true;
        }
    }
    return false;
}

// Carries out one offer and returns true only if it took effect. Worlds are paid and entered here;
// lines go through their upgrade item, and the level before and after decides.
bool Player::Buy(const Offer& offer, bool free)
{
    if (offer.line == UpgradeType::World)
    {
        // The world window's buy button.
        const RefWorld* row = RefWorld::GetRef(offer.worldID);
        LocalSave::SetBool(fmt::format("World_{0}_{1}", offer.worldID, "Unlock"), true);
        CurrencyMgr::Instance().AddCash(-row->Price);
        worlds.insert(offer.worldID);
        // Logged after paying but before the move, so this row still names the old world;
        // ChangeWorld adds the switch row for the new one.
        Log("world", fmt::format("World_{}", offer.worldID), row->Price);
        ChangeWorld(offer.worldID);
        return true;
    }
    UpgradeItemInfo* item = UpgradeMgr::Instance().GetUpgradeItem(offer.line);
    // Read before the upgrade, since the log needs the price of this step and not of the next.
    const double cost = item->cost;
    const int before = item->Level();
    if (offer.line == UpgradeType::Land)
    {
        if (!BuyLand(*item, free))
        {
            return false;
        }
    }
    else
    {
        if (offer.line == UpgradeType::Merge)
        {
            // While this flag is up, Decide makes no further purchases.
            WorldMgr::Instance().isOnMerge = true;
        }
        item->OnUpgrade(free);
    }
    // An unchanged level means the step was refused: nothing is marked or logged, and the caller
    // may try something else.
    if (item->Level() == before)
    {
        return false;
    }
    // Only a step that cost something opens the advertisement: a paid step at 50 sets the mark, a
    // first step at cost 0 does not.
    clicked[offer.line] = !free && cost > 0.0;
    Log(free ? "ad" : "buy", std::string(UpgradeTypeName(offer.line)), cost, free);
    return true;
}

// Buys land the way a player does, by pressing a tile's button, with the upgrade handed over as
// the callback. True means a button was pressed; Buy still checks the level.
bool Player::BuyLand(UpgradeItemInfo& item, bool free)
{
    // The land line's tap shows the unlock buttons; the pick of a tile pays for it.
    WorldMgr& world = WorldMgr::Instance();
    WorldViewMgr& views = WorldViewMgr::Instance();
    world.isShowLandUI = true;
    views.ShowLandUI([&item, free] { return item.OnUpgrade(free); });
    bool picked = false;
    if (WorldView* view = views.CurrentView())
    {
        for (const auto& land : view->Lands())
        {
            // Takes the first locked tile whose unlock button is showing, and presses just one so
            // that one call buys one step.
            if (!land->IsUnlock() && land->unlock && land->unlock->gameObject()->activeSelf() &&
                land->btnUnlock)
            {
                land->btnUnlock->Press();
                picked = true;
                break;
            }
        }
    }
    // Reached with the flag still up when no tile was pressed or the press left the buttons open;
    // they must not stay on the board.
    if (world.isShowLandUI)
    {
        world.isShowLandUI = false;
        views.HideLandUI();
    }
    return picked;
}

void Player::Log(const std::string& kind, const std::string& what, double cost, bool free)
{
    EconomyRun::Event e;
    e.time = now;
    e.kind = kind;
    e.what = what;
    e.cost = cost;
    e.free = free;
    const CurrencyMgr& money = CurrencyMgr::Instance();
    WorldMgr& world = WorldMgr::Instance();
    UpgradeMgr& upgrades = UpgradeMgr::Instance();
    e.gold = money.Gold();
    e.gem = money.Gem();
    e.incomeGold = world.FactorysPerSecondIncome();
    e.incomeGem = world.FactorysPerGem();
    const double earned = world.EarnCoin();
    // Normally the growth since the last sample: 650 now and 500 then gives 150. A counter that
    // has dropped, say to 80, was restarted, so its whole value counts.
    e.earnedGold = earned >= earnAtSample ? earned - earnAtSample : earned;
    const double earnedGem = world.EarnGem();
    e.earnedGem = earnedGem >= gemAtSample ? earnedGem - gemAtSample : earnedGem;
    // Only samples move the base. Purchase rows in between therefore show running totals, which
    // must not be added up.
    if (kind == "sample")
    {
        earnAtSample = earned;
        gemAtSample = earnedGem;
    }
    e.worldLevel = upgrades.WorldLevel();
    e.world = world.currentWorldID();
    if (const WorldInfo* info = world.GetCurrentWorldInfo())
    {
        for (const auto& floor : info->floorList)
        {
            e.floors += floor->Unlock() ? 1 : 0;
            // Locked floors count as 0, so this is the highest level among the unlocked ones.
            e.topPortal = std::max(e.topPortal, floor->Unlock() ? floor->Level() : 0);
        }
    }
    e.heroDeaths = deaths;
    e.power = upgrades.GetLevel(UpgradeType::Power);
    e.defence = upgrades.GetLevel(UpgradeType::Defence);
    e.health = upgrades.GetLevel(UpgradeType::Health);
    result.events.push_back(std::move(e));
}
} // namespace

// Expects ModelBoot::BootModel to have run, and leaves the model up for the caller to shut.
EconomyRun::Result EconomyRun::Run(const Setup& setup)
{
    AdSettings ads;
    ads.provider = AdProviderKind::Off;
    ads.adsRemoved = true; // interstitials cost the player time, not money
    AdManager::Configure(ads);
    ModelBoot::BuildBoard();
    Player player(setup);
    Result result = player.Play();
    // Comes after Play, which reads the views of the board until its last frame.
    ModelBoot::TearDownBoard();
    return result;
}
