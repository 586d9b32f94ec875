/*
 * Shows balances, land progress and the skill and hero buttons over the board, and places the
 * guide finger. InitCtrl resolves the nodes and builds three companions, which OnOpen, Update and
 * OnClose then drive. Broadcasts subscribed in InitMsg refresh the labels and buttons. The guide
 * checks do not move the finger themselves: they broadcast a request that comes back through
 * FreshFingerPos, where the shared conditions are tested. Update compares the front window with
 * that of the last frame, to hide a covered finger and to ask the guides again later.
 */
#include "ui/windows/MainWindow/MainWindow.h"

#include "ui/framework/UIRootTwoD.h"
#include "ui/framework/WindowInfo.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/FlyRewardProxy/FlyRewardProxy.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"
#include "ui/windows/MainWindow/UpgradePanel.h"
#include "ui/windows/TimePanelProxy/TimePanelProxy.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "core/Subscriptions.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/InstantiateMgr.h"
#include "data/RefWorldLevel.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/CurrencyType.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"
#include "scene/FxCoinProxy.h"
#include "scene/HeroState.h"
#include "scene/WorldViewMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceSpace.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>

REGISTER_COMPONENT(MainWindow)

namespace
{
const std::string worldWindowName = "WorldUpgradeWindow";

// The shown window drawn in front of the others (a closing one still counts: its mask is up until it
// is gone). Tips are left out: they take no taps beside their own small box.
BaseWindow* FrontWindow()
{
    // Stays null when no window other than a tip is active in the hierarchy; callers read that as
    // nothing standing in front.
    BaseWindow* front = nullptr;
    for (const auto& [name, ref] : WindowMgr::Instance().allList)
    {
        BaseWindow* window = ref.Get();
        if (!window || !window->gameObject()->activeInHierarchy() ||
            window->windowInfo().windowType == WindowType::Tips)
        {
            continue;
        }
        const WindowType layer = window->windowInfo().windowType;
        // With no candidate yet, the window's own layer stands in, so front is not dereferenced
        // while null. After that a higher layer wins, and within one layer the larger sibling
        // index: index 4 beats index 2.
        const WindowType frontLayer = front ? front->windowInfo().windowType : layer;
        if (!front || layer > frontLayer ||
            (layer == frontLayer &&
             window->transform()->GetSiblingIndex() > front->transform()->GetSiblingIndex()))
        {
            front = window;
        }
    }
    return front;
}

// Climbs the parent chain from the node itself, so the window's own root counts as inside. A null
// node gives false.
bool IsInside(const Transform* node, const BaseWindow* window)
{
    for (const Transform* at = node; at; at = at->parent())
    {
        if (at == window->transform())
        {
            return true;
        }
    }
    return false;
}

// A tap can reach the control now: it takes taps and no pop-up stands in front of it.
bool Reachable(Transform* target)
{
    // Looks for a Button on the target node only, not on its parents. A target without one passes
    // this test and is judged by the front window alone.
    const Button* button = target->gameObject()->GetComponent<Button>();
    if (button && (!button->enabled() || !button->IsInteractable()))
    {
        return false;
    }
    const BaseWindow* front = FrontWindow();
    return !front || IsInside(target, front);
}
} // namespace

// Constructor and destructor are defined here because the header only forward-declares the three
// companions, and destroying a unique_ptr needs the complete type.
MainWindow::MainWindow() = default;
MainWindow::~MainWindow() = default;

