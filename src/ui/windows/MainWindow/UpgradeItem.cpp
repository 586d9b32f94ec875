/*
 * Runs one line of the upgrade panel: it binds an info record, keeps price, locks and buttons in
 * step with the gem balance, and buys on a tap. Most lines buy at once, but a land line first
 * shows markers on the board and buys from their callback. An ad for land is therefore kept as a
 * credit, freeLandWaiting, until a purchase succeeds. Refreshes end in OnGoldChange, which also
 * asks for or withdraws the guide finger.
 */
#include "ui/windows/MainWindow/UpgradeItem.h"

#include "ui/windows/MainWindow/MainWindow.h"

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeItemInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"
#include "scene/WorldViewMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

UpgradeItem::UpgradeItem(GameObject* node)
    : UpgradeLine(node, "BG/imgLock", "BG/imgMoney/imgMoneyLock", "BG/imgMoney/txtCoin")
{
}

bool UpgradeItem::Active() const
{
    return go && go->activeInHierarchy();
}

void UpgradeItem::SetData(::UpgradeItemInfo* info)
{
    if (!Bind(info))
    {
        return;
    }
    if (upgradeType == UpgradeType::Merge)
    {
        FreshMerge();
    }
    // Comes before Fresh, which picks between the price and MAX by the flag set here.
    FreshUnlockState();
    Fresh();
    ListenButtons();
}

void UpgradeItem::ClearData()
{
    Unbind();
    // An unused land credit belongs to the current binding and must not pass to the next record.
    freeLandWaiting = false;
}

void UpgradeItem::FloorUnlock()
{
    if (upgradeType == UpgradeType::Merge)
    {
        FreshMerge();
    }
    FreshUnlockState();
}

void UpgradeItem::FreshMerge()
{
    if (go)
    {
        go->SetActive(WorldMgr::Instance().CanMerge());
    }
    // Shown again, the line reads the balance at once (and may call the finger).
    OnGoldChange();
}

void UpgradeItem::FreshUnlockState()
{
    if (!upgradeItemInfo)
    {
        return;
    }
    // Only land and machine lines can finish here, each by its own test; other types stay at
    // false. The line is redrawn only when the answer changes.
    bool finished = false;
    if (upgradeType == UpgradeType::Land)
    {
        finished = upgradeItemInfo->IsMax();
    }
    else if (upgradeType == UpgradeType::Machine)
    {
        finished = WorldMgr::Instance().FloorUnlockFinish();
    }
    if (finished != isUnlockFinish)
    {
        isUnlockFinish = finished;
        Fresh();
    }
}

void UpgradeItem::Fresh()
{
    if (!upgradeItemInfo)
    {
        return;
    }
    const ToolMgr& tools = ToolMgr::Instance();
    if (txtMoney)
    {
        if (isUnlockFinish)
        {
            txtMoney->SetText("MAX");
            txtMoney->SetColor(lightColor);
        }
        else
        {
            const double cost = upgradeItemInfo->cost;
            txtMoney->SetText(tools.ACNum(cost, false, 3));
            // A first colour from the balance alone; OnGoldChange below sets it again and also
            // counts a land credit.
            txtMoney->SetColor(CurrencyMgr::Instance().Gem() >= cost ? lightColor : greyColor);
        }
    }
    OnGoldChange();
}

