/*
 * Common half of a paid upgrade line, which derived lines complete with OnUpgradeClick and
 * UpgradeSuccess. Bind attaches a model line and ListenButtons routes both buttons to the derived
 * click handler; Unbind undoes the listening and hides the node. Press remembers an attempt in
 * HasClick, FreshState turns that memory and the balance into a state, and OfferAd acts on the
 * state. A finished ad comes back through SuccessAD.
 */
#include "ui/windows/MainWindow/UpgradeLine.h"

#include "ui/windows/MainWindow/MainWindow.h"

#include "bridge/AdManager.h"
#include "core/Send.h"
#include "core/Util.h"
#include "model/UpgradeItemInfo.h"
#include "model/WorldMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

UpgradeLine::UpgradeLine(GameObject* node, const char* lockPath, const char* moneyLockPath,
                         const char* moneyPath)
    : go(node)
{
    if (!go)
    {
        return;
    }
    Trans = go->transform();
    btnUpgrade = go->GetComponent<Button>();
    imgLock = Util::GetChildControl<Image>(go, lockPath);
    imgMoneyLock = Util::GetChildControl<Image>(go, moneyLockPath);
    txtMoney = Util::GetChildControl<Text>(go, moneyPath);
    upgradeFX = Util::GetChildControl<ParticleSystem>(go, "upgradeFX");
    btnAD = Util::GetChildControl<Button>(go, "btnAD");
}

UpgradeLine::~UpgradeLine()
{
    tween.Kill();
}

bool UpgradeLine::Bind(UpgradeItemInfo* info)
{
    // The fields are reset before the check, so a line without a node or model still drops its
    // previous binding and press.
    upgradeItemInfo = info;
    HasClick = false;
    upgradeType = info ? info->upgradeType : UpgradeType::None;
    if (!go || !info)
    {
        return false;
    }
    go->SetActive(true);
    return true;
}

void UpgradeLine::ListenButtons()
{
    if (btnUpgrade)
    {
        btnUpgrade->onClick.AddListener(this, &UpgradeLine::OnUpgradeClick);
    }
    if (btnAD)
    {
        btnAD->onClick.AddListener(this, &UpgradeLine::OnUpgradeClick);
    }
}

void UpgradeLine::Unbind()
{
    if (go)
    {
        go->SetActive(false);
    }
    if (btnUpgrade)
    {
        btnUpgrade->onClick.RemoveListener(this, &UpgradeLine::OnUpgradeClick);
    }
    if (btnAD)
    {
        btnAD->onClick.RemoveListener(this, &UpgradeLine::OnUpgradeClick);
    }
    HasClick = false;
}

// The finger is hidden only by a press at level 0, the first step of a line.
bool UpgradeLine::Press()
{
    if (!upgradeItemInfo || WorldMgr::Instance().isOnMerge)
    {
        return false;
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
        // Set before the message goes out: the panel clears HasClick on the other lines and leaves
        // the sender's alone. A step that costs nothing leaves no memory, so it cannot lead to an
        // ad offer.
        HasClick = true;
        Send::SendMsg(SendType::FreshItemClick, {upgradeType});
    }
    return true;
}

bool UpgradeLine::OfferAd()
{
    if (state != UpgradeState::AD)
    {
        return false;
    }
    // The callback holds a plain pointer to this line, so the line has to outlive the ad.
    AdManager::Instance()->ShowRewardAD("FreeUpgrade", [this] { SuccessAD(); });
    return true;
}

void UpgradeLine::FreshState(bool affordable)
{
    if (affordable)
    {
        state = UpgradeState::Normal;
    }
    else if (HasClick)
    {
        state = UpgradeState::AD;
    }
}

void UpgradeLine::SuccessAD()
{
    // Cleared first, so that a FreshState run during UpgradeSuccess cannot select the ad again.
    HasClick = false;
    UpgradeSuccess();
}

void UpgradeLine::ClickAnim()
{
    if (!Trans)
    {
        return;
    }
    tween.Kill();
    // The callbacks copy what they need instead of reading the line later. With the default values
    // the scale goes to 0.8, then 1.2, then 1.0, at 0.1 s a step, 0.3 s in all.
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

void UpgradeLine::Show(Image* image, bool shown)
{
    if (image)
    {
        image->gameObject()->SetActive(shown);
    }
}
