// EquipFind: marks one equipment group of the hero model (weapons, shields or armour parts).
#pragma once

#include "engine/core/Component.h"
#include "model/UpgradeType.h"

#include <vector>

class Transform;

// When it first becomes active in the scene it collects its parts (its direct children in order, or
// its own transform when it has none) and reports them with its kind to the hero of the current
// world view (WorldViewMgr::EquipFind). The hero template's root is inactive, so that this happens
// when the hero view shows it, not when the pool makes the copy.
class EquipFind : public Component
{
public:
    bool WantsUpdate() const override { return false; }
    // Field "upgradeType": "Power", "Defence" or "Health" (any UpgradeType name, or its number).
    void Read(const FieldReader& in) override;
    void Awake() override;

    UpgradeType upgradeType = UpgradeType::None;
    std::vector<Transform*> equipList;
};
