// EquipFind: marks one equipment group of the hero model (weapons, shields or armour parts).
#pragma once

#include "engine/core/Component.h"
#include "model/UpgradeType.h"

#include <functional>
#include <vector>

class Transform;

// When it first becomes active in the scene it collects its parts (its direct children in order, or
// its own transform when it has none) and reports them with its kind to the hero of the current
// world view.
class EquipFind : public Component
{
public:
    using Report = std::function<void(const std::vector<Transform*>&, UpgradeType)>;

    bool WantsUpdate() const override { return false; }
    // Field "upgradeType": "Power", "Defence" or "Health" (any UpgradeType name, or its number).
    void Read(const FieldReader& in) override;
    void Awake() override;

    // Where groups are reported: the world view manager sets it to its current hero. Without one
    // the groups are collected and not reported.
    static void SetReport(Report report);

    UpgradeType upgradeType = UpgradeType::None;
    std::vector<Transform*> equipList;

private:
    static Report& ReportSink();
};
