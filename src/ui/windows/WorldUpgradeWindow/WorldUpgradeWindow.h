// WorldUpgradeWindow: compares this stage with the next and levels the world up once it has earned enough.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"
#include "ui/windows/WorldUpgradeWindow/StagePanel.h"

#include "core/BroadcastCallBack.h"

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
    std::string lightColor = "#36B73A";
    std::string lightShadowColor = "#1E9917";
    std::string greyColor = "#959595";
    std::string greyShadowColor = "#959595";
    std::string lightInColor = "#3BAD13";
    std::string greyInColor = "#9D9D9D";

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
};
