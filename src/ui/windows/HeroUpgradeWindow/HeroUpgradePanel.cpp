/*
 * Keeps one upgrade row in step with its item and the gold balance, and carries a tap through to
 * the purchase. SetData binds the item, draws the row and subscribes to GoldChange; from then on
 * each change of balance runs OnGoldChange, which derives every lock, colour and button from one
 * affordability test. A tap passes through Press and OfferAd before UpgradeSuccess applies the
 * upgrade, redraws the row and informs the window and the world view. ClearData ends the binding
 * and the subscription.
 */
#include "ui/windows/HeroUpgradeWindow/HeroUpgradePanel.h"

#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"
#include "ui/windows/MainWindow/MainWindow.h"

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeItemInfo.h"
#include "model/WorldMgr.h"
#include "scene/WorldViewMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

HeroUpgradePanel::HeroUpgradePanel(GameObject* node)
    : UpgradeLine(node, "imgBG/imgLock", "imgBG/imgBG/imgCoinLock", "imgBG/imgBG/txtCoin")
{
    txtPreValue = Util::GetChildControl<Text>(go, "imgBG/Value/PreValue");
    txtCurValue = Util::GetChildControl<Text>(go, "imgBG/Value/CurValue");
    imgLevelLock = Util::GetChildControl<Image>(go, "imgBG/imgLevelBG/imgLevelLock");
    txtLevel = Util::GetChildControl<Text>(go, "imgBG/imgLevelBG/txtLevel");
}

void HeroUpgradePanel::SetData(UpgradeItemInfo* info)
{
    // When Bind refuses, the row gets no button listeners and no gold subscription from this call.
    if (!Bind(info))
    {
        return;
    }
    Fresh();
    ListenButtons();
    subscriptions.Add(SendType::GoldChange, BroadcastCallBack::Of(this, &HeroUpgradePanel::OnGoldChangeMsg));
}

void HeroUpgradePanel::ClearData()
{
    Unbind();
    subscriptions.Clear();
}

void HeroUpgradePanel::Fresh()
{
    if (!upgradeItemInfo)
    {
        return;
    }
    if (txtMoney)
    {
        txtMoney->SetText(ToolMgr::Instance().ACNum(upgradeItemInfo->cost, false, 3));
    }
    OnGoldChange();
}

void HeroUpgradePanel::OnGoldChangeMsg(const Args& /*o*/)
{
    OnGoldChange();
}

void HeroUpgradePanel::OnGoldChange()
{
    // A row out of sight keeps its state too, so that it never opens stale; it only may not call
    // the guide finger.
    if (!upgradeItemInfo || !go)
    {
        return;
    }
    // An exact balance is enough: 100 gold buys a cost of 100.
    const bool affordable = CurrencyMgr::Instance().Gold() >= upgradeItemInfo->cost;
    if (txtLevel)
    {
        txtLevel->SetText(std::to_string(upgradeItemInfo->Level()));
    }
    if (txtPreValue)
    {
        txtPreValue->SetText(std::to_string(upgradeItemInfo->GetValue(upgradeType, false)));
    }
    if (txtCurValue)
    {
        txtCurValue->SetText(std::to_string(upgradeItemInfo->GetValue(upgradeType, true)));
    }
    Show(imgLock, !affordable);
    if (btnAD)
    {
        // The ad button needs both a remembered tap and too little gold, so it disappears as soon
        // as the balance covers the cost or another row is tapped.
        btnAD->gameObject()->SetActive(HasClick && !affordable);
    }
    Show(imgMoneyLock, !affordable);
    if (btnUpgrade)
    {
        btnUpgrade->SetInteractable(affordable);
    }
    Show(imgLevelLock, !affordable);
    if (txtMoney)
    {
        txtMoney->SetColor(affordable ? lightColor : greyColor);
    }
    FreshState(affordable);
    // The guide finger is called only for a line still at level 0 that can be bought and is
    // visible now.
    if (upgradeItemInfo->Level() == 0 && affordable && btnUpgrade && go->activeInHierarchy())
    {
        Send::SendMsg(SendType::FreshFingerPos, {btnUpgrade->transform(), upgradeType, true});
    }
}

void HeroUpgradePanel::OnUpgradeClick()
{
    if (!Press())
    {
        return;
    }
    // Only a row with a price clears the other rows' taps; a free one leaves them as they are.
    if (upgradeItemInfo->cost > 0.0)
    {
        if (HeroUpgradeWindow* window = HeroUpgradeWindow::Instance())
        {
            window->FreshClick(upgradeType);
        }
    }
    // A true result ends the tap here, so neither the effect nor the purchase follows.
    if (OfferAd())
    {
        return;
    }
    if (upgradeFX)
    {
        upgradeFX->Play();
    }
    UpgradeSuccess();
}

void HeroUpgradePanel::UpgradeSuccess()
{
    if (!upgradeItemInfo)
    {
        return;
    }
    // Must precede Fresh, which reads the cost and level again from the item. The flag tells the
    // item whether the row was in its ad state.
    upgradeItemInfo->OnUpgrade(state == UpgradeState::AD);
    // The finger is hidden only if it points at this line; one guiding to another line stays.
    if (MainWindow* main = MainWindow::Instance();
        main && main->FingerUpgradeType() == upgradeType && main->FingerShown())
    {
        main->HideFinger();
    }
    Fresh();
    if (HeroUpgradeWindow* window = HeroUpgradeWindow::Instance())
    {
        window->Upgrade();
    }
    WorldViewMgr::Instance().OnHeroUpgrade();
}