// Looks each control up by its path in the template. A missing node leaves a null pointer, which
// is why the other methods test controls before use. The three companions are built even for a
// null node, so OnOpen, Update and OnClose call them without a test.
void MainWindow::InitCtrl()
{
    GameObject* root = gameObject();
    ctrl.imgMoney = Util::GetChildControl<Image>(root, "MainTop/imgGold/imgCoin");
    ctrl.txtMoney = Util::GetChildControl<Text>(root, "MainTop/imgGold/txtGold");
    Transform* node = transform()->Find("MainTop");
    ctrl.moneyBG = node ? node->gameObject() : nullptr;
    node = transform()->Find("TimePanel");
    ctrl.timeBG = node ? node->gameObject() : nullptr;
    ctrl.timePanelProxy = std::make_unique<TimePanelProxy>(ctrl.timeBG);
    node = transform()->Find("FlyReward");
    ctrl.flyRewardProxy = std::make_unique<FlyRewardProxy>(node ? node->gameObject() : nullptr);
    node = transform()->Find("Finger");
    ctrl.Finger = node ? node->gameObject() : nullptr;
    // The flying reward crosses the whole screen: it draws over every control (and so takes the tap
    // wherever it passes), below only the tap effect and the guide finger.
    if (Transform* fly = transform()->Find("FlyReward"); fly && node)
    {
        Transform* tapEffect = transform()->Find("TapFX");
        // Each call moves its node to the end of the sibling list, so the calls run from bottom to
        // top and leave FlyReward, TapFX, Finger. Swapping them would change what covers what.
        fly->SetAsLastSibling();
        if (tapEffect)
        {
            tapEffect->SetAsLastSibling();
        }
        node->SetAsLastSibling();
    }
    StartFingerPoke(false);
    node = transform()->Find("UpgradePanel");
    ctrl.upgradePanel = std::make_unique<UpgradePanel>(node ? node->gameObject() : nullptr);
    ctrl.tapFX = Util::GetChildControl<ParticleSystem>(root, "TapFX");
    ctrl.btnMap = Util::GetChildControl<Button>(root, "MainTop/btnMap");
    ctrl.imgFill = Util::GetChildControl<Image>(root, "MainTop/imgLand/Image/imgFill");
    ctrl.txtNum = Util::GetChildControl<Text>(root, "MainTop/imgLand/txtNum");
    ctrl.imgGem = Util::GetChildControl<Image>(root, "MainTop/imgGem");
    ctrl.txtGem = Util::GetChildControl<Text>(root, "MainTop/imgGem/txtGold");
    ctrl.btnUpgrade = Util::GetChildControl<Button>(root, "UpgradeBG/btnUpgrade");
    node = transform()->Find("UpgradeBG/btnUpgrade/imgBG");
    ctrl.tip = node ? node->gameObject() : nullptr;
    ctrl.btnSkill = Util::GetChildControl<Button>(root, "SkillBG/btnSkill");
    ctrl.imgProgress = Util::GetChildControl<Image>(root, "SkillBG/btnSkill/imgProgress");
    // The remaining skill controls hang off the button, so they are looked up only when it exists.
    // Image and Outline are two components of the same imgBG node.
    if (ctrl.btnSkill)
    {
        ctrl.imgSkill = ctrl.btnSkill->gameObject()->GetComponent<Image>();
        ctrl.shadowSkill = ctrl.btnSkill->gameObject()->GetComponent<Shadow>();
        ctrl.imgSkillBG = Util::GetChildControl<Image>(ctrl.btnSkill->gameObject(), "imgBG");
        ctrl.outSkillBG = Util::GetChildControl<Outline>(ctrl.btnSkill->gameObject(), "imgBG");
    }
}

void MainWindow::StartFingerPoke(bool mirrored)
{
    Transform* hand = ctrl.Finger ? ctrl.Finger->transform()->Find("imgFinger") : nullptr;
    if (!hand)
    {
        return;
    }
    // The hand leans back along its own pointing direction and pokes the target, forever, in real
    // time so that it keeps moving while the board stands still.
    fingerTween.Kill();
    // The side only flips the horizontal lean. With a pull-back of 10 the hand starts at (10,
    // -20), or at (-10, -20) when mirrored, and moves to (0, 0), where its tip touches the target.
    const float side = mirrored ? -1.0f : 1.0f;
    hand->SetLocalPosition(glm::vec3(side * tuning.fingerPullBack, -2.0f * tuning.fingerPullBack, 0.0f));
    fingerTween = Tween::LocalMove(hand, glm::vec3(0.0f), 0.45f);
    fingerTween.SetEase(Ease::InOutQuad).SetLoops(-1, true).SetUpdate(true);
}

