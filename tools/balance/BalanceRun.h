// BalanceRun: one fight on the real board — a hero with given upgrade levels against one portal.
#pragma once

#include <cstddef>

// Runs the game's own board (WorldViewMgr, enemies, hero, physics, navigation) at a fixed step and
// records what a player would see: kills, hero deaths and how long a kill takes. The economy model
// (tables, CurrencyMgr, WorldMgr, UpgradeMgr, ADTimeMgr) must already be booted on an empty save;
// Run builds the board, plays, and takes the board down again, leaving the model as it ended.
class BalanceRun
{
public:
    struct Setup
    {
        int portalLevel = 1;
        int power = 0;
        int defence = 0;
        int health = 0;
        float seconds = 600.0f;
        float step = 1.0f / 60.0f;
    };

    struct Result
    {
        int kills = 0;
        int goldKills = 0;
        int heroDeaths = 0;       // rebirths counted, plus a hero still lying dead at the end
        float firstDeath = -1.0f; // game seconds until the hero first fell, -1 when it never did
        int fights = 0;           // normal enemies that touched the hero and were killed
        float fightMean = 0.0f;   // seconds from first contact to death, normal enemies
        float fightMin = 0.0f;
        float fightMax = 0.0f;
        float lifeMean = 0.0f;     // seconds from leaving the portal to death, normal enemies
        float longestGap = 0.0f;   // longest stretch without a kill (from the start, to the end)
        std::size_t mostAlive = 0; // most living enemies at once
        double goldEarned = 0.0;
        float heroHpAtEnd = 0.0f;
        float heroMaxHp = 0.0f;
    };

    static Result Run(const Setup& setup);
};
