// ModelDump: the economy model as JSON for the driver's dump: balances, lines, floors, hero, timers.
#pragma once

#include <nlohmann/json.hpp>

class ModelDump
{
public:
    // Adds the model's members to an existing dump object.
    static void Write(nlohmann::json& dump);
};
