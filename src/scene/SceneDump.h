// SceneDump: the board on screen as JSON for the driver's dump: land tiles, floor views, enemies, hero,
// pools.
#pragma once

#include <nlohmann/json.hpp>

class SceneDump
{
public:
    // Adds "board" (and "pools") to an existing dump object.
    static void Write(nlohmann::json& dump);
};
