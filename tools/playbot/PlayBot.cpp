/*
 * Drives the running game frame by frame: BeforeFrame judges the frame that just ran, records
 * progress, then picks at most one action. A tap spans two calls: TapButton presses and leaves a
 * point in releaseAt, and the next call lets go there before doing anything else. Check and
 * CheckSave hold the windows, the save and the dump against the model singletons, and the first
 * mismatch goes to Fail, which ends the run. Open windows are dealt with before the main screen,
 * and the first button that takes a tap wins. Waits, budget and milestones share one clock that
 * counts frame steps, not real time.
 */
#include "PlayBot.h"

#include "app/GameDump.h"
#include "core/TypeName.h"
#include "data/LocalSave.h"
#include "data/RefWorld.h"
#include "data/SaveNumber.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeItemInfo.h"
#include "model/UpgradeMgr.h"
#include "model/UpgradeType.h"
#include "model/WorldMgr.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"
#include "ui/framework/BaseWindow.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/ADWindow/ADWindow.h"
#include "ui/windows/FlyRewardProxy/FlyRewardProxy.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradePanel.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"
#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/MainWindow/UpgradeItem.h"
#include "ui/windows/MainWindow/UpgradePanel.h"
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"
#include "ui/windows/OfflineWindow/OfflineWindow.h"
#include "ui/windows/RateWindow/RateWindow.h"
#include "ui/windows/SettingWindow/SettingWindow.h"
#include "ui/windows/SponsorBreakWindow/SponsorBreakWindow.h"
#include "ui/windows/WorldUpgradeWindow/WorldUpgradeWindow.h"
#include "ui/windows/WorldWindow/WorldPanel.h"
#include "ui/windows/WorldWindow/WorldWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceSpace.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

