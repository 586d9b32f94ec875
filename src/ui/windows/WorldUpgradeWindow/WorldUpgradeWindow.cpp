/*
 * Shows the stage summaries and tests whether the world may level up. OnOpen binds the summaries
 * and reads the costs, then Fresh compares them with the earned amounts, now and again at each
 * OnEarnChange broadcast. FreshColor turns the result into the button's state, which is what
 * guards OnUpgradeClick, since that method does not test the requirements again. Upgrading closes
 * the main window, raises the level, empties the balances and switches to the loading state.
 */
#include "ui/windows/WorldUpgradeWindow/WorldUpgradeWindow.h"

#include "ui/windows/MainWindow/MainWindow.h"

#include "core/Send.h"
#include "core/Subscriptions.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/LocalSave.h"
#include "data/RefWorldLevel.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeInfo.h"
#include "model/UpgradeMgr.h"
#include "model/UpgradeType.h"
#include "model/WorldMgr.h"
#include "ui/framework/GameStateMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(WorldUpgradeWindow)

void WorldUpgradeWindow::InitCtrl()
{
    GameObject* root = gameObject();
    stage = root->transform()->Find("bg/Stage");
    if (stage)
    {
        // One panel is made for each child of the stage node, so the layout decides how many
        // summaries there are. Their order matters, because OnOpen treats the first as the current
        // stage.
        for (size_t i = 0; i < stage->gameObject()->ChildCount(); ++i)
        {
            stageList.push_back(std::make_unique<StagePanel>(stage->gameObject()->ChildObject(i)));
        }
    }
    btnClose = Util::GetChildControl<Button>(root, "bg/btnClose");
    btnUpgrade = Util::GetChildControl<Button>(root, "bg/btnUpgrade");
    // The image and the shadow sit on the same node as the button, hence the same path.
    imgUpgrade = Util::GetChildControl<Image>(root, "bg/btnUpgrade");
    shadowUpgrade = Util::GetChildControl<Shadow>(root, "bg/btnUpgrade");
    imgIn = Util::GetChildControl<Image>(root, "bg/btnUpgrade/imgIn");
    txtGem = Util::GetChildControl<Text>(root, "bg/btnUpgrade/imgGem/txtGem");
    txtCoin = Util::GetChildControl<Text>(root, "bg/btnUpgrade/imgCoin/txtCoin");
}

void WorldUpgradeWindow::OnOpen()
{
    UpgradeMgr& upgrades = UpgradeMgr::Instance();
    for (size_t i = 0; i < stageList.size(); ++i)
    {
        // The first summary is this stage, every later one the next (none after the last).
        stageList[i]->OnOpen(upgrades.GetRefWorld(i == 0));
    }
    // The costs come from the current stage's row and must be set before Fresh, which compares
    // against them. Without a row both are 0.
    const RefWorldLevel* current = upgrades.GetRefWorld(true);
    coinCost = current ? current->SpendCoin : 0.0;
    gemCost = current ? current->SpendGem : 0.0;
    Fresh();
}

void WorldUpgradeWindow::OnClose()
{
    BaseWindow::OnClose();
    for (auto& panel : stageList)
    {
        panel->OnClose();
    }
}

void WorldUpgradeWindow::InitMsg()
{
    subscriptions.Add(SendType::OnEarnChange, BroadcastCallBack::Of(this, &WorldUpgradeWindow::OnEarnChange));
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &WorldUpgradeWindow::OnCloseClick);
    }
    if (btnUpgrade)
    {
        btnUpgrade->onClick.AddListener(this, &WorldUpgradeWindow::OnUpgradeClick);
    }
}

void WorldUpgradeWindow::ClearMsg()
{
    subscriptions.Clear();
    if (btnClose)
    {
        btnClose->onClick.RemoveListener(this, &WorldUpgradeWindow::OnCloseClick);
    }
    if (btnUpgrade)
    {
        btnUpgrade->onClick.RemoveListener(this, &WorldUpgradeWindow::OnUpgradeClick);
    }
}

void WorldUpgradeWindow::OnEarnChange(const BroadcastCallBack::Args& /*objs*/)
{
    Fresh();
}

void WorldUpgradeWindow::Fresh()
{
    const ToolMgr& tool = ToolMgr::Instance();
    const WorldMgr& worlds = WorldMgr::Instance();
    UpgradeMgr& upgrades = UpgradeMgr::Instance();
    if (txtGem)
    {
        txtGem->SetText(tool.ACNumDown(worlds.EarnGem(), 3) + "/" + tool.ACNum(gemCost, false, 3));
    }
    if (txtCoin)
    {
        txtCoin->SetText(tool.ACNumDown(worlds.EarnCoin(), 3) + "/" + tool.ACNum(coinCost, false, 3));
    }
    // All three conditions must hold, and reaching a cost exactly is enough: 500 earned meets a
    // cost of 500. The comparison uses the raw amounts, not the shortened texts above.
    const bool met = coinCost <= worlds.EarnCoin() && upgrades.LandFinished() && worlds.EarnGem() >= gemCost;
    FreshColor(met);
    // The guide finger is sent to the button only at world level 1. The message goes out on each
    // Fresh, whether or not the requirements are met.
    if (upgrades.WorldLevel() == 1 && btnUpgrade)
    {
        Send::SendMsg(SendType::FreshFingerPos,
                      {static_cast<Transform*>(btnUpgrade->transform()), UpgradeType::World, true});
    }
}

void WorldUpgradeWindow::FreshColor(bool met)
{
    // The button's interactable flag serves as the record of the last result, so the colours are
    // touched only when it changes. Setting that flag elsewhere would leave the colours behind.
    if (!btnUpgrade || btnUpgrade->interactable() == met)
    {
        return;
    }
    btnUpgrade->SetInteractable(met);
    if (imgUpgrade)
    {
        imgUpgrade->SetColor(met ? lightColor : greyColor);
    }
    if (shadowUpgrade)
    {
        shadowUpgrade->SetEffectColor(met ? lightShadowColor : greyShadowColor);
    }
    if (imgIn)
    {
        imgIn->SetColor(met ? lightInColor : greyInColor);
    }
}

void WorldUpgradeWindow::OnCloseClick()
{
    WindowMgr::Instance().CloseWindow<WorldUpgradeWindow>();
    if (MainWindow* main = MainWindow::Instance())
    {
        main->OnWorldUpgradeClose();
    }
}

void WorldUpgradeWindow::OnUpgradeClick()
{
    // The button only takes taps while every requirement is met.
    if (MainWindow* main = MainWindow::Instance())
    {
        // Hides the finger only if it points at the world upgrade; a finger for another upgrade is
        // left alone.
        if (main->FingerShown() && main->FingerUpgradeType() == UpgradeType::World)
        {
            main->HideFinger();
        }
    }
    WindowMgr::Instance().CloseWindow<MainWindow>();
    // The new level and the emptied balances are saved together or not at all.
    const LocalSave::Action action;
    UpgradeMgr::Instance().WorldUpgrade();
    // Sets the whole balance to zero instead of subtracting the cost: 800 gold against a cost of
    // 500 leaves 0, not 300.
    CurrencyMgr::Instance().SetGold(0.0);
    CurrencyMgr::Instance().SetGem(0.0);
    GameStateMgr::Instance().SwitchState(GameState::Loading);
}