// The finger is hidden before the companions open and the guides are asked, because FreshFingerPos
// drops requests while a finger is on screen; one left from an earlier opening would block them.
void MainWindow::OnOpen()
{
    HideFinger();
    ctrl.flyRewardProxy->OnOpen();
    ctrl.timePanelProxy->SetData();
    ctrl.upgradePanel->OnOpen();
    const CurrencyMgr& currency = CurrencyMgr::Instance();
    if (ctrl.txtMoney)
    {
        ctrl.txtMoney->SetText(ToolMgr::Instance().ACNumDown(currency.Gold(), 3));
    }
    if (ctrl.txtGem)
    {
        ctrl.txtGem->SetText(ToolMgr::Instance().ACNumDown(currency.Gem(), 3));
    }
    if (ctrl.tip)
    {
        ctrl.tip->SetActive(UpgradeMgr::Instance().HeroUpgradeCheck());
    }
    FreshTopBar();
    FreshLandProgress();
    WorldGuideCheck();
    HeroGuideCheck();
    ADTimeMgr& timers = ADTimeMgr::Instance();
    if (ctrl.imgProgress)
    {
        ctrl.imgProgress->SetFillAmount(timers.GetSkillTime());
    }
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->SetEnabled(timers.CanUseSkillCheck());
    }
    // The skill and hero buttons stay hidden until at least one floor is unlocked; OnFloorUnlock
    // applies the same rule while the window is open.
    const bool anyFloor = WorldMgr::Instance().GetFloorUnlockNum() != 0;
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->gameObject()->SetActive(anyFloor);
    }
    if (ctrl.btnUpgrade)
    {
        ctrl.btnUpgrade->gameObject()->SetActive(anyFloor);
    }
    FreshSkill(false);
}

// The companions are shut down before the base class finishes closing, mirroring their start in
// OnOpen.
void MainWindow::OnClose()
{
    ctrl.flyRewardProxy->OnClose();
    ctrl.timePanelProxy->ClearData();
    ctrl.upgradePanel->OnClose();
    BaseWindow::OnClose();
}

// Every click listener added here has its matching removal in ClearMsg, with the same object and
// method. A new button needs both, or its listener stays registered after the messages are
// cleared. Broadcasts are collected in subscriptions and dropped together.
void MainWindow::InitMsg()
{
    if (ctrl.btnMap)
    {
        ctrl.btnMap->onClick.AddListener(this, &MainWindow::OnMapClick);
    }
    if (ctrl.btnUpgrade)
    {
        ctrl.btnUpgrade->onClick.AddListener(this, &MainWindow::OnUpgradeClick);
    }
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->onClick.AddListener(this, &MainWindow::OnSkillClick);
    }
    subscriptions.Add(SendType::GoldChange, BroadcastCallBack::Of(this, &MainWindow::OnGoldChange));
    subscriptions.Add(SendType::GemChange, BroadcastCallBack::Of(this, &MainWindow::OnGemChange));
    subscriptions.Add(SendType::ShowFlyCoin, BroadcastCallBack::Of(this, &MainWindow::ShowFlyCoin));
    subscriptions.Add(SendType::FloorUnlock, BroadcastCallBack::Of(this, &MainWindow::OnFloorUnlock));
    subscriptions.Add(SendType::FreshFingerPos, BroadcastCallBack::Of(this, &MainWindow::FreshFingerPos));
    subscriptions.Add(SendType::OnLandUnlock, BroadcastCallBack::Of(this, &MainWindow::OnLandUnlock));
    subscriptions.Add(SendType::FreshSkill, BroadcastCallBack::Of(this, &MainWindow::FreshSkillMsg));
    subscriptions.Add(SendType::OnHeroUpgradeOpen,
                      BroadcastCallBack::Of(this, &MainWindow::OnHeroUpgradeOpen));
}