namespace
{
// Seconds of game time between two decisions: taps land after the press animations settle.
constexpr double thinkTime = 0.25;
// Seconds a window takes to open or close; a player taps once it stands still.
constexpr double windowSettle = 0.6;
// Game seconds allowed, back in an older world after a level-up, for its first portal and kill.
constexpr double returnPatience = 180.0;

// Order is priority here: ActOnMain taps the first line that can be paid, so Merge wins over
// Income when both can. Check compares these prices with gems.
constexpr UpgradeType boardLines[] = {UpgradeType::Merge, UpgradeType::Machine, UpgradeType::Land,
                                      UpgradeType::Income};
// Priced in gold, unlike the board lines. HeroUpgradeWindow rows are tried in this order, and one
// affordable line is enough for Check to expect the badge.
constexpr UpgradeType heroLines[] = {UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health};

// Null counts as hidden, so callers can pass an optional object straight in. A hidden parent hides
// the object too.
bool Shown(const GameObject* go)
{
    return go && go->activeInHierarchy();
}

// Stricter than being visible: a greyed or disabled button fails as well. Check relies on this to
// tell which purchases the interface would let through.
bool Tappable(const Button* button)
{
    return button && Shown(button->gameObject()) && button->enabled() && button->IsInteractable();
}

// What a tap at the screen point lands on first, as the pointer's does; nullptr when nothing.
GameObject* FrontMostHit(const glm::vec2& at)
{
    const EventSystem* events = EventSystem::current();
    if (!events)
    {
        return nullptr;
    }
    std::vector<RaycastResult> hits;
    events->RaycastAll(at, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Climbs the parents from `node`, which counts itself. A null `node` gives false, so a tap that
// hits nothing never matches a target.
bool IsOrIsUnder(const GameObject* node, const GameObject* target)
{
    for (; node; node = node->ParentObject())
    {
        if (node == target)
        {
            return true;
        }
    }
    return false;
}

// The borders count as inside: on a 450 by 800 screen the point (450, 800) passes and (451, 800)
// does not.
bool OnScreen(const glm::vec2& p)
{
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(Screen::width()) &&
           p.y <= static_cast<float>(Screen::height());
}

// The first shown object named `name` below `root`, depth first.
GameObject* FindShown(GameObject* root, const std::string& name)
{
    // A hidden object ends the search of its whole branch, so a match is visible on screen terms,
    // not merely present in the tree.
    if (!Shown(root))
    {
        return nullptr;
    }
    if (root->name == name)
    {
        return root;
    }
    for (size_t i = 0; i < root->ChildCount(); ++i)
    {
        if (GameObject* found = FindShown(root->ChildObject(i), name))
        {
            return found;
        }
    }
    return nullptr;
}

// Asks IsOpen before touching Instance, so a closed window comes back as nullptr and callers can
// test and bind it in one condition.
template <class T> T* OpenWindow()
{
    return WindowMgr::Instance().IsOpen(TypeName<T>()) ? T::Instance() : nullptr;
}

// Keeps six significant digits: 1234567 prints as 1.23457e+06. Two balances that CheckSave finds
// unequal can therefore look the same in its message.
std::string Money(double value)
{
    return fmt::format("{:.6g}", value);
}
} // namespace

// `frameStep` has to equal the time the game advances per frame; otherwise the clock drifts from
// game time and every wait and the budget are measured wrongly.
PlayBot::PlayBot(Goal g, float frameStep) : goal(g), step(frameStep) {}

bool PlayBot::BeforeFrame()
{
    // The second half of a tap. The frame between press and release gets no checks and no new
    // action; the save check is armed here because the purchase can only show after the release
    // has been played. A press in call 10 is released in call 11 and checked in call 12.
    if (releaseAt)
    {
        Input::InjectMousePosition(*releaseAt);
        Input::InjectMouseButton(0, false);
        releaseAt.reset();
        checkSaveNext = true;
        clock += step;
        return true;
    }
    // At the first call no frame has run yet, so there is nothing to judge.
    if (clock > 0.0)
    {
        Check();
    }
    if (state != Outcome::Playing)
    {
        return false;
    }
    // Runs after Check, so a frame that reaches the goal and breaks an invariant at once ends as
    // Broken.
    Milestones();
    if (state != Outcome::Playing)
    {
        return false;
    }
    // Tested after the milestones, so a goal met in the very last frame still counts as Reached.
    if (clock >= goal.budgetSeconds)
    {
        state = Outcome::OutOfTime;
        why = fmt::format("the budget of {:.0f} s ran out at world level {} after {} world changes",
                          goal.budgetSeconds, lastWorldLevel, worldChanges);
        return false;
    }
    // Any change in the list of open windows restarts the wait: one opening at 10.0 s holds the
    // bot back until 10.6 s, and another at 10.3 s moves that to 10.9 s.
    if (WindowMgr::Instance().openList != lastOpen)
    {
        lastOpen = WindowMgr::Instance().openList;
        settledAt = clock + windowSettle;
    }
    // Both waits must be over. If Act finds nothing to tap, nextAction stays in the past and the
    // bot tries again at the next frame.
    if (clock >= nextAction && clock >= settledAt)
    {
        Act();
    }
    clock += step;
    return true;
}

// Keeps the first failure: once the state has left Playing, later calls change neither the outcome
// nor the message.
void PlayBot::Fail(const std::string& text)
{
    if (state == Outcome::Playing)
    {
        state = Outcome::Broken;
        why = fmt::format("invariant broken at {:.2f} s: {}", clock, text);
    }
}

void PlayBot::Note(const std::string& name)
{
    reached.push_back({name, clock});
}

// Compares the model with what was last seen, notes the differences, then decides whether the goal
// is met. The last* fields must be updated in the same step as the note, or it would repeat each
// frame.
void PlayBot::Milestones()
{
    WorldMgr& worlds = WorldMgr::Instance();
    // The saw* flags make these three notes one-time events for the whole run, even though floors
    // and earnings are read again in later worlds.
    if (!sawPortal && worlds.GetFloorUnlockNum() > 0)
    {
        sawPortal = true;
        Note("first portal");
    }
    if (!sawKill && worlds.EarnCoin() > 0.0)
    {
        sawKill = true;
        Note("first kill");
    }
    if (!sawMerge && UpgradeMgr::Instance().GetLevel(UpgradeType::Merge) > 0)
    {
        sawMerge = true;
        Note("first merge");
    }
    const int level = UpgradeMgr::Instance().WorldLevel();
    // Compares with the highest level seen so far, starting from 1, so a rise by two levels in one
    // frame gives a single note.
    if (level > lastWorldLevel)
    {
        lastWorldLevel = level;
        Note(fmt::format("world level {}", level));
        // Plans a trip back, one at a time and not from world 1. After a level-up in world 2,
        // returnFrom is 2 while returnTo and headTo are 1, and ActOnMain then makes for world 1.
        if (returnsDone < goal.returns && returnTo == 0 && worlds.currentWorldID() > 1)
        {
            returnFrom = worlds.currentWorldID();
            returnTo = returnFrom - 1;
            headTo = returnTo;
        }
    }
    // Trips back count as world changes as well: going from world 2 to 1 and then to 2 again adds
    // two.
    if (worlds.currentWorldID() != lastWorld)
    {
        lastWorld = worlds.currentWorldID();
        ++worldChanges;
        Note(fmt::format("world {}", lastWorld));
        if (lastWorld == headTo)
        {
            headTo = 0;
        }
        // The patience starts on arrival, not at the level-up, so time spent getting there is not
        // held against the game.
        if (returnTo != 0 && lastWorld == returnTo)
        {
            returnedAt = clock;
            returnFloor = false;
        }
    }
    // Comes after the world change is recorded and before the goal test, so a trip finished in
    // this frame can complete the goal.
    ReturnProgress();
    // An unfinished trip blocks success. It also protects a failure from ReturnProgress, which
    // leaves returnTo set, so Broken is not overwritten with Reached.
    if (lastWorldLevel >= goal.worldLevel && worldChanges >= goal.worldChanges &&
        returnsDone >= goal.returns && returnTo == 0)
    {
        state = Outcome::Reached;
        why = fmt::format("world level {} and {} world changes reached", lastWorldLevel, worldChanges);
    }
}

void PlayBot::ReturnProgress()
{
    // Idle unless a trip is planned and the bot has arrived; a negative returnedAt means it is
    // still on its way.
    if (returnTo == 0 || returnedAt < 0.0 || state != Outcome::Playing)
    {
        return;
    }
    // Back in an older world after a level-up, the game must let the player start over there: a
    // floor bought, then gold earned from it.
    WorldMgr& worlds = WorldMgr::Instance();
    if (!returnFloor && worlds.GetFloorUnlockNum() > 0)
    {
        returnFloor = true;
        Note(fmt::format("portal in world {} again", returnTo));
    }
    // Gold counts only once the floor has been seen. Success clears the trip and sends the bot
    // back through headTo to the world it left.
    if (returnFloor && worlds.EarnCoin() > 0.0)
    {
        Note(fmt::format("kill in world {} again", returnTo));
        ++returnsDone;
        headTo = returnFrom;
        returnTo = 0;
        returnedAt = -1.0;
        return;
    }
    // Arriving at 1000 s, the bot fails the run once the clock passes 1180 s. The limit covers
    // portal and kill together; it does not start again at the portal.
    if (clock - returnedAt > returnPatience)
    {
        Fail(fmt::format("back in world {} after a level-up, {:.0f} s without a {}", returnTo, returnPatience,
                         returnFloor ? "kill" : "portal"));
    }
}

// Stops at the first broken rule, so the order decides which one is reported: log, balances, close
// buttons, save, then the main window. The later rules can rely on the earlier ones, as CheckSave
// does on balances not being negative.
void PlayBot::Check()
{
    // No error line, and no purchase the interface let through that the model had to refuse.
    const auto& entries = log.Entries();
    // logSeen lives on between calls, so each entry is read once and lines logged during the
    // release frame are picked up by the next check.
    for (; logSeen < entries.size(); ++logSeen)
    {
        const LogEntry& entry = entries[logSeen];
        if (entry.level == LogLevel::Error || entry.text.rfind("Purchase refused", 0) == 0)
        {
            Fail("the log says \"" + entry.text + "\"");
            return;
        }
    }

    const CurrencyMgr& currency = CurrencyMgr::Instance();
    // Written as a negated comparison so that NaN, which compares false with everything, fails
    // too.
    if (!(currency.Gold() >= 0.0) || !(currency.Gem() >= 0.0))
    {
        Fail(fmt::format("a balance fell below zero: {} gold, {} gems", Money(currency.Gold()),
                         Money(currency.Gem())));
        return;
    }

    for (const std::string& name : WindowMgr::Instance().openList)
    {
        BaseWindow* window = WindowMgr::Instance().GetWindow(name);
        // Windows without a visible btnClose are skipped, so this rule binds only those that offer
        // one.
        GameObject* close = window ? FindShown(window->gameObject(), "btnClose") : nullptr;
        if (!close)
        {
            continue;
        }
        const std::optional<glm::vec2> at = InterfaceSpace::ScreenPointOf(close);
        if (!at || !OnScreen(*at))
        {
            Fail(name + " is open with its close button off the screen");
            return;
        }
    }

    // The flag is cleared first, giving one save comparison per released tap instead of building a
    // dump every frame.
    if (checkSaveNext)
    {
        checkSaveNext = false;
        CheckSave();
    }

    // The remaining rules are about the main window and do not apply while it is closed.
    MainWindow* main = OpenWindow<MainWindow>();
    if (!main || !main->Ctrl().upgradePanel)
    {
        return;
    }
    for (UpgradeType type : boardLines)
    {
        UpgradeItem* row = main->Ctrl().upgradePanel->Item(type);
        // A row that refuses taps makes no promise, so only tappable ones are held to their price
        // and limit.
        if (!row || !row->upgradeItemInfo || !Tappable(row->btnUpgrade))
        {
            continue;
        }
        const double cost = row->upgradeItemInfo->cost;
        // A Land step already waiting as free may be tapped without the gems. For the other lines,
        // 40 gems against a cost of 50 is a failure.
        const bool paid = type == UpgradeType::Land && row->freeLandWaiting;
        if (currency.Gem() < cost && !paid)
        {
            Fail(fmt::format("the {} row takes taps with {} gems for a price of {}", UpgradeTypeName(type),
                             Money(currency.Gem()), Money(cost)));
            return;
        }
        if ((type == UpgradeType::Machine && WorldMgr::Instance().FloorUnlockFinish()) ||
            (type == UpgradeType::Land && row->upgradeItemInfo->IsMax()))
        {
            Fail(fmt::format("the {} row takes taps with nothing left to buy", UpgradeTypeName(type)));
            return;
        }
    }

    bool heroAffordable = false;
    for (UpgradeType type : heroLines)
    {
        const UpgradeItemInfo* line = UpgradeMgr::Instance().GetUpgradeItem(type);
        // One hero line within reach of the gold is enough; a missing line adds nothing.
        heroAffordable = heroAffordable || (line && line->cost <= currency.Gold());
    }
    // Must match in both directions. With 120 gold and a cheapest line at 100 the badge has to be
    // active; at 80 gold it must not be. The message names the state found, which is the opposite
    // of the expected one.
    if (main->Ctrl().tip && main->Ctrl().tip->activeSelf() != heroAffordable)
    {
        Fail(fmt::format("the hero badge is {} with {} gold", heroAffordable ? "hidden" : "shown",
                         Money(currency.Gold())));
        return;
    }

    if (main->FingerShown())
    {
        // The finger is parented to the button it points at, so its parent is the target. A tap
        // that lands on the finger itself also counts as being under that target.
        Transform* parent = main->Ctrl().Finger->transform()->parent();
        GameObject* target = parent ? parent->gameObject() : nullptr;
        Button* button = target ? target->GetComponent<Button>() : nullptr;
        if (!Shown(main->Ctrl().Finger) || !Tappable(button))
        {
            Fail("the guide finger points at " +
                 (target ? target->transform()->Path() : std::string("nothing")) +
                 ", which cannot be tapped now");
            return;
        }
        const std::optional<glm::vec2> at = InterfaceSpace::ScreenPointOf(target);
        if (!at || !OnScreen(*at))
        {
            Fail("the guide finger points off the screen at " + target->transform()->Path());
            return;
        }
        // The target itself, or a child of it, must take a tap there: nothing may lie over it.
        if (const GameObject* hit = FrontMostHit(*at); !IsOrIsUnder(hit, target))
        {
            Fail("the guide finger points at " + target->transform()->Path() + ", under " +
                 (hit ? hit->transform()->Path() : std::string("nothing that takes taps")));
            return;
        }
    }
}

// Compares three views of the same state: the live model, the stored values and the dump. Equality
// is exact, so a balance has to survive being written and parsed without losing a digit.
void PlayBot::CheckSave()
{
    const nlohmann::json dump = GameDump::Build();
    const CurrencyMgr& currency = CurrencyMgr::Instance();
    const double savedGold = SaveNumber::ParseDouble(LocalSave::GetString(CurrencyMgr::GOLD, "0"), -1.0);
    const double savedGem = SaveNumber::ParseDouble(LocalSave::GetString(CurrencyMgr::Gem_KEY, "0"), -1.0);
    // A key absent from the dump reads as -1, which no valid balance equals, so a missing value
    // fails instead of passing as zero.
    if (savedGold != currency.Gold() || savedGem != currency.Gem() ||
        dump.value("gold", -1.0) != currency.Gold() || dump.value("gem", -1.0) != currency.Gem())
    {
        Fail(fmt::format("the balances disagree: model {} / {}, save {} / {}, dump {} / {}",
                         Money(currency.Gold()), Money(currency.Gem()), Money(savedGold), Money(savedGem),
                         Money(dump.value("gold", -1.0)), Money(dump.value("gem", -1.0))));
        return;
    }
    // The save falls back to 1, the level a run starts from, so a key not yet written agrees with
    // an untouched model.
    if (LocalSave::GetInt(UpgradeMgr::WORLDLEVEL, 1) != UpgradeMgr::Instance().WorldLevel() ||
        dump.value("worldLevel", -1) != UpgradeMgr::Instance().WorldLevel())
    {
        Fail("the saved world level disagrees with the model");
        return;
    }
    for (UpgradeType type : {UpgradeType::Machine, UpgradeType::Merge, UpgradeType::Income, UpgradeType::Land,
                             UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health})
    {
        const UpgradeItemInfo* line = UpgradeMgr::Instance().GetUpgradeItem(type);
        if (!line)
        {
            continue;
        }
        // Falls back to 0, so a line that has not been bought needs no stored level. After two
        // purchases the save and the dump must both say 2.
        const int saved = LocalSave::GetInt(line->GetSaveKey(UpgradeItemInfo::LEVEL), 0);
        const nlohmann::json& shown = dump["upgrades"][std::string(UpgradeTypeName(type))];
        if (saved != line->Level() || shown.value("level", -1) != line->Level())
        {
            Fail(fmt::format("the {} line is at level {} in the model, {} in the save, {} in the dump",
                             UpgradeTypeName(type), line->Level(), saved, shown.value("level", -1)));
            return;
        }
    }
}

// True means that a press went in, not that the button reacted. Callers chain calls with ||, which
// stops at the first true, so one decision presses at most one button.
bool PlayBot::TapButton(Button* button)
{
    if (!Tappable(button))
    {
        return false;
    }
    const std::optional<glm::vec2> at = InterfaceSpace::ScreenPointOf(button->gameObject());
    if (!at || !OnScreen(*at))
    {
        return false;
    }
    Input::InjectMousePosition(*at);
    Input::InjectMouseButton(0, true);
    // Remembers the point rather than the button: the press may move or destroy the button before
    // the release comes.
    releaseAt = *at;
    ++tapCount;
    if (goal.trace)
    {
        std::printf("%9.2f tap %s at %.0f,%.0f\n", clock, button->transform()->Path().c_str(), at->x, at->y);
    }
    // Set only on success. With steps of 1/30 s, the 0.25 s pause lasts eight frames.
    nextAction = clock + thinkTime;
    return true;
}

// The main screen gets its turn only when none of the handled windows is open, as they lie in
// front of it.
void PlayBot::Act()
{
    if (ActOnWindows())
    {
        return;
    }
    ActOnMain();
}

// Returns true whenever one of these windows is open, even if nothing in it could be tapped; that
// is the purpose of the trailing `|| true`. Without it the bot would go on to tap the main screen
// behind the window. With several open, the first in this order is served.
bool PlayBot::ActOnWindows()
{
    if (SponsorBreakWindow* sponsor = OpenWindow<SponsorBreakWindow>())
    {
        // A rewarded break is watched to its end; an interstitial is closed as soon as it may be.
        if (sponsor->mode == SponsorBreakWindow::Mode::Interstitial)
        {
            TapButton(sponsor->btnSkip);
        }
        return true;
    }
    if (ADWindow* offer = OpenWindow<ADWindow>())
    {
        // Takes whichever reward button is tappable and closes the offer only when none is.
        return TapButton(offer->btnCoin) || TapButton(offer->btnBoost) || TapButton(offer->btnIncome) ||
               TapButton(offer->btnClose) || true;
    }
    if (OfflineWindow* offline = OpenWindow<OfflineWindow>())
    {
        return TapButton(offline->btnAD) || TapButton(offline->btnClose) || true;
    }
    if (NewFoodWindow* portal = OpenWindow<NewFoodWindow>())
    {
        return TapButton(portal->btnOK) || true;
    }
    if (RateWindow* rate = OpenWindow<RateWindow>())
    {
        return TapButton(rate->btnNo) || true;
    }
    if (SettingWindow* settings = OpenWindow<SettingWindow>())
    {
        return TapButton(settings->btnClose) || true;
    }
    if (WorldUpgradeWindow* levelUp = OpenWindow<WorldUpgradeWindow>())
    {
        // Closing is the way out when the upgrade button takes no tap, so the window cannot hold
        // the bot for good.
        return TapButton(levelUp->btnUpgrade) || TapButton(levelUp->btnClose) || true;
    }
    if (WorldWindow* worlds = OpenWindow<WorldWindow>())
    {
        // The next world: bought when its price is covered, entered when it is owned; or the bought
        // world the bot is heading to.
        const int next = headTo != 0 ? headTo : WorldMgr::Instance().currentWorldID() + 1;
        for (const auto& panel : worlds->worldList)
        {
            // Traced before the tap is tried, so the line also appears when the tap then fails,
            // with the state that explains it.
            if (goal.trace && panel->refWorld && panel->refWorld->WorldID == next)
            {
                const auto at = panel->btnUnlock
                                    ? InterfaceSpace::ScreenPointOf(panel->btnUnlock->gameObject())
                                    : std::nullopt;
                std::printf("  world %d (gold %.0f, owned %d, select %d, enable %d, panel %d): unlock shown "
                            "%d enabled %d interactable %d at %s\n",
                            next, CurrencyMgr::Instance().Gold(), panel->Unlock(),
                            panel->btnSelect && Shown(panel->btnSelect->gameObject()),
                            Shown(panel->imgEnable ? panel->imgEnable->gameObject() : nullptr),
                            Shown(panel->go), panel->btnUnlock && Shown(panel->btnUnlock->gameObject()),
                            panel->btnUnlock && panel->btnUnlock->enabled(),
                            panel->btnUnlock && panel->btnUnlock->IsInteractable(),
                            at ? fmt::format("{:.0f},{:.0f}", at->x, at->y).c_str() : "none");
            }
            // Matches by WorldID, not by position in the list. Unlock is tried before select, and
            // whichever is not on offer is refused by TapButton.
            if (panel->refWorld && panel->refWorld->WorldID == next &&
                (TapButton(panel->btnUnlock) || TapButton(panel->btnSelect)))
            {
                return true;
            }
        }
        return TapButton(worlds->btnClose) || true;
    }
    if (HeroUpgradeWindow* hero = OpenWindow<HeroUpgradeWindow>())
    {
        // One row per decision: the window stays open and is visited again until no row takes a
        // tap, and then it is closed.
        for (UpgradeType type : heroLines)
        {
            HeroUpgradePanel* row = hero->Row(type);
            if (row && TapButton(row->btnUpgrade))
            {
                return true;
            }
        }
        return TapButton(hero->btnClose) || true;
    }
    return false;
}

// Goes down a priority list and returns after the first action. False means there was nothing to
// do, and the choice is made afresh at the next frame.
bool PlayBot::ActOnMain()
{
    MainWindow* main = OpenWindow<MainWindow>();
    if (!main)
    {
        return false;
    }
    // The guide first, as a new player does.
    if (main->FingerShown())
    {
        Transform* parent = main->Ctrl().Finger->transform()->parent();
        if (parent && TapButton(parent->gameObject()->GetComponent<Button>()))
        {
            return true;
        }
    }
    if (main->Ctrl().flyRewardProxy && TapButton(main->Ctrl().flyRewardProxy->btnReward))
    {
        return true;
    }
    // Comes before any spending on this screen, so a level-up that is due is not delayed by
    // purchases.
    if (UpgradeMgr::Instance().CanUpgradeWorld() && TapButton(main->Ctrl().btnMap))
    {
        return true;
    }
    // A bought world to go to (back after a level-up, or forth again).
    if (headTo != 0 && headTo != WorldMgr::Instance().currentWorldID())
    {
        Transform* button = main->transform()->Find("MenuButtons/btnWorld");
        if (button && TapButton(button->gameObject()->GetComponent<Button>()))
        {
            return true;
        }
    }
    // The next world as soon as its price is covered, once every tile here is unlocked and the world
    // level is past this world's number: the price comes off the earnings a level-up needs.
    const int next = WorldMgr::Instance().currentWorldID() + 1;
    // Past the last world the lookup finds nothing and nextWorld stays null, which also makes
    // savingForWorld false. That is why Price can be read below without another test.
    const auto row = RefWorld::cacheMap.find(next);
    const RefWorld* nextWorld = row == RefWorld::cacheMap.end() ? nullptr : row->second.get();
    // Saving for it, the hero gets no gold meanwhile.
    const bool savingForWorld = nextWorld &&
                                UpgradeMgr::Instance().WorldLevel() > WorldMgr::Instance().currentWorldID() &&
                                UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Land)->IsMax();
    // In world 1 this needs world level 2, a finished Land line and gold for world 2. Until the
    // gold is there the bot carries on below, earning but leaving the hero alone.
    if (savingForWorld && CurrencyMgr::Instance().Gold() >= nextWorld->Price)
    {
        Transform* button = main->transform()->Find("MenuButtons/btnWorld");
        if (button && TapButton(button->gameObject()->GetComponent<Button>()))
        {
            return true;
        }
    }
    if (TapButton(main->Ctrl().btnSkill))
    {
        return true;
    }
    // Land mode: pick the first tile on offer.
    if (WorldMgr::Instance().isShowLandUI)
    {
        if (WorldView* view = WorldViewMgr::Instance().CurrentView())
        {
            for (const auto& land : view->Lands())
            {
                Button* unlock = land->btnUnlock.Get();
                if (!land->IsUnlock() && unlock && Shown(unlock->gameObject()))
                {
                    if (!TapButton(unlock))
                    {
                        // Off screen: the camera is someone else's to frame; the tile is pressed.
                        if (goal.trace)
                        {
                            std::printf("%9.2f press %s (off screen)\n", clock,
                                        unlock->transform()->Path().c_str());
                        }
                        // Pressed directly, without the pointer, so no release is pending and no
                        // save check is armed. TapButton did not set the pause either, so it is
                        // set here.
                        unlock->Press();
                        nextAction = clock + thinkTime;
                    }
                    return true;
                }
            }
        }
    }
    // Every line that can be paid, then the free steps offered for an advertisement.
    for (bool ad : {false, true})
    {
        // The outer loop is over the kind of button, so an advertisement is used only after every
        // line has refused a paid step.
        for (UpgradeType type : boardLines)
        {
            UpgradeItem* item = main->Ctrl().upgradePanel ? main->Ctrl().upgradePanel->Item(type) : nullptr;
            if (item && TapButton(ad ? item->btnAD : item->btnUpgrade))
            {
                return true;
            }
        }
    }
    // The badge shows that some hero line can be paid, so the window is not opened for nothing.
    // This comes last, and not at all while gold is being saved for a world.
    if (!savingForWorld && main->Ctrl().tip && main->Ctrl().tip->activeSelf() &&
        TapButton(main->Ctrl().btnUpgrade))
    {
        return true;
    }
    return false;
}
