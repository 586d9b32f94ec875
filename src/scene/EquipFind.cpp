/*
 * Turns one group of equipment transforms into a list and hands it to the hero through
 * WorldViewMgr. Read settles the kind from the scene data first, and Awake then collects and
 * reports.
 */
#include "scene/EquipFind.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "scene/WorldViewMgr.h"

REGISTER_COMPONENT(EquipFind)

namespace
{
// Reads "upgradeType" as a name or a number.
UpgradeType ReadUpgradeType(const FieldReader& in, UpgradeType fallback)
{
    // An absent field keeps the kind the component already had.
    if (!in.Has("upgradeType"))
    {
        return fallback;
    }
    int value = static_cast<int>(fallback);
    if (in.Json()["upgradeType"].is_number_integer())
    {
        in.Get("upgradeType", value);
    }
    else
    {
        in.GetEnum("upgradeType", value,
                   {"None", "Machine", "Merge", "Income", "Land", "Power", "Defence", "Health", "World"});
    }
    return static_cast<UpgradeType>(value);
}
} // namespace

void EquipFind::Read(const FieldReader& in)
{
    upgradeType = ReadUpgradeType(in, upgradeType);
}

void EquipFind::Awake()
{
    // Clearing first keeps a repeated Awake from listing the parts twice.
    equipList.clear();
    Transform* own = transform();
    // A childless object is itself the single part, so the reported list is never empty.
    if (own->childCount() == 0)
    {
        equipList.push_back(own);
    }
    else
    {
        for (Transform* child : own->Children())
        {
            equipList.push_back(child);
        }
    }
    WorldViewMgr::Instance().EquipFind(equipList, upgradeType);
}