void MainWindow::ClearMsg()
{
    if (ctrl.btnMap)
    {
        ctrl.btnMap->onClick.RemoveListener(this, &MainWindow::OnMapClick);
    }
    if (ctrl.btnUpgrade)
    {
        ctrl.btnUpgrade->onClick.RemoveListener(this, &MainWindow::OnUpgradeClick);
    }
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->onClick.RemoveListener(this, &MainWindow::OnSkillClick);
    }
    subscriptions.Clear();
}

void MainWindow::Update()
{
    ctrl.flyRewardProxy->Update();
    ctrl.timePanelProxy->Update();
    if (ctrl.imgProgress)
    {
        // Polled every frame so that the fill moves smoothly between skill messages.
        ctrl.imgProgress->SetFillAmount(ADTimeMgr::Instance().GetSkillTime());
    }
    KeepFingerInSight();
}

// Reacts to the change from covered to uncovered, not to the state. A pop-up open for frames 1 and
// 2 sets popUpInFront; on frame 3 nothing covers the window, so the guides are asked once; on
// frame 4 the flag is already false and nothing happens.
void MainWindow::KeepFingerInSight()
{
    const BaseWindow* front = FrontWindow();
    const bool covered = front && front != this;
    // A finger parented inside the front window is left alone, since it points at something the
    // player can still tap there.
    if (covered && FingerShown() && !IsInside(ctrl.Finger->transform(), front))
    {
        HideFinger();
    }
    else if (!covered && popUpInFront)
    {
        AskGuidesAgain();
    }
    // Stored last, because the branch above needs the value of the previous frame.
    popUpInFront = covered;
}

void MainWindow::OnMapClick()
{
    // Hides the finger only if it was last put on the world line, so a tap here does not remove a
    // hint that points elsewhere. OnUpgradeClick does the same for the power line.
    if (upgradeType == UpgradeType::World)
    {
        HideFinger();
    }
    WindowMgr::Instance().OpenWindow(worldWindowName);
}

void MainWindow::OnUpgradeClick()
{
    if (upgradeType == UpgradeType::Power)
    {
        HideFinger();
    }
    WindowMgr::Instance().OpenWindow<HeroUpgradeWindow>();
}

void MainWindow::OnSkillClick()
{
    ADTimeMgr::Instance().UseSkill();
    if (ctrl.btnSkill)
    {
        // Asked again right after the use, so the button follows the new skill state without
        // waiting for a FreshSkill message.
        ctrl.btnSkill->SetEnabled(ADTimeMgr::Instance().CanUseSkillCheck());
    }
}

void MainWindow::OnGoldChange(const Args& o)
{
    if (ctrl.txtMoney)
    {
        // The amount comes from the message, whereas OnGemChange ignores its arguments and reads
        // the balance from CurrencyMgr.
        ctrl.txtMoney->SetText(ToolMgr::Instance().ACNumDown(MsgArgs::ReadDouble(o, 0), 3));
    }
    if (ctrl.tip)
    {
        ctrl.tip->SetActive(UpgradeMgr::Instance().HeroUpgradeCheck());
    }
    WorldGuideCheck();
    // Asked without making the hero window: one never made is not shown.
    const auto hero = WindowMgr::Instance().allList.find(TypeName<HeroUpgradeWindow>());
    const bool heroShown = hero != WindowMgr::Instance().allList.end() && hero->second.Get() &&
                           hero->second->gameObject()->activeSelf();
    // While the hero window is active, the button that opens it is not suggested. The world guide
    // above is asked either way.
    if (!heroShown)
    {
        HeroGuideCheck();
    }
}

void MainWindow::OnGemChange(const Args& /*o*/)
{
    if (ctrl.txtGem)
    {
        ctrl.txtGem->SetText(ToolMgr::Instance().ACNumDown(CurrencyMgr::Instance().Gem(), 3));
    }
}

