// MainWindow: the in-game interface over the board: balances, land progress, hero and skill buttons,
// the upgrade panel, the boost timers, the flying reward, the guide finger and the tap effect.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"
#include "model/UpgradeType.h"

#include "engine/core/Color.h"
#include "engine/tween/TweenHandle.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>

class Button;
class Image;
class Outline;
class ParticleSystem;
class Shadow;
class Text;
class Transform;
class FlyRewardProxy;
class TimePanelProxy;
class UpgradePanel;

// The boost timers ("TimePanel") and the flying reward ("FlyReward") are nodes of the template run by
// their companions (TimePanelProxy, FlyRewardProxy), which the window builds, opens, steps and closes.
//
// The guide finger is the node "Finger": a request (FreshFingerPos) re-parents it onto the control
// to tap next while the player is in world 1 at world level 1; the first request wins until something
// hides the finger again. It only ever points at what a tap can reach: a request for a control that
// takes no taps now, or that lies behind a pop-up, is dropped; a pop-up opening over the finger's
// target hides it, and once the last pop-up has gone every guide asks again.
class MainWindow : public BaseWindowWrapper<MainWindow>
{
public:
    using Args = BroadcastCallBack::Args;

    MainWindow();
    ~MainWindow() override;

    // The template's controls and the companions built on them, found once by InitCtrl.
    struct Controls
    {
        Image* imgMoney = nullptr;
        Text* txtMoney = nullptr;
        GameObject* moneyBG = nullptr;
        GameObject* timeBG = nullptr;
        GameObject* Finger = nullptr;
        std::unique_ptr<TimePanelProxy> timePanelProxy;
        std::unique_ptr<FlyRewardProxy> flyRewardProxy;
        std::unique_ptr<UpgradePanel> upgradePanel;
        ParticleSystem* tapFX = nullptr;
        Button* btnMap = nullptr;
        Image* imgFill = nullptr;
        Text* txtNum = nullptr;
        Image* imgGem = nullptr;
        Text* txtGem = nullptr;
        Button* btnUpgrade = nullptr;
        GameObject* tip = nullptr;
        Button* btnSkill = nullptr;
        Image* imgProgress = nullptr;
        Image* imgSkill = nullptr;
        Shadow* shadowSkill = nullptr;
        Image* imgSkillBG = nullptr;
        Outline* outSkillBG = nullptr;
    };

    // How the guide finger pokes.
    struct Tuning
    {
        // How far (interface units, sideways; twice as far down) the finger leans back between
        // pokes; its tip is the node's origin.
        float fingerPullBack = 10.0f;
        // Targets right of this interface x get the hand mirrored, so that it stays on screen.
        float fingerMirrorFrom = 275.0f;
    };

    // The skill button lit (ready) and greyed (cooling down).
    static constexpr Color skillLightColor = Color::FromBytes(0xFF, 0xB5, 0x00);
    static constexpr Color skillLightShadowColor = Color::FromBytes(0xC5, 0x8C, 0x00);
    static constexpr Color skillGreyColor = Color::FromBytes(0xB5, 0xB5, 0xB5);
    static constexpr Color skillShadowGreyColor = Color::FromBytes(0x96, 0x96, 0x96);
    static constexpr Color skillBGLightColor = Color::FromBytes(0xFF, 0xB5, 0x00);
    static constexpr Color skillBGShadowLightColor = Color::FromBytes(0xFF, 0x5F, 0x00);
    static constexpr Color skillBGGreyColor = Color::FromBytes(0xBF, 0xBF, 0xBF);
    static constexpr Color skillBGShadowGeryColor = Color::FromBytes(0xFF, 0xFF, 0xFF);

    const Tuning tuning{};

    const Controls& Ctrl() const { return ctrl; }
    // The upgrade line whose row the guide finger was last put on.
    UpgradeType FingerUpgradeType() const { return upgradeType; }

    void InitCtrl() override;
    void OnPreOpen() override {}
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;
    // Each frame while shown: the skill fill.
    void Update() override;

    void OnMapClick();
    void OnUpgradeClick();
    void OnSkillClick();

    void OnGoldChange(const Args& o);
    void OnGemChange(const Args& o);
    // [CurrencyType, world start position, coin count]: coins fly from the start to the counter.
    void ShowFlyCoin(const Args& o);
    void OnFloorUnlock(const Args& o);
    // [target node, UpgradeType, bool on the interface]: the guide finger's request.
    void FreshFingerPos(const Args& o);
    void OnLandUnlock(const Args& o);
    void FreshSkillMsg(const Args& o);
    // The hero window closed: a finger left on one of its rows moves to the button that opens it.
    void OnHeroUpgradeOpen(const Args& o);

    // The skill cooldown has run out: the skill button takes taps again.
    void OnSkillReady();
    // The level-up window was closed with its close button: the world guide is asked again.
    void OnWorldUpgradeClose();
    // A tap on the board at a screen pixel: the tap effect plays there.
    void FreshTailPos(glm::vec2 screenPosition);

    void FreshLandProgress();
    void FreshSkill(bool canUse);
    void ShowFlyEffect(const glm::vec3& start, const glm::vec3& target, int count, const std::string& icon);
    // Hides the guide finger where it is; the next request places it anew.
    void HideFinger();
    // The finger is on screen (shown, and its target too).
    bool FingerShown() const;

private:
    void StartFingerPoke(bool mirrored);
    void FaceFingerInward();
    // Hides a finger that a pop-up has come in front of; asks the guides again when none is left.
    void KeepFingerInSight();
    // The finger is hidden and every guide asks again, the hero's first.
    void AskGuidesAgain();
    void WorldGuideCheck();
    void HeroGuideCheck();
    void FreshTopBar();
    bool SkillUsable() const;

    Controls ctrl;
    UpgradeType upgradeType = UpgradeType::None;
    TweenHandle fingerTween;
    // A pop-up stood in front of this window at the last frame.
    bool popUpInFront = false;

    Subscriptions subscriptions;
};
