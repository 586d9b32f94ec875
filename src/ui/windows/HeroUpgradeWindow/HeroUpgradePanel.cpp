#include "ui/windows/HeroUpgradeWindow/HeroUpgradePanel.h"

#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"
#include "ui/windows/MainWindow/MainWindow.h"

#include "bridge/AdManager.h"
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
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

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

HeroUpgradePanel::HeroUpgradePanel(GameObject* node) : go(node)
{
    if (!go)
    {
        return;
    }
    Trans = go->transform();
    btnUpgrade = go->GetComponent<Button>();
    imgLock = Util::GetChildControl<Image>(go, "imgBG/imgLock");
    imgMoneyLock = Util::GetChildControl<Image>(go, "imgBG/imgBG/imgCoinLock");
    txtMoney = Util::GetChildControl<Text>(go, "imgBG/imgBG/txtCoin");
    upgradeFX = Util::GetChildControl<ParticleSystem>(go, "upgradeFX");
    btnAD = Util::GetChildControl<Button>(go, "btnAD");
    txtPreValue = Util::GetChildControl<Text>(go, "imgBG/Value/PreValue");
    txtCurValue = Util::GetChildControl<Text>(go, "imgBG/Value/CurValue");
    imgLevelLock = Util::GetChildControl<Image>(go, "imgBG/imgLevelBG/imgLevelLock");
    txtLevel = Util::GetChildControl<Text>(go, "imgBG/imgLevelBG/txtLevel");
}

HeroUpgradePanel::~HeroUpgradePanel()
{
    tween.Kill();
}

void HeroUpgradePanel::SetData(UpgradeItemInfo* info)
{
    upgradeItemInfo = info;
    HasClick = false;
    upgradeType = info ? info->upgradeType : UpgradeType::None;
    if (!go || !info)
    {
        return;
    }
    go->SetActive(true);
    Fresh();
    if (btnUpgrade)
    {
        btnUpgrade->onClick.AddListener(this, &HeroUpgradePanel::OnUpgradeClick);
    }
    if (btnAD)
    {
        btnAD->onClick.AddListener(this, &HeroUpgradePanel::OnUpgradeClick);
    }
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, &HeroUpgradePanel::OnGoldChangeMsg));
}

void HeroUpgradePanel::ClearData()
{
    if (go)
    {
        go->SetActive(false);
    }
    if (btnUpgrade)
    {
        btnUpgrade->onClick.RemoveListener(this, &HeroUpgradePanel::OnUpgradeClick);
    }
    if (btnAD)
    {
        btnAD->onClick.RemoveListener(this, &HeroUpgradePanel::OnUpgradeClick);
    }
    HasClick = false;
    Send::UnregisterMsg(SendType::GoldChange,
                        BroadcastCallBack::Of(this, &HeroUpgradePanel::OnGoldChangeMsg));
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
    if (!upgradeItemInfo || !go || !go->activeInHierarchy())
    {
        return;
    }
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
        txtMoney->SetColor(ToolMgr::Instance().HexToColor(affordable ? lightColor : greyColor));
    }
    if (affordable)
    {
        state = UpgradeState::Normal;
    }
    else if (HasClick)
    {
        state = UpgradeState::AD;
    }
    if (upgradeItemInfo->Level() == 0 && affordable && btnUpgrade)
    {
        Send::SendMsg(SendType::FreshFingerPos, {btnUpgrade->transform(), upgradeType, true});
    }
}

void HeroUpgradePanel::OnUpgradeClick()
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
        if (HeroUpgradeWindow* window = HeroUpgradeWindow::Instance())
        {
            window->FreshClick(upgradeType);
        }
    }
    if (state == UpgradeState::AD)
    {
        AdManager::Instance()->ShowRewardAD("FreeUpgrade", [this] { SuccessAD(); });
        return;
    }
    if (upgradeFX)
    {
        upgradeFX->Play();
    }
    UpgradeSuccess();
}

void HeroUpgradePanel::SuccessAD()
{
    HasClick = false;
    UpgradeSuccess();
}

void HeroUpgradePanel::UpgradeSuccess()
{
    if (!upgradeItemInfo)
    {
        return;
    }
    upgradeItemInfo->OnUpgrade(state == UpgradeState::AD);
    if (MainWindow* main = MainWindow::Instance();
        main && main->upgradeType == upgradeType && main->FingerShown())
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

void HeroUpgradePanel::ClickAnim()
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
