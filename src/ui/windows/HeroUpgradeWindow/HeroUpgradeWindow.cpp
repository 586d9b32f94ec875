/*
 * Lets the player upgrade the hero's lines and dresses the model to match their levels. InitCtrl
 * builds the rows and sorts the model's equipment by line, OnOpen binds each row to its upgrade
 * item, and OnClose releases them again. A purchase in a row comes back through FreshClick and
 * Upgrade, which reset the other rows' taps and refresh the equipment. FreshEquip turns levels
 * into visible pieces and relies on the lists that GetHeroEquip filled once at setup.
 */
#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"

#include "ui/framework/WindowMgr.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradePanel.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeMgr.h"
#include "scene/CameraMgr.h"
#include "scene/EquipModel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <functional>

REGISTER_COMPONENT(HeroUpgradeWindow)

namespace
{
// The hero line a row node is named after; None for any other name.
UpgradeType LineOfName(const std::string& name)
{
    for (UpgradeType type : {UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health})
    {
        if (name == UpgradeTypeName(type))
        {
            return type;
        }
    }
    return UpgradeType::None;
}

// Every EquipModel marker below `node` that is active, in hierarchy order.
void CollectMarkers(Transform* node, std::vector<EquipModel*>& out)
{
    for (int i = 0; i < node->childCount(); ++i)
    {
        Transform* child = node->GetChild(i);
        // An inactive node is skipped together with everything below it, so markers there take no
        // part even if they are activated later.
        if (!child->gameObject()->activeSelf())
        {
            continue;
        }
        if (EquipModel* marker = child->gameObject()->GetComponent<EquipModel>())
        {
            out.push_back(marker);
        }
        // Descends below a marker as well, so nested markers are collected too.
        CollectMarkers(child, out);
    }
}
} // namespace

// Defined here, where HeroUpgradePanel is a complete type; the header only forward-declares it,
// and destroying the unique_ptr rows needs the full definition.
HeroUpgradeWindow::HeroUpgradeWindow() = default;
HeroUpgradeWindow::~HeroUpgradeWindow() = default;

void HeroUpgradeWindow::InitCtrl()
{
    GameObject* root = gameObject();
    txtGem = Util::GetChildControl<Text>(root, "MainTop/imgGem/txtGold");
    txtCoin = Util::GetChildControl<Text>(root, "MainTop/imgGold/txtGold");
    btnClose = Util::GetChildControl<Button>(root, "MainTop/btnClose");
    upgradePanel = transform()->Find("bg/UpgradePanel");
    if (upgradePanel)
    {
        for (int i = 0; i < upgradePanel->childCount(); ++i)
        {
            GameObject* row = upgradePanel->GetChild(i)->gameObject();
            // A child whose name matches no line still gets a row, filed under None.
            upgradeDic.emplace_back(LineOfName(row->name), std::make_unique<HeroUpgradePanel>(row));
        }
    }
    model = transform()->Find("Model");
    // Stays null when the node has a plain Transform; OnOpen then sets only the scale.
    modelRect = model ? dynamic_cast<RectTransform*>(model) : nullptr;
    upgradeFX = Util::GetChildControl<ParticleSystem>(root, "Model/HeroModel/upgradeFX");
    // Slots 0 to 4 follow equipIndex from Shoes to Helmet, which is also the order in which armour
    // pieces appear.
    for (int slot = 0; slot < static_cast<int>(equipIndex.size()); ++slot)
    {
        armourDic[slot] = {};
    }
    // Must come last: it needs model, and the loop above would empty any armour lists filled
    // earlier.
    GetHeroEquip();
}

HeroUpgradePanel* HeroUpgradeWindow::Row(UpgradeType type) const
{
    for (const auto& [kind, row] : upgradeDic)
    {
        if (kind == type)
        {
            return row.get();
        }
    }
    return nullptr;
}

void HeroUpgradeWindow::OnOpen()
{
    if (model)
    {
        // Above 0.7 the model is centred and shrunk to `scale`; at 0.7 or below it keeps full size
        // and sits 63 units lower. Both branches set everything, so a changed ratio is corrected
        // at the next opening.
        if (CameraMgr::Instance().Radio() > 0.7f)
        {
            if (modelRect)
            {
                modelRect->SetAnchoredPosition(glm::vec2(0.0f));
            }
            model->SetLocalScale(scale);
        }
        else
        {
            if (modelRect)
            {
                modelRect->SetAnchoredPosition(glm::vec2(0.0f, -63.0f));
            }
            model->SetLocalScale(glm::vec3(1.0f));
        }
    }
    // The balances are read directly here, since the change messages update the texts only when
    // something changes.
    const CurrencyMgr& currency = CurrencyMgr::Instance();
    if (txtGem)
    {
        txtGem->SetText(ToolMgr::Instance().ACNumDown(currency.Gem(), 3));
    }
    if (txtCoin)
    {
        txtCoin->SetText(ToolMgr::Instance().ACNumDown(currency.Gold(), 3));
    }
    for (const auto& [kind, row] : upgradeDic)
    {
        row->SetData(UpgradeMgr::Instance().GetUpgradeItem(kind));
    }
    Send::SendMsg(SendType::OnHeroUpgradeOpen, {true});
    FreshEquip();
}

