// UpgradeItem: one gem-paid line of the upgrade panel: price or "MAX", locks, the free-upgrade ad
// offer, the press animation and its part of the first world's guide finger.
#pragma once

#include "ui/windows/MainWindow/UpgradeLine.h"

class GameObject;
class UpgradeItemInfo;

class UpgradeItem : public UpgradeLine
{
public:
    explicit UpgradeItem(GameObject* node);

    void SetData(UpgradeItemInfo* info);
    void ClearData();
    // Machine and Merge after a floor change: merge visibility, then the maximum state.
    void FloorUnlock();
    void OnUpgradeClick() override;
    void UpgradeSuccess() override;
    // Land: the watched ad pays for the tile the player picks next, so it shows the markers.
    void SuccessAD() override;
    // Price text and colour, then the balance refresh.
    void Fresh();
    // The Merge line shows only while two floors can be merged.
    void FreshMerge();
    // Land ends when every tile is unlocked, Machine when no free tile is left.
    void FreshUnlockState();
    // Locks, ad offer, interactable, colour, state and the guide finger against the gem balance.
    void OnGoldChange();

    bool isUnlockFinish = false;
    // Land: a watched ad has paid for a tile not picked yet; the markers may be closed and
    // opened again without losing it.
    bool freeLandWaiting = false;

private:
    bool Active() const;
    // Land: shows the markers, or puts them away when they are up.
    void ToggleLandMarkers();
    // Runs the step; false when the model refused it.
    bool Buy();
};
