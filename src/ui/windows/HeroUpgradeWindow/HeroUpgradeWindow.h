// HeroUpgradeWindow: spends gold on the current world's hero: balances, the hero model whose
// equipment grows with the lines, and one row per hero line. The world stands still while it is open.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"
#include "model/UpgradeType.h"

#include <glm/vec3.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Button;
class HeroUpgradePanel;
class ParticleSystem;
class RectTransform;
class Text;
class Transform;

// The rows are the children of "bg/UpgradePanel", each named after its line ("Power", "Defence",
// "Health"). The hero model under "Model" carries EquipModel markers: a marker's children (or the
// marker's own node) are the variants of its line; Health variants are armour pieces tagged with
// their slot name.
class HeroUpgradeWindow : public BaseWindowWrapper<HeroUpgradeWindow>
{
public:
    using Args = BroadcastCallBack::Args;

    HeroUpgradeWindow();
    ~HeroUpgradeWindow() override;

    Text* txtGem = nullptr;
    Text* txtCoin = nullptr;
    Button* btnClose = nullptr;
    Transform* upgradePanel = nullptr;
    // One row per line, in child order.
    std::vector<std::pair<UpgradeType, std::unique_ptr<HeroUpgradePanel>>> upgradeDic;
    Transform* model = nullptr;
    RectTransform* modelRect = nullptr;
    std::array<std::string, 5> equipIndex{"Shoes", "Belt", "Handguard", "Shoulder", "Helmet"};
    // Variants of each line, in hierarchy order (lines in the order first met).
    std::vector<std::pair<UpgradeType, std::vector<Transform*>>> equipDic;
    std::map<int, std::vector<Transform*>> armourDic;
    ParticleSystem* upgradeFX = nullptr;
    int equipNum = 3;
    int equipStep = 5;
    int maxEquipStep = 4;
    glm::vec3 scale{0.7f};

    void InitCtrl() override;
    void OnOpen() override;
    void OnClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnCloseClick();
    void OnGoldChange(const Args& o);
    void OnGemChange(const Args& o);

    // Every row of another line forgets its tap.
    void FreshClick(UpgradeType type);
    // A row was bought: the effect plays on the model and the equipment follows the levels.
    void Upgrade();
    void GetHeroEquip();
    void FreshEquip();

    HeroUpgradePanel* Row(UpgradeType type) const;

private:
    std::vector<Transform*>& EquipList(UpgradeType type);
    void AddVariant(UpgradeType type, Transform* variant);

    Subscriptions subscriptions;
};
