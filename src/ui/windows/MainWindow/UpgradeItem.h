// UpgradeItem: one gem-paid line of the upgrade panel: price or "MAX", locks, the free-upgrade ad
// offer, the press animation and its part of the first world's guide finger.
#pragma once

#include "ui/windows/MainWindow/UpgradeState.h"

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

class UpgradeItem
{
public:
    explicit UpgradeItem(GameObject* node);
    ~UpgradeItem();
    UpgradeItem(const UpgradeItem&) = delete;
    UpgradeItem& operator=(const UpgradeItem&) = delete;

    void SetData(UpgradeItemInfo* info);
    void ClearData();
    // Machine and Merge after a floor change: merge visibility, then the maximum state.
    void FloorUnlock();
    void OnUpgradeClick();
    // A watched rewarded ad pays for the step.
    void SuccessAD();
    void UpgradeSuccess();
    // Price text and colour, then the balance refresh.
    void Fresh();
    // The Merge line shows only while two floors can be merged.
    void FreshMerge();
    // Land ends when every tile is unlocked, Machine when no free tile is left.
    void FreshUnlockState();
    // Locks, ad offer, interactable, colour, state and the guide finger against the gem balance.
    void OnGoldChange();
    void ClickAnim();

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
    bool isUnlockFinish = false;
    Button* btnAD = nullptr;
    glm::vec3 maxScale{1.2f};
    glm::vec3 minScale{0.8f};
    float scaleTime = 0.1f;
    TweenHandle tween;
    std::string greyColor = "#FF4949";
    std::string lightColor = "#FFFFFF";

private:
    bool Active() const;
};
