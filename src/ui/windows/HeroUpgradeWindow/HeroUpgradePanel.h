// HeroUpgradePanel: one gold-paid row of the hero upgrade window: level, current and next value,
// price, locks, the free-upgrade ad offer and the press animation.
#pragma once

#include "ui/windows/MainWindow/UpgradeState.h"

#include "core/BroadcastCallBack.h"
#include "model/UpgradeType.h"

#include "engine/tween/TweenHandle.h"

#include <glm/vec3.hpp>

#include <string>

class Button;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Transform;
class UpgradeItemInfo;

class HeroUpgradePanel
{
public:
    using Args = BroadcastCallBack::Args;

    explicit HeroUpgradePanel(GameObject* node);
    ~HeroUpgradePanel();
    HeroUpgradePanel(const HeroUpgradePanel&) = delete;
    HeroUpgradePanel& operator=(const HeroUpgradePanel&) = delete;

    void SetData(UpgradeItemInfo* info);
    void ClearData();
    // Price text, then the row against the gold balance.
    void Fresh();
    void OnGoldChange();
    void OnGoldChangeMsg(const Args& o);
    void OnUpgradeClick();
    void SuccessAD();
    void UpgradeSuccess();

    GameObject* go = nullptr;
    Transform* Trans = nullptr;
    Button* btnUpgrade = nullptr;
    Image* imgLock = nullptr;
    Image* imgMoneyLock = nullptr;
    Text* txtMoney = nullptr;
    bool HasClick = false;
    ParticleSystem* upgradeFX = nullptr;
    UpgradeType upgradeType = UpgradeType::None;
    UpgradeItemInfo* upgradeItemInfo = nullptr; // the bound line
    UpgradeState state = UpgradeState::Normal;
    Button* btnAD = nullptr;
    Text* txtPreValue = nullptr;
    Text* txtCurValue = nullptr;
    Image* imgLevelLock = nullptr;
    Text* txtLevel = nullptr;
    glm::vec3 maxScale{1.2f};
    glm::vec3 minScale{0.8f};
    float scaleTime = 0.1f;
    TweenHandle tween;
    std::string greyColor = "#FF4949";
    std::string lightColor = "#FFFFFF";

private:
    void ClickAnim();
};
