// GameDump: the game's state as JSON, for the script driver's "dump" and for tests.
#pragma once

#include <nlohmann/json.hpp>

class GameDump
{
public:
    static nlohmann::json Build();
};