void MainWindow::ShowFlyCoin(const Args& o)
{
    const std::optional<CurrencyType> kind = MsgArgs::Read<CurrencyType>(o, 0);
    const std::optional<glm::vec3> from = MsgArgs::Read<glm::vec3>(o, 1);
    const std::optional<int> coins = MsgArgs::Read<int>(o, 2);
    // Arguments are read by type and position; if one is missing or of another type, the whole
    // request is dropped before any coin is taken from the pool.
    if (!kind || !from || !coins)
    {
        return;
    }
    const CurrencyType type = *kind;
    const glm::vec3 start = *from;
    const int count = *coins;
    // Coins of any other currency land on the gem counter (no sender uses one yet).
    glm::vec3 target = start;
    // The target begins as the start position, so when the counter's image is missing the coins
    // have a defined end point, the place they started from.
    std::string icon = "coin_02";
    if (type == CurrencyType::Cash)
    {
        icon = "coin_32";
        if (ctrl.imgMoney)
        {
            target = ctrl.imgMoney->transform()->position();
        }
    }
    else if (ctrl.imgGem)
    {
        target = ctrl.imgGem->transform()->position();
    }
    ShowFlyEffect(start, target, count, icon);
}

// Takes one pooled object per coin. A count of zero or less spawns nothing.
void MainWindow::ShowFlyEffect(const glm::vec3& start, const glm::vec3& target, int count,
                               const std::string& icon)
{
    UIRootTwoD* root = UIRootTwoD::Instance();
    Transform* layer = root && root->normalCanvas ? root->normalCanvas->transform() : nullptr;
    for (int i = 0; i < count; ++i)
    {
        GameObject* coin = InstantiateMgr::Instance().GetFromObjectPool("Particle", "FxFly");
        if (!coin)
        {
            // An empty answer from the pool ends the whole burst; coins already spawned keep
            // flying.
            return;
        }
        // A pooled coin may still carry the proxy from an earlier flight, so one is added only if
        // it is missing.
        FxCoinProxy* proxy = Util::AddMissingComponent<FxCoinProxy>(coin);
        if (layer)
        {
            coin->transform()->SetParent(layer, false);
        }
        // The icon is set before Spawn, so the coin has its picture when the flight begins.
        proxy->SetData(icon);
        proxy->Spawn(start, target, 0.75f, 1.0f);
    }
}

void MainWindow::OnFloorUnlock(const Args& /*o*/)
{
    const bool anyFloor = WorldMgr::Instance().GetFloorUnlockNum() != 0;
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->gameObject()->SetActive(anyFloor);
    }
    if (ctrl.btnUpgrade)
    {
        ctrl.btnUpgrade->gameObject()->SetActive(anyFloor);
    }
    // Evaluated once and used for both the button and its colours, so the two cannot disagree.
    const bool canUse = SkillUsable();
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->SetEnabled(canUse);
    }
    FreshSkill(canUse);
}

void MainWindow::FreshSkillMsg(const Args& /*o*/)
{
    const bool canUse = SkillUsable();
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->SetEnabled(canUse);
    }
    FreshSkill(canUse);
}

// Needs both a ready skill and a hero that is not dead: a finished cooldown alone does not light
// the button while the hero is in the Die state.
bool MainWindow::SkillUsable() const
{
    return ADTimeMgr::Instance().IsSkillReady && WorldViewMgr::Instance().GetHeroState() != HeroState::Die;
}

void MainWindow::FreshFingerPos(const Args& o)
{
    // A finger already on screen wins over any later request. FingerShown looks at the whole
    // hierarchy, so a finger whose parent is hidden does not block a new one.
    if (!ctrl.Finger || FingerShown() || WorldMgr::Instance().currentWorldID() != 1 ||
        UpgradeMgr::Instance().WorldLevel() != 1)
    {
        return;
    }
    const std::optional<Transform*> anchor = MsgArgs::Read<Transform*>(o, 0);
    const std::optional<UpgradeType> line = MsgArgs::Read<UpgradeType>(o, 1);
    const std::optional<bool> onUI = MsgArgs::Read<bool>(o, 2);
    if (!anchor || !line || !onUI)
    {
        return;
    }
    Transform* target = *anchor;
    const UpgradeType type = *line;
    const bool onInterface = *onUI;
    // Tested before the finger is activated, so a refused request leaves it and the remembered
    // upgrade line untouched.
    if (onInterface && target && !Reachable(target))
    {
        return;
    }
    ctrl.Finger->SetActive(true);
    if (onInterface && target)
    {
        // Parenting to the target makes the finger follow it and vanish with it. Zeroing the local
        // position afterwards puts the finger's origin on that of the target.
        ctrl.Finger->transform()->SetParent(target, true);
        upgradeType = type;
        ctrl.Finger->transform()->SetLocalPosition(glm::vec3(0.0f));
        // Must follow the positioning, since the side is chosen from the finger's final place on
        // screen.
        FaceFingerInward();
    }
}

