// EquipModel: marks an equipment model of the hero with its upgrade kind (read by nothing in the game).
#pragma once

#include "engine/core/Component.h"
#include "model/UpgradeType.h"

class EquipModel : public Component
{
public:
    bool WantsUpdate() const override { return false; }
    // Field "upgradeType", as EquipFind reads it.
    void Read(const FieldReader& in) override;

    UpgradeType upgradeType = UpgradeType::None;
};