void HeroUpgradeWindow::OnClose()
{
    for (const auto& entry : upgradeDic)
    {
        // Pairs with SetData in OnOpen, so a closed window's rows no longer react to gold changes.
        entry.second->ClearData();
    }
    Send::SendMsg(SendType::OnHeroUpgradeOpen, {false});
    BaseWindow::OnClose();
}

void HeroUpgradeWindow::InitMsg()
{
    if (btnClose)
    {
        btnClose->onClick.AddListener(this, &HeroUpgradeWindow::OnCloseClick);
    }
    subscriptions.Add(SendType::GoldChange, BroadcastCallBack::Of(this, &HeroUpgradeWindow::OnGoldChange));
    subscriptions.Add(SendType::GemChange, BroadcastCallBack::Of(this, &HeroUpgradeWindow::OnGemChange));
}

void HeroUpgradeWindow::ClearMsg()
{
    if (btnClose)
    {
        btnClose->onClick.RemoveListener(this, &HeroUpgradeWindow::OnCloseClick);
    }
    subscriptions.Clear();
}

void HeroUpgradeWindow::OnCloseClick()
{
    WindowMgr::Instance().CloseWindow<HeroUpgradeWindow>();
}

void HeroUpgradeWindow::OnGoldChange(const Args& o)
{
    if (txtCoin)
    {
        // Gold comes from the message itself, while OnGemChange ignores its arguments and asks
        // CurrencyMgr, so a GoldChange sender must pass the balance first.
        txtCoin->SetText(ToolMgr::Instance().ACNumDown(MsgArgs::ReadDouble(o, 0), 3));
    }
}

void HeroUpgradeWindow::OnGemChange(const Args& /*o*/)
{
    if (txtGem)
    {
        txtGem->SetText(ToolMgr::Instance().ACNumDown(CurrencyMgr::Instance().Gem(), 3));
    }
}

void HeroUpgradeWindow::FreshClick(UpgradeType type)
{
    for (const auto& [kind, row] : upgradeDic)
    {
        if (kind != type && row->HasClick)
        {
            row->HasClick = false;
            // The offer goes at once, not at the next change of the balance.
            row->OnGoldChange();
        }
    }
}

void HeroUpgradeWindow::Upgrade()
{
    if (upgradeFX)
    {
        upgradeFX->Play();
    }
    FreshEquip();
}

// Finds the line's list or appends an empty one. Use the reference at once: a later call that adds
// a line may reallocate equipDic and leave it dangling.
std::vector<Transform*>& HeroUpgradeWindow::EquipList(UpgradeType type)
{
    for (auto& [kind, list] : equipDic)
    {
        if (kind == type)
        {
            return list;
        }
    }
    equipDic.emplace_back(type, std::vector<Transform*>{});
    return equipDic.back().second;
}

void HeroUpgradeWindow::AddVariant(UpgradeType type, Transform* variant)
{
    // Health variants are stored here as well as in armourDic. The entry counts towards equipNum,
    // and it is what makes FreshEquip reach its armour branch.
    EquipList(type).push_back(variant);
    if (type != UpgradeType::Health)
    {
        return;
    }
    const std::string& tag = variant->gameObject()->tag;
    const auto found = std::find(equipIndex.begin(), equipIndex.end(), tag);
    // A Health piece whose tag is not a slot name gets no slot, so FreshEquip leaves its
    // visibility alone.
    if (found != equipIndex.end())
    {
        armourDic[static_cast<int>(found - equipIndex.begin())].push_back(variant);
    }
}

void HeroUpgradeWindow::GetHeroEquip()
{
    if (!model)
    {
        return;
    }
    std::vector<EquipModel*> markers;
    CollectMarkers(model, markers);
    for (EquipModel* marker : markers)
    {
        Transform* node = marker->transform();
        // Children of a marker are taken whether active or not, so variants hidden in the scene
        // can still be shown later. A marker without children is itself the single variant.
        if (node->childCount() > 0)
        {
            for (int i = 0; i < node->childCount(); ++i)
            {
                AddVariant(marker->upgradeType, node->GetChild(i));
            }
        }
        else
        {
            AddVariant(marker->upgradeType, node);
        }
    }
    FreshEquip();
}

void HeroUpgradeWindow::FreshEquip()
{
    // Unless exactly three lines were found on the model, all equipment stays as it was set up.
    if (static_cast<int>(equipDic.size()) != equipNum)
    {
        return;
    }
    for (auto& [type, variants] : equipDic)
    {
        // Integer division gives one step per five levels: level 4 is step 0, level 12 is step 2.
        const int step = UpgradeMgr::Instance().GetLevel(type) / equipStep;
        if (type == UpgradeType::Health)
        {
            // Armour adds up: step 2 shows slots 0 and 1, Shoes and Belt; step 0 shows none, and
            // from level 25 all five are on. The upper limit is one higher than below because this
            // is a count, not an index.
            const int shown = std::clamp(step, 0, maxEquipStep + 1);
            for (auto& [slot, pieces] : armourDic)
            {
                for (Transform* piece : pieces)
                {
                    piece->gameObject()->SetActive(slot < shown);
                }
            }
            continue;
        }
        // The other lines swap instead of adding: level 12 shows only variant 2, and from level 20
        // it stays at variant 4. A line therefore needs five variants, as an index without one
        // leaves them all hidden.
        const int chosen = std::clamp(step, 0, maxEquipStep);
        for (int j = 0; j < static_cast<int>(variants.size()); ++j)
        {
            variants[j]->gameObject()->SetActive(j == chosen);
        }
    }
}
