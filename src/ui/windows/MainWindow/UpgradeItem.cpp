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
    FreshUnlockState();
    Fresh();
    ListenButtons();
}

void UpgradeItem::ClearData()
{
    Unbind();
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
}

void UpgradeItem::FreshUnlockState()
{
    if (!upgradeItemInfo)
    {
        return;
    }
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
            txtMoney->SetColor(tools.HexToColor(lightColor));
        }
        else
        {
            const double cost = upgradeItemInfo->cost;
            txtMoney->SetText(tools.ACNum(cost, false, 3));
            txtMoney->SetColor(
                tools.HexToColor(CurrencyMgr::Instance().Gem() >= cost ? lightColor : greyColor));
        }
    }
    OnGoldChange();
}

void UpgradeItem::OnGoldChange()
{
    if (!upgradeItemInfo || !Active())
    {
        return;
    }
    const bool affordable = CurrencyMgr::Instance().Gem() >= upgradeItemInfo->cost;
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
        txtMoney->SetColor(ToolMgr::Instance().HexToColor(max || affordable ? lightColor : greyColor));
    }
    FreshState(affordable);

    if (UpgradeMgr::Instance().WorldLevel() != 1 || upgradeItemInfo->Level() != 0 || max || !btnUpgrade)
    {
        return;
    }
    Transform* button = btnUpgrade->transform();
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
        else if (MainWindow* main = MainWindow::Instance(); main && main->upgradeType == upgradeType)
        {
            main->HideFinger();
        }
        break;
    default:
        break;
    }
}

void UpgradeItem::OnUpgradeClick()
{
    if (!Press() || OfferAd())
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
    WorldMgr& world = WorldMgr::Instance();
    if (world.isShowLandUI)
    {
        world.isShowLandUI = false;
        WorldViewMgr::Instance().HideLandUI();
    }
    else
    {
        world.isShowLandUI = true;
        WorldViewMgr::Instance().ShowLandUI(
            [this]
            {
                if (upgradeFX)
                {
                    upgradeFX->Play();
                }
                UpgradeSuccess();
            });
    }
}

void UpgradeItem::UpgradeSuccess()
{
    if (!upgradeItemInfo)
    {
        return;
    }
    WorldMgr& world = WorldMgr::Instance();
    if (upgradeType == UpgradeType::Merge)
    {
        world.isOnMerge = true;
    }
    upgradeItemInfo->OnUpgrade(state == UpgradeState::AD);
    Fresh();
    if ((upgradeType == UpgradeType::Merge || upgradeType == UpgradeType::Income ||
         upgradeType == UpgradeType::Machine) &&
        world.isShowLandUI)
    {
        world.isShowLandUI = false;
        WorldViewMgr::Instance().HideLandUI();
    }
}