void UpgradeItem::OnGoldChange()
{
    // A hidden line keeps its state in step with the balance too: it is shown again (a merge becomes
    // possible, the panel opens) without a balance change, and must not show a stale lock then.
    if (!upgradeItemInfo)
    {
        return;
    }
    // A tile already paid for by an ad is "affordable": the line takes the tap that shows the markers.
    const bool affordable = CurrencyMgr::Instance().Gem() >= upgradeItemInfo->cost || freeLandWaiting;
    // A finished line counts as locked whatever the balance. With a cost of 50 and 30 gems, both
    // locks show and the upgrade button is off; a waiting land credit opens the line at the same
    // balance.
    const bool max = isUnlockFinish;
    Show(imgLock, !affordable || max);
    if (btnAD)
    {
        btnAD->gameObject()->SetActive(HasClick && !affordable && !max);
    }
    Show(imgMoneyLock, !affordable || max);
    if (btnUpgrade)
    {
        btnUpgrade->SetInteractable(affordable && !max);
    }
    if (txtMoney)
    {
        txtMoney->SetColor(max || affordable ? lightColor : greyColor);
    }
    FreshState(affordable);

    // Only a line on screen may call the guide finger.
    if (!Active() || UpgradeMgr::Instance().WorldLevel() != 1 || upgradeItemInfo->Level() != 0 || max ||
        !btnUpgrade)
    {
        return;
    }
    Transform* button = btnUpgrade->transform();
    // The condition differs by type: merge needs a possible merge, land asks even when it cannot
    // be paid for, machine and income ask only when affordable.
    switch (upgradeType)
    {
    case UpgradeType::Merge:
        if (WorldMgr::Instance().CanMerge())
        {
            Send::SendMsg(SendType::FreshFingerPos, {button, upgradeType, true});
        }
        break;
    case UpgradeType::Land:
        Send::SendMsg(SendType::FreshFingerPos, {button, upgradeType, true});
        break;
    case UpgradeType::Machine:
    case UpgradeType::Income:
        if (affordable)
        {
            Send::SendMsg(SendType::FreshFingerPos, {button, upgradeType, true});
        }
        else if (MainWindow* main = MainWindow::Instance(); main && main->FingerUpgradeType() == upgradeType)
        {
            // Withdraws the finger only if it was last put on this line's type, so an unaffordable
            // line does not remove another line's hint.
            main->HideFinger();
        }
        break;
    default:
        break;
    }
}

void UpgradeItem::OnUpgradeClick()
{
    if (!Press())
    {
        return;
    }
    // Tested before OfferAd, so that a tile already earned by an ad does not lead to another
    // offer.
    if (upgradeType == UpgradeType::Land && freeLandWaiting)
    {
        ToggleLandMarkers();
        return;
    }
    if (OfferAd())
    {
        return;
    }
    if (upgradeType != UpgradeType::Land)
    {
        if (upgradeFX)
        {
            upgradeFX->Play();
        }
        UpgradeSuccess();
        return;
    }
    ToggleLandMarkers();
}

// The flag lives in WorldMgr, so it is shared with Buy, which may close the markers too. It is set
// before the view is told to show or hide.
void UpgradeItem::ToggleLandMarkers()
{
    WorldMgr& world = WorldMgr::Instance();
    if (world.isShowLandUI)
    {
        world.isShowLandUI = false;
        WorldViewMgr::Instance().HideLandUI();
        return;
    }
    world.isShowLandUI = true;
    // The purchase happens when the view runs this callback, and the result tells it whether the
    // tile was bought. It captures this, so the item must outlive the markers.
    WorldViewMgr::Instance().ShowLandUI(
        [this]
        {
            if (!Buy())
            {
                return false;
            }
            if (upgradeFX)
            {
                upgradeFX->Play();
            }
            return true;
        });
}

void UpgradeItem::SuccessAD()
{
    if (upgradeType != UpgradeType::Land)
    {
        UpgradeLine::SuccessAD();
        return;
    }
    // The ad buys no tile yet: it leaves a credit, and the refresh below unlocks the line for it.
    HasClick = false;
    freeLandWaiting = true;
    OnGoldChange();
    // The call below is a toggle, so without this test markers already on the board would be
    // closed.
    if (!WorldMgr::Instance().isShowLandUI)
    {
        ToggleLandMarkers();
    }
}

void UpgradeItem::UpgradeSuccess()
{
    Buy();
}

bool UpgradeItem::Buy()
{
    if (!upgradeItemInfo)
    {
        return false;
    }
    WorldMgr& world = WorldMgr::Instance();
    if (upgradeType == UpgradeType::Merge)
    {
        world.LockMerge();
    }
    // Read before OnUpgrade and Fresh. Land relies on its own credit, because its purchase comes
    // later than the ad; the other types are free while the line is in the AD state.
    const bool free = upgradeType == UpgradeType::Land ? freeLandWaiting : state == UpgradeState::AD;
    const bool bought = upgradeItemInfo->OnUpgrade(free);
    if (!bought)
    {
        // Refused: no merge will run to lift the lock.
        world.UnlockMerge();
    }
    else if (upgradeType == UpgradeType::Land)
    {
        // Spent only on success, so a refused purchase keeps the credit for another try.
        freeLandWaiting = false;
    }
    Fresh();
    // Trying to buy on one of these lines ends the choice of a tile, even when the purchase was
    // refused.
    if ((upgradeType == UpgradeType::Merge || upgradeType == UpgradeType::Income ||
         upgradeType == UpgradeType::Machine) &&
        world.isShowLandUI)
    {
        world.isShowLandUI = false;
        WorldViewMgr::Instance().HideLandUI();
    }
    return bought;
}
