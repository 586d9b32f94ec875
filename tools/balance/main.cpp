// riftguard_balance: plays the real board headless for each portal level and hero upgrade set and
// prints how long a kill takes and whether the hero holds. Run with --help for the options.
#include "BalanceRun.h"
#include "ModelBoot.h"

#include "data/RefDataMgr.h"
#include "data/RefFloor.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DataPaths.h"
#include "engine/prefs/PrefStore.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// One hero to test, as upgrade levels of the three hero lines.
struct HeroLevels
{
    int power = 0;
    int defence = 0;
    int health = 0;
};

// "P/D/H" (Power, Defence, Health levels) or a single number for all three.
bool ParseHero(const std::string& text, HeroLevels& out)
{
    std::vector<int> parts;
    std::stringstream in(text);
    // Splits at the slashes: "3/4/5" gives three parts, "5" gives one, and "3/4" gives two and is
    // refused below.
    for (std::string piece; std::getline(in, piece, '/');)
    {
        try
        {
            parts.push_back(std::stoi(piece));
        }
        catch (...)
        {
            // std::stoi throws when a piece has no number or one too large for an int; both count
            // as bad input.
            return false;
        }
    }
    if (parts.size() == 1)
    {
        // Written before the sign is checked, so out means something only when the function
        // returns true.
        out = {parts[0], parts[0], parts[0]};
        return parts[0] >= 0;
    }
    if (parts.size() != 3 || parts[0] < 0 || parts[1] < 0 || parts[2] < 0)
    {
        return false;
    }
    out = {parts[0], parts[1], parts[2]};
    return true;
}

// "LEVEL:HP:ATK": tries other numbers for one row of the floor table without editing it.
bool ApplyFloorOverride(const std::string& text)
{
    int level = 0;
    int hp = 0;
    int atk = 0;
    // All three numbers must be read; "4:100" yields only 2 and is refused.
    if (std::sscanf(text.c_str(), "%d:%d:%d", &level, &hp, &atk) != 3)
    {
        return false;
    }
    auto it = RefFloor::cacheMap.find(level);
    if (it == RefFloor::cacheMap.end())
    {
        return false;
    }
    // Changes the loaded row in memory, so both the fights and the HP and ATK columns use the new
    // numbers while the data on disk stays as it is.
    it->second->HP = hp;
    it->second->ATK = atk;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Plays the board headless and prints kill times and hero survival per portal level."};
    // Every level meets every hero: the defaults make 9 times 6, or 54 runs.
    std::vector<int> levels{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<std::string> heroes{"0", "2", "5", "10", "15", "20"};
    std::vector<std::string> floors;
    float seconds = 600.0f;
    uint64_t seed = 20240611;
    std::string assets;
    bool verbose = false;
    app.add_option("--levels", levels, "portal levels to try")->delimiter(',');
    app.add_option("--hero", heroes,
                   "hero upgrade levels, \"P/D/H\" (Power/Defence/Health) or one number for all")
        ->delimiter(',');
    app.add_option("--seconds", seconds, "game seconds per run")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "random seed of every run");
    app.add_option("--floor", floors, "LEVEL:HP:ATK, replaces a floor row for this run only");
    app.add_option("--assets", assets, "assets folder");
    app.add_flag("--verbose", verbose, "log to the console");
    // Returns from main by itself after --help or on a bad option.
    CLI11_PARSE(app, argc, argv);

    Log::SetConsole(verbose);
    if (!assets.empty())
    {
        Resources::SetRoot(assets);
    }
    // The process id keeps two instances running at once out of each other's folder, which matters
    // because BootModel deletes it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("riftguard-balance-" + std::to_string(getpid()));
    DataPaths::SetDataDir(folder);
    // The tables have to be loaded before the overrides and the level lookups, which both search
    // RefFloor::cacheMap.
    RefDataMgr::Instance().InitBasic();
    for (const std::string& text : floors)
    {
        if (!ApplyFloorOverride(text))
        {
            std::fprintf(stderr, "bad --floor %s (LEVEL:HP:ATK of an existing level)\n", text.c_str());
            return 2;
        }
    }
    // All heroes are parsed before the first run, so a typing error ends the program at once and
    // not after minutes of play.
    std::vector<HeroLevels> heroLevels;
    for (const std::string& text : heroes)
    {
        HeroLevels one;
        if (!ParseHero(text, one))
        {
            std::fprintf(stderr, "bad --hero %s (P/D/H or one number)\n", text.c_str());
            return 2;
        }
        heroLevels.push_back(one);
    }

    std::printf("%.0f s of game time per run, seed %llu\n", static_cast<double>(seconds),
                static_cast<unsigned long long>(seed));
    // The column widths here must match those of the row format at the end of the loop.
    std::printf("%-5s %-5s %-5s %-10s %-6s %-6s %-7s %-8s %-22s %-7s %-7s %s\n", "level", "HP", "ATK",
                "hero P/D/H", "health", "kills", "deaths", "1st fall", "kill s (min..max)", "life s", "gap s",
                "verdict");
    for (int level : levels)
    {
        const auto row = RefFloor::cacheMap.find(level);
        // Levels are checked as their turn comes, so rows of earlier levels may already be printed
        // when this ends the program.
        if (row == RefFloor::cacheMap.end())
        {
            std::fprintf(stderr, "no floor row for level %d\n", level);
            return 2;
        }
        for (const HeroLevels& hero : heroLevels)
        {
            // Every combination starts from an empty save and the same seed, so no run inherits
            // anything from the one before.
            ModelBoot::BootModel(folder, seed);
            BalanceRun::Setup setup;
            setup.portalLevel = level;
            setup.power = hero.power;
            setup.defence = hero.defence;
            setup.health = hero.health;
            setup.seconds = seconds;
            const BalanceRun::Result r = BalanceRun::Run(setup);
            ModelBoot::ShutModel(folder);
            char heroText[32];
            std::snprintf(heroText, sizeof(heroText), "%d/%d/%d", hero.power, hero.defence, hero.health);
            // The dash stays when the hero never fell; a negative firstDeath says so, as 0.0 would
            // be a valid time.
            char fall[16] = "-";
            if (r.firstDeath >= 0.0f)
            {
                std::snprintf(fall, sizeof(fall), "%.1f", static_cast<double>(r.firstDeath));
            }
            char kill[40] = "-";
            // Without a finished fight there is no mean or range to show, so the dash stays.
            if (r.fights > 0)
            {
                std::snprintf(kill, sizeof(kill), "%.2f (%.2f..%.2f)", static_cast<double>(r.fightMean),
                              static_cast<double>(r.fightMin), static_cast<double>(r.fightMax));
            }
            // A single fall is enough for "falls", whatever the kills. No falls and 12 kills is
            // "holds"; no falls and 0 kills is marked, since surviving alone does not show that
            // the hero can win.
            const char* verdict = r.heroDeaths == 0 ? (r.kills > 0 ? "holds" : "holds, no kill") : "falls";
            std::printf("%-5d %-5d %-5d %-10s %-6.0f %-6d %-7d %-8s %-22s %-7.2f %-7.1f %s\n", level,
                        row->second->HP, row->second->ATK, heroText, static_cast<double>(r.heroMaxHp),
                        r.kills, r.heroDeaths, fall, kill, static_cast<double>(r.lifeMean),
                        static_cast<double>(r.longestGap), verdict);
            // Shows each row as soon as its run ends, even when the output goes to a pipe or file.
            std::fflush(stdout);
        }
    }
    return 0;
}