void MainWindow::FaceFingerInward()
{
    Transform* hand = ctrl.Finger->transform()->Find("imgFinger");
    if (!hand)
    {
        return;
    }
    // The hand reaches down and to the right of the tip; next to the right edge it reaches left.
    const float x = ctrl.Finger->transform()->position().x * 100.0f;
    // The factor of 100 above turns world units into interface units. With the limit at 275, a
    // finger at world x 3.0 gives 300 and is mirrored, while 2.0 gives 200 and is not.
    const bool mirrored = x > tuning.fingerMirrorFrom;
    hand->SetLocalScale(glm::vec3(mirrored ? -1.0f : 1.0f, 1.0f, 1.0f));
    glm::vec3 angles = hand->localEulerAngles();
    // The absolute value lets this target alone decide the sign, so moving from a mirrored place
    // to a normal one does not carry the old sign along.
    angles.z = (mirrored ? -1.0f : 1.0f) * std::abs(angles.z);
    hand->SetLocalEulerAngles(angles);
    // The running poke still leans to the side of the previous target, so it is restarted for the
    // new one.
    StartFingerPoke(mirrored);
}

void MainWindow::OnLandUnlock(const Args& /*o*/)
{
    FreshTopBar();
    FreshLandProgress();
}

// Balance and timers stay hidden until the first land is unlocked. OnOpen and OnLandUnlock both
// come through here.
void MainWindow::FreshTopBar()
{
    const bool anyLand = WorldViewMgr::Instance().GetLandUnlockNum() > 0;
    if (ctrl.moneyBG)
    {
        ctrl.moneyBG->SetActive(anyLand);
    }
    if (ctrl.timeBG)
    {
        ctrl.timeBG->SetActive(anyLand);
    }
}

void MainWindow::FreshLandProgress()
{
    const int unlocked = WorldViewMgr::Instance().GetLandUnlockNum();
    const RefWorldLevel* row = UpgradeMgr::Instance().GetRefWorld(true);
    // Without a row the total is 0 and the division is skipped. With 3 of 12 lands the fill is
    // 0.25 and the label reads 3/12.
    const int total = row ? row->UpgradeNum : 0;
    if (ctrl.imgFill)
    {
        ctrl.imgFill->SetFillAmount(total > 0 ? static_cast<float>(unlocked) / static_cast<float>(total)
                                              : 0.0f);
    }
    if (ctrl.txtNum)
    {
        ctrl.txtNum->SetText(std::to_string(unlocked) + "/" + std::to_string(total));
    }
    if (ctrl.btnMap)
    {
        // The map button appears only when the unlocked count equals the total exactly and the
        // world can still rise.
        ctrl.btnMap->gameObject()->SetActive(unlocked == total && !UpgradeMgr::Instance().IsMax());
    }
}

// Changes colours only; whether the button takes taps is set separately by the callers through
// SetEnabled.
void MainWindow::FreshSkill(bool canUse)
{
    if (ctrl.imgSkill)
    {
        ctrl.imgSkill->SetColor(canUse ? skillLightColor : skillGreyColor);
    }
    if (ctrl.shadowSkill)
    {
        ctrl.shadowSkill->SetEffectColor(canUse ? skillLightShadowColor : skillShadowGreyColor);
    }
    if (ctrl.imgSkillBG)
    {
        ctrl.imgSkillBG->SetColor(canUse ? skillBGLightColor : skillBGGreyColor);
    }
    if (ctrl.outSkillBG)
    {
        ctrl.outSkillBG->SetEffectColor(canUse ? skillBGShadowLightColor : skillBGShadowGeryColor);
    }
}

