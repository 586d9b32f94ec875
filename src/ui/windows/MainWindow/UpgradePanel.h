// UpgradePanel: the row of the four gem-paid lines at the bottom of the main window.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"
#include "model/UpgradeType.h"

#include <map>
#include <memory>
#include <vector>

class GameObject;
class Transform;
class UpgradeItem;

// Built on the main window's "UpgradePanel" node; its children "Machine", "Land", "Merge" and "Income"
// are the lines, always visited in that order.
class UpgradePanel
{
public:
    using Args = BroadcastCallBack::Args;

    explicit UpgradePanel(GameObject* node);
    ~UpgradePanel();
    UpgradePanel(const UpgradePanel&) = delete;
    UpgradePanel& operator=(const UpgradePanel&) = delete;

    // Binds every line to the current world's upgrade set, shows the panel and listens.
    void OnOpen();
    void OnClose();

    void OnGemChange(const Args& o);
    void OnFloorUnlock(const Args& o);
    void FreshMergeBtn(const Args& o);
    // [UpgradeType]: only the line tapped last may offer the free upgrade.
    void FreshItemClick(const Args& o);
    void OnLandUnlock(const Args& o);

    // The line of a kind, nullptr for a kind the panel does not have.
    UpgradeItem* Item(UpgradeType type) const;

    GameObject* go = nullptr;
    Transform* Trans = nullptr;
    // The lines in panel order.
    std::vector<std::pair<UpgradeType, std::unique_ptr<UpgradeItem>>> upgradeDic;

private:
    Subscriptions subscriptions;
};
