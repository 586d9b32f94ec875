// UpgradeType: the kinds of upgrade line, by their fixed numbers; the name also forms save keys.
#pragma once

#include <cstdint>
#include <string_view>

enum class UpgradeType : int32_t
{
    None = 0,
    Machine = 1, // a new floor
    Merge = 2,   // three equal floors into one of the next level
    Income = 3,  // more payment per enemy
    Land = 4,    // a further land tile
    Power = 5,   // hero damage
    Defence = 6, // hero shield
    Health = 7,  // hero health
    World = 8,   // the world level-up; no line exists for it
};

// The enumeration name, as it appears in the save keys ("World_1_Machine_Level").
constexpr std::string_view UpgradeTypeName(UpgradeType type)
{
    switch (type)
    {
    case UpgradeType::None:
        return "None";
    case UpgradeType::Machine:
        return "Machine";
    case UpgradeType::Merge:
        return "Merge";
    case UpgradeType::Income:
        return "Income";
    case UpgradeType::Land:
        return "Land";
    case UpgradeType::Power:
        return "Power";
    case UpgradeType::Defence:
        return "Defence";
    case UpgradeType::Health:
        return "Health";
    case UpgradeType::World:
        return "World";
    }
    return "None";
}
