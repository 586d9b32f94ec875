/*
 * Loads an equipment kind from scene data, given either as an integer or as a name.
 */
#include "scene/EquipModel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"

REGISTER_COMPONENT(EquipModel)

void EquipModel::Read(const FieldReader& in)
{
    // Starting from the current kind gives the readers a valid value to overwrite.
    int value = static_cast<int>(upgradeType);
    if (in.Has("upgradeType") && in.Json()["upgradeType"].is_number_integer())
    {
        in.Get("upgradeType", value);
    }
    else
    {
        in.GetEnum("upgradeType", value,
                   {"None", "Machine", "Merge", "Income", "Land", "Power", "Defence", "Health", "World"});
    }
    upgradeType = static_cast<UpgradeType>(value);
}
