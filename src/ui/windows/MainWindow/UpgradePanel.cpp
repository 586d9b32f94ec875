/*
 * Owns the upgrade lines of the main window and passes game messages on to them. The constructor
 * builds one item per kind, OnOpen binds each to the current upgrade set and then subscribes, and
 * OnClose releases both. While open, a balance change reaches every line, while floor, merge and
 * land messages reach only the lines they concern. A press on one line withdraws the pending ad
 * offer of the others.
 */
#include "ui/windows/MainWindow/UpgradePanel.h"

#include "ui/windows/MainWindow/UpgradeItem.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "core/Subscriptions.h"
#include "model/UpgradeMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <optional>
#include <string>

namespace
{
// These are also the names of the child nodes the constructor looks up, so a node renamed in the
// layout must be renamed here too.
std::string KindName(UpgradeType type)
{
    switch (type)
    {
    case UpgradeType::Machine:
        return "Machine";
    case UpgradeType::Land:
        return "Land";
    case UpgradeType::Merge:
        return "Merge";
    case UpgradeType::Income:
        return "Income";
    default:
        return {};
    }
}
} // namespace

UpgradePanel::UpgradePanel(GameObject* node) : go(node)
{
    Trans = go ? go->transform() : nullptr;
    for (UpgradeType type :
         {UpgradeType::Machine, UpgradeType::Land, UpgradeType::Merge, UpgradeType::Income})
    {
        Transform* child = Trans ? Trans->Find(KindName(type)) : nullptr;
        // An item is made even when its node is missing. The message handlers rely on this: they
        // use the result of Item for these kinds without a null check.
        upgradeDic.emplace_back(type, std::make_unique<UpgradeItem>(child ? child->gameObject() : nullptr));
    }
}

UpgradePanel::~UpgradePanel() = default;

// A linear search is enough for so short a list, and the vector keeps the visiting order fixed.
UpgradeItem* UpgradePanel::Item(UpgradeType type) const
{
    for (const auto& [kind, item] : upgradeDic)
    {
        if (kind == type)
        {
            return item.get();
        }
    }
    return nullptr;
}

void UpgradePanel::OnOpen()
{
    // Shown first, so that the lines bound next are on screen when they ask for the guide finger.
    if (go)
    {
        go->SetActive(true);
    }
    // Without a current upgrade set every item is given nullptr.
    UpgradeInfo* lines = UpgradeMgr::Instance().curInfo;
    for (const auto& [kind, item] : upgradeDic)
    {
        item->SetData(lines ? lines->GetUpgradeItem(kind) : nullptr);
    }
    // Subscribing comes after the binding, so these handlers first run on lines that already have
    // their data.
    subscriptions.Add(SendType::GemChange, BroadcastCallBack::Of(this, &UpgradePanel::OnGemChange));
    subscriptions.Add(SendType::FloorUnlock, BroadcastCallBack::Of(this, &UpgradePanel::OnFloorUnlock));
    subscriptions.Add(SendType::FreshMergeBtn, BroadcastCallBack::Of(this, &UpgradePanel::FreshMergeBtn));
    subscriptions.Add(SendType::FreshItemClick, BroadcastCallBack::Of(this, &UpgradePanel::FreshItemClick));
    subscriptions.Add(SendType::OnLandUnlock, BroadcastCallBack::Of(this, &UpgradePanel::OnLandUnlock));
}

void UpgradePanel::OnClose()
{
    for (const auto& entry : upgradeDic)
    {
        entry.second->ClearData();
    }
    if (go)
    {
        go->SetActive(false);
    }
    subscriptions.Clear();
}

void UpgradePanel::OnGemChange(const Args& /*o*/)
{
    for (const auto& entry : upgradeDic)
    {
        entry.second->OnGoldChange();
    }
}

void UpgradePanel::OnFloorUnlock(const Args& /*o*/)
{
    // Machine and Merge are the lines that depend on the floors; Land and Income are left alone.
    Item(UpgradeType::Machine)->FloorUnlock();
    Item(UpgradeType::Merge)->FloorUnlock();
}

void UpgradePanel::FreshMergeBtn(const Args& /*o*/)
{
    Item(UpgradeType::Machine)->FloorUnlock();
    Item(UpgradeType::Merge)->FloorUnlock();
}

void UpgradePanel::FreshItemClick(const Args& o)
{
    // A message without a readable kind changes nothing.
    const std::optional<UpgradeType> clicked = MsgArgs::Read<UpgradeType>(o, 0);
    if (!clicked)
    {
        return;
    }
    for (const auto& [kind, item] : upgradeDic)
    {
        // If Machine was pressed earlier and Land is pressed now, Machine loses its mark and is
        // refreshed, while Land keeps the one it has just set. Lines that were not pressed are
        // skipped.
        if (kind != *clicked && item->HasClick)
        {
            item->HasClick = false;
            // The offer goes at once, not at the next change of the balance.
            item->OnGoldChange();
        }
    }
}

void UpgradePanel::OnLandUnlock(const Args& /*o*/)
{
    Item(UpgradeType::Machine)->FreshUnlockState();
    Item(UpgradeType::Land)->FreshUnlockState();
}
