// HeroUpgradePanel: one gold-paid row of the hero upgrade window: level, current and next value,
// price, locks, the free-upgrade ad offer and the press animation.
#pragma once

#include "ui/windows/MainWindow/UpgradeLine.h"

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"

class GameObject;
class Image;
class Text;
class UpgradeItemInfo;

class HeroUpgradePanel : public UpgradeLine
{
public:
    using Args = BroadcastCallBack::Args;

    explicit HeroUpgradePanel(GameObject* node);

    void SetData(UpgradeItemInfo* info);
    void ClearData();
    // Price text, then the row against the gold balance.
    void Fresh();
    void OnGoldChange();
    void OnGoldChangeMsg(const Args& o);
    void OnUpgradeClick() override;
    void UpgradeSuccess() override;

    Text* txtPreValue = nullptr;
    Text* txtCurValue = nullptr;
    Image* imgLevelLock = nullptr;
    Text* txtLevel = nullptr;

private:
    Subscriptions subscriptions;
};
