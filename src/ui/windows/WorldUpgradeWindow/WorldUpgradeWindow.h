// WorldUpgradeWindow: compares this stage with the next and levels the world up once it has earned enough.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"
#include "ui/windows/WorldUpgradeWindow/StagePanel.h"

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"

#include "engine/core/Color.h"

#include <memory>
#include <string>
#include <vector>

class Button;
class Image;
class Shadow;
class Text;

class WorldUpgradeWindow : public BaseWindowWrapper<WorldUpgradeWindow>
{
public:
    Transform* stage = nullptr; // "bg/Stage"
    std::vector<std::unique_ptr<StagePanel>> stageList;
    Button* btnClose = nullptr;   // "bg/btnClose"
    Button* btnUpgrade = nullptr; // "bg/btnUpgrade"
    Image* imgUpgrade = nullptr;
    Shadow* shadowUpgrade = nullptr;
    Image* imgIn = nullptr;  // "bg/btnUpgrade/imgIn"
    Text* txtGem = nullptr;  // "bg/btnUpgrade/imgGem/txtGem"
    Text* txtCoin = nullptr; // "bg/btnUpgrade/imgCoin/txtCoin"
    double coinCost = 0.0;
    double gemCost = 0.0;
    // The upgrade button, its needs met or not.
    static constexpr Color lightColor = Color::FromBytes(0x36, 0xB7, 0x3A);
    static constexpr Color lightShadowColor = Color::FromBytes(0x1E, 0x99, 0x17);
    static constexpr Color greyColor = Color::FromBytes(0x95, 0x95, 0x95);
    static constexpr Color greyShadowColor = Color::FromBytes(0x95, 0x95, 0x95);
    static constexpr Color lightInColor = Color::FromBytes(0x3B, 0xAD, 0x13);
    static constexpr Color greyInColor = Color::FromBytes(0x9D, 0x9D, 0x9D);

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    // Earned amounts against the costs, the button's colours and the world guide.
    void Fresh();
    void FreshColor(bool met);
    void OnEarnChange(const BroadcastCallBack::Args& objs);
    void OnCloseClick();
    void OnUpgradeClick();

private:
    Subscriptions subscriptions;
};
