// FloorView: one floor on the board: rises onto its land tile, carries the portal of its level, flies merges.
#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>

class FloorInfo;
class GameObject;
class LandView;
class Transform;
class TriggerProxy;
class WorldView;

// The floor object comes from the board's pool ("Floor"/"Floor") and stands under its tile's anchor
// "Land/Rot"; its child "Portal" holds the portal model "Portal/Portal_<level>", whose "SpawnPos"
// is where the floor's enemies appear.
class FloorView
{
public:
    // The floor's reveal of a level new to the player (the new-portal window). The interface sets it;
    // without it nothing is revealed.
    static void SetNewFoodHandler(std::function<void(int)> handler);
    static void ShowNewFood(int level);

    FloorView(GameObject* go, WorldView* worldView, LandView* landView);
    ~FloorView();
    FloorView(const FloorView&) = delete;
    FloorView& operator=(const FloorView&) = delete;

    // Stores the floor's tile in the model, shows the portal of its level and rises to the anchor
    // over moveTime / the speed multiplier; isShowAnim is not used.
    void SetData(FloorInfo* floorInfo, bool isShowAnim);
    // Takes the portal model of the current level from the pool and places it under "Portal";
    // with isUpgrade it pops in and the reveal follows 0.2 s later.
    void FreshStep(bool isUpgrade);
    // The portal goes back to the pool and the floor object is hidden.
    void ClearData();
    // Flies this floor's portal onto target's floor in 0.5 s, 2 units high.
    void Merge(FloorView* target);
    // The surviving floor at the end of a flight.
    void OnMerge();
    // Shows the portal of the merged level, or empties a merged-away floor.
    void FreshMerge();
    // Shows the portal of a raised level.
    void FreshUpgrade();
    void Update(float /*mul*/) {}
    void FreshBoost() {}
    void OnHeroUpgradeOpen() {}

    // The portal model back to the pool (nothing when there is none).
    void ReturnPortal();

    // Public fields: the world view reads the object, the floor, the spawn point and the tile as
    // fields, and swaps the tiles of a merge.
    WeakRef<GameObject> go;
    WeakRef<Transform> Trans;
    FloorInfo* floorInfo = nullptr;
    WeakRef<Transform> spawnPos;
    LandView* landView = nullptr;
    WeakRef<Transform> portal;
    WeakRef<GameObject> portalGO;

    // What the design fixes: the rise onto the tile lasts moveTime at speed 1.
    struct Tuning
    {
        float moveTime = 1.0f;
    };
    const Tuning tuning{};

private:
    WorldView* worldView = nullptr;
    TriggerProxy* triggerProxy = nullptr; // declared for the design, never set
    int index = 0;                        // declared for the design, never used
    // Delayed calls and flights reach the view only while it lives.
    std::shared_ptr<FloorView*> alive;
};
