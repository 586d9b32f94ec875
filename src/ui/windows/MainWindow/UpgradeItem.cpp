#include "ui/windows/MainWindow/UpgradeItem.h"

#include "ui/windows/MainWindow/MainWindow.h"

#include "bridge/AdManager.h"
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
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace
{
void Show(Image* image, bool shown)
{
    if (image)
    {
        image->gameObject()->SetActive(shown);
    }
}
} // namespace

UpgradeItem::UpgradeItem(GameObject* node) : go(node)
{
    if (!go)
    {
        return;
    }
    Trans = go->transform();
    btnUpgrade = go->GetComponent<Button>();
    imgLock = Util::GetChildControl<Image>(go, "BG/imgLock");
    imgMoneyLock = Util::GetChildControl<Image>(go, "BG/imgMoney/imgMoneyLock");
    txtMoney = Util::GetChildControl<Text>(go, "BG/imgMoney/txtCoin");
    upgradeFX = Util::GetChildControl<ParticleSystem>(go, "upgradeFX");
    btnAD = Util::GetChildControl<Button>(go, "btnAD");
}

UpgradeItem::~UpgradeItem()
{
    tween.Kill();
}

bool UpgradeItem::Active() const
{
    return go && go->activeInHierarchy();
}

void UpgradeItem::SetData(::UpgradeItemInfo* info)
{
    upgradeItemInfo = info;
    HasClick = false;
    upgradeType = info ? info->upgradeType : UpgradeType::None;
    if (!go || !info)
    {
        return;
    }
    go->SetActive(true);
    if (upgradeType == UpgradeType::Merge)
    {
        FreshMerge();
    }
    FreshUnlockState();
    Fresh();
    if (btnUpgrade)
    {
        btnUpgrade->onClick.AddListener(this, &UpgradeItem::OnUpgradeClick);
    }
    if (btnAD)
    {
        btnAD->onClick.AddListener(this, &UpgradeItem::OnUpgradeClick);
    }
}

void UpgradeItem::ClearData()
{
    if (go)
    {
        go->SetActive(false);
    }
    if (btnUpgrade)
    {
        btnUpgrade->onClick.RemoveListener(this, &UpgradeItem::OnUpgradeClick);
    }
    if (btnAD)
    {
        btnAD->onClick.RemoveListener(this, &UpgradeItem::OnUpgradeClick);
    }
    HasClick = false;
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
    if (affordable)
    {
        state = UpgradeState::Normal;
    }
    else if (HasClick)
    {
        state = UpgradeState::AD;
    }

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
    if (!upgradeItemInfo || WorldMgr::Instance().isOnMerge)
    {
        return;
    }
    ClickAnim();
    if (upgradeItemInfo->Level() == 0)
    {
        if (MainWindow* main = MainWindow::Instance())
        {
            main->HideFinger();
        }
    }
    if (upgradeItemInfo->cost > 0.0)
    {
        HasClick = true;
        Send::SendMsg(SendType::FreshItemClick, {upgradeType});
    }
    if (state == UpgradeState::AD)
    {
        AdManager::Instance()->ShowRewardAD("FreeUpgrade", [this] { SuccessAD(); });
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

void UpgradeItem::SuccessAD()
{
    HasClick = false;
    UpgradeSuccess();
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

void UpgradeItem::ClickAnim()
{
    if (!Trans)
    {
        return;
    }
    tween.Kill();
    Transform* target = Trans;
    const glm::vec3 bounce = maxScale;
    const float time = scaleTime;
    tween = Tween::Scale(target, minScale, scaleTime);
    tween.OnComplete(
        [target, bounce, time] {
            Tween::Scale(target, bounce, time)
                .OnComplete([target, time] { Tween::Scale(target, 1.0f, time); });
        });
}
