// EconomyRun: one simulated player from a new game on the real model and board, with every purchase logged.
#pragma once

#include "EconomyPolicy.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The model (tables loaded) is booted on an empty save of its own; the board fights at a fixed step,
// and every `decideEvery` game seconds the policy buys what it can through the same model calls the
// windows make. The run ends at world level 6 with every world bought, or at the time limit.
class EconomyRun
{
public:
    struct Setup
    {
        EconomyPolicy policy;
        uint64_t seed = 1;
        float step = 1.0f / 30.0f;
        float decideEvery = 1.0f;
        float sampleEvery = 60.0f;
        float maxSeconds = 12.0f * 3600.0f;
        // The save folder the model was booted on (a restart opens it again).
        std::filesystem::path folder;
    };

    // One row of the log: a purchase, an advertisement, a milestone or a periodic sample.
    struct Event
    {
        float time = 0.0f;
        std::string kind; // start, buy, ad, levelup, world, switch, restart, sample, end
        std::string what; // Machine, Land, ..., World_2, FreeCash, ...
        double cost = 0.0;
        bool free = false;
        double gold = 0.0;
        double gem = 0.0;
        double incomeGold = 0.0; // nominal per second of the current board
        double incomeGem = 0.0;
        double earnedGold = 0.0; // gold earned (kills, free cash) since the last sample
        double earnedGem = 0.0;  // gems earned since the last sample: only kills pay gems
        int worldLevel = 1;
        int world = 1;
        int floors = 0;
        int topPortal = 0;
        int heroDeaths = 0; // falls since the last sample
        int power = 0;
        int defence = 0;
        int health = 0;
    };

    struct Result
    {
        std::vector<Event> events;
        float gameSeconds = 0.0f;
        double wallSeconds = 0.0;
    };

    static Result Run(const Setup& setup);
};
