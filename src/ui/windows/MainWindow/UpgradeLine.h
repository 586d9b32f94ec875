// UpgradeLine: what every paid upgrade line shares: its button, price text and locks, the
// free-upgrade ad offer and the press animation.
#pragma once

#include "ui/windows/MainWindow/UpgradeState.h"

#include "model/UpgradeType.h"

#include "engine/core/Color.h"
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

class UpgradeLine
{
public:
    virtual ~UpgradeLine();
    UpgradeLine(const UpgradeLine&) = delete;
    UpgradeLine& operator=(const UpgradeLine&) = delete;

    virtual void OnUpgradeClick() = 0;
    virtual void UpgradeSuccess() = 0;
    // A watched rewarded ad pays for the step.
    virtual void SuccessAD();
    // Shrinks, overshoots and settles back to the line's own size.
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
    Button* btnAD = nullptr;
    glm::vec3 maxScale{1.2f};
    glm::vec3 minScale{0.8f};
    float scaleTime = 0.1f;
    TweenHandle tween;
    // The price text, affordable or not.
    static constexpr Color greyColor = Color::FromBytes(0xFF, 0x49, 0x49);
    static constexpr Color lightColor = Color::FromBytes(0xFF, 0xFF, 0xFF);

protected:
    // Finds the button on the node, its "upgradeFX" and "btnAD" children and the locks and price text
    // at the given paths.
    UpgradeLine(GameObject* node, const char* lockPath, const char* moneyLockPath, const char* moneyPath);

    // Binds the line and shows it; false (nothing shown) without a node or a line.
    bool Bind(UpgradeItemInfo* info);
    // The upgrade and ad buttons both call OnUpgradeClick.
    void ListenButtons();
    // Hides the line, lets go of its buttons and forgets the press.
    void Unbind();
    // The common start of a press: the animation, the guide finger and the ad offer's memory of it.
    // False when the press does nothing (no line, or a merge is running).
    bool Press();
    // Shows the rewarded ad when the next step is paid with one; true when it did.
    bool OfferAd();
    // With the means the next step is paid normally; without them, once pressed, with an ad.
    void FreshState(bool affordable);

    static void Show(Image* image, bool shown);
};