void MainWindow::WorldGuideCheck()
{
    UpgradeMgr& upgrades = UpgradeMgr::Instance();
    if (ctrl.btnMap && upgrades.WorldLevel() == 1 && upgrades.CanUpgradeWorld())
    {
        // Sent as a broadcast rather than set directly, so it passes the same tests as requests
        // from the upgrade lines. The cast gives the argument the exact pointer type that
        // FreshFingerPos reads.
        Send::SendMsg(SendType::FreshFingerPos,
                      {static_cast<Transform*>(ctrl.btnMap->transform()), UpgradeType::World, true});
    }
}

void MainWindow::OnHeroUpgradeOpen(const Args& o)
{
    const std::optional<bool> open = MsgArgs::Read<bool>(o, 0);
    // Goes on only for a close message and a finger that is active itself but hidden by a parent.
    // One that was hidden on purpose, or is still visible, is left as it is.
    if (!open || *open || !ctrl.Finger || !ctrl.Finger->activeSelf() || ctrl.Finger->activeInHierarchy())
    {
        return;
    }
    // The finger went out of sight with the window.
    AskGuidesAgain();
}

void MainWindow::AskGuidesAgain()
{
    // The hero's first, so that a hero step still to take is shown on the button that opens its
    // window.
    HideFinger();
    // The first accepted request keeps the finger, so the order of these calls is the order of
    // priority: hero, world, then the lines of the panel.
    HeroGuideCheck();
    WorldGuideCheck();
    if (ctrl.upgradePanel)
    {
        // Called with empty arguments: no balance has changed, the call only gives the panel's
        // lines a chance to ask for the finger.
        ctrl.upgradePanel->OnGemChange({});
    }
}

void MainWindow::HeroGuideCheck()
{
    if (ctrl.btnUpgrade && UpgradeMgr::Instance().HeroGuideCheck())
    {
        Send::SendMsg(SendType::FreshFingerPos,
                      {static_cast<Transform*>(ctrl.btnUpgrade->transform()), UpgradeType::Power, true});
    }
}

void MainWindow::OnSkillReady()
{
    if (ctrl.btnSkill)
    {
        ctrl.btnSkill->SetEnabled(true);
    }
}

void MainWindow::OnWorldUpgradeClose()
{
    WorldGuideCheck();
}

void MainWindow::FreshTailPos(glm::vec2 p)
{
    if (!ctrl.tapFX)
    {
        return;
    }
    const int w = Screen::width();
    const int h = Screen::height();
    // The width is the divisor of the scale below, so a screen without one is left out.
    if (w <= 0)
    {
        return;
    }
    // Interface units per pixel: the plane's width in units over the screen's.
    const float scale =
        InterfaceSpace::PlaneSize().x * InterfaceSpace::UnitsPerWorldUnit / static_cast<float>(w);
    // Moves the origin from the screen corner to its centre, then scales both axes by the width
    // ratio. On a screen 1440 pixels wide with a plane of 720 units the scale is 0.5, and a tap at
    // x 1080 lands at (1080 - 720) * 0.5 = 180.
    ctrl.tapFX->transform()->SetLocalPosition(glm::vec3((p.x - static_cast<float>(w / 2)) * scale,
                                                        (p.y - static_cast<float>(h / 2)) * scale, 0.0f));
    ctrl.tapFX->Play();
}

// Only switches the node off. Its parent and the remembered upgrade line stay, so
// FingerUpgradeType still names the last target afterwards.
void MainWindow::HideFinger()
{
    if (ctrl.Finger)
    {
        ctrl.Finger->SetActive(false);
    }
}

bool MainWindow::FingerShown() const
{
    // On screen: a finger left on a control that went away (a closed window, a hidden line) no
    // longer holds the guide.
    return ctrl.Finger && ctrl.Finger->activeInHierarchy();
}
