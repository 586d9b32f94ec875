// riftguard_economy: simulated players from a new game through the world levels and the worlds, on
// the real model and board; writes one CSV row per purchase, advertisement, milestone and sample.
#include "EconomyRun.h"
#include "ModelBoot.h"

#include "data/RefDataMgr.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// These 21 names must keep the order of the arguments in CsvRow; a new column has to be added in
// both places.
constexpr const char* csvHeader =
    "time,policy,seed,kind,what,cost,free,gold,gem,income_gold,income_gem,"
    "earned_gold,earned_gem,world_level,world,floors,top_portal,hero_deaths,power,defence,health";

std::string CsvRow(const std::string& policy, uint64_t seed, const EconomyRun::Event& e)
{
    // Amounts keep six significant digits, so 1234567 is written as 1.23457e+06. The text fields
    // go out unquoted and must not contain a comma.
    return fmt::format(
        "{:.3f},{},{},{},{},{:.6g},{},{:.6g},{:.6g},{:.6g},{:.6g},{:.6g},{:.6g},{},{},{},{},{},{},{},{}",
        e.time, policy, seed, e.kind, e.what, e.cost, e.free ? 1 : 0, e.gold, e.gem, e.incomeGold,
        e.incomeGem, e.earnedGold, e.earnedGem, e.worldLevel, e.world, e.floors, e.topPortal, e.heroDeaths,
        e.power, e.defence, e.health);
}

// "first portal 12 s, first merge 95 s, level 2 ..." of one run.
std::string Milestones(const EconomyRun::Result& r)
{
    // Keeps the first time of each milestone. The map sorts by name, not by time, so Level_2 and
    // World_2 print ahead of merge and portal.
    std::map<std::string, float> at;
    for (const EconomyRun::Event& e : r.events)
    {
        // Only "buy" events count for portal and merge; a step gained by an advertisement is
        // logged as "ad" and gives an empty key, which is skipped.
        const std::string key = e.kind == "buy" && e.what == "Machine"     ? "portal"
                                : e.kind == "buy" && e.what == "Merge"     ? "merge"
                                : e.kind == "levelup" || e.kind == "world" ? e.what
                                                                           : "";
        if (!key.empty() && !at.count(key))
        {
            at[key] = e.time;
        }
    }
    std::string text;
    for (const auto& [key, time] : at)
    {
        text += fmt::format(" {}={:.0f}s", key, time);
    }
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Simulated players on the real model and board: purchases, balances and income over time."};
    // Filled with all policy names first, so leaving out --policies runs every one; a given list
    // replaces them.
    std::vector<std::string> policies;
    for (const EconomyPolicy& p : EconomyPolicy::All())
    {
        policies.push_back(p.name);
    }
    std::vector<uint64_t> seeds{1, 2, 3};
    float hours = 12.0f;
    float step = 1.0f / 30.0f;
    float decide = 1.0f;
    std::string csv = "economy.csv";
    std::string assets;
    bool verbose = false;
    app.add_option("--policies", policies, "greedy, guide, hero, noads, offers")->delimiter(',');
    app.add_option("--seeds", seeds, "random seeds, one run each per policy")->delimiter(',');
    app.add_option("--hours", hours, "game hours at most per run")->check(CLI::PositiveNumber);
    app.add_option("--step", step, "fixed frame step in game seconds (the board fights at this step)")
        ->check(CLI::Range(0.001f, 0.3333f));
    app.add_option("--decide", decide, "game seconds between two looks at what can be bought")
        ->check(CLI::PositiveNumber);
    app.add_option("--csv", csv, "CSV file to write");
    app.add_option("--assets", assets, "assets folder");
    app.add_flag("--verbose", verbose, "log to the console");
    CLI11_PARSE(app, argc, argv);

    // All names are looked up before any run, so an unknown one ends the program before the CSV
    // file is touched.
    std::vector<EconomyPolicy> chosen;
    for (const std::string& name : policies)
    {
        std::optional<EconomyPolicy> policy = EconomyPolicy::Named(name);
        if (!policy)
        {
            std::fprintf(stderr, "unknown policy %s (greedy, guide, hero, noads, offers)\n", name.c_str());
            return 2;
        }
        chosen.push_back(*policy);
    }
    Log::SetConsole(verbose);
    if (!assets.empty())
    {
        Resources::SetRoot(assets);
    }
    // Named after the process id, so tools running side by side do not delete each other's save.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("riftguard-economy-" + std::to_string(getpid()));
    DataPaths::SetDataDir(folder);
    RefDataMgr::Instance().InitBasic();

    // Opened before the first run, so a path that cannot be written fails at once and not after
    // hours of simulation. An existing file is emptied.
    std::ofstream out(csv, std::ios::trunc);
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", csv.c_str());
        return 2;
    }
    out << csvHeader << '\n';
    double gameTotal = 0.0;
    double wallTotal = 0.0;
    for (const EconomyPolicy& policy : chosen)
    {
        // Each policy plays the same seeds, which makes their rows comparable: five policies and
        // three seeds give 15 runs.
        for (uint64_t seed : seeds)
        {
            // The seed takes effect here, where the generator is set; Run itself does not seed
            // anything.
            ModelBoot::BootModel(folder, seed);
            EconomyRun::Setup setup;
            setup.policy = policy;
            setup.seed = seed;
            setup.step = step;
            setup.decideEvery = decide;
            // The default of 12 hours becomes 43200 game seconds. The sampling interval is not an
            // option and stays at the 60 s of Setup.
            setup.maxSeconds = hours * 3600.0f;
            setup.folder = folder;
            const EconomyRun::Result r = EconomyRun::Run(setup);
            // The result holds its own copies of the events, so the model can go before they are
            // written.
            ModelBoot::ShutModel(folder);
            for (const EconomyRun::Event& e : r.events)
            {
                out << CsvRow(policy.name, seed, e) << '\n';
            }
            // Finished runs are handed to the file now, so they are kept if a later run is
            // interrupted.
            out.flush();
            gameTotal += r.gameSeconds;
            wallTotal += r.wallSeconds;
            // The speed is game time over wall time, 36000 s in 60 s being 600 x; a wall time of 0
            // prints 0 and avoids the division.
            std::printf("%-7s seed %-4llu %7.0f game s in %6.1f wall s (%5.0f x):%s\n", policy.name.c_str(),
                        static_cast<unsigned long long>(seed), static_cast<double>(r.gameSeconds),
                        r.wallSeconds, r.wallSeconds > 0.0 ? r.gameSeconds / r.wallSeconds : 0.0,
                        Milestones(r).c_str());
            std::fflush(stdout);
        }
    }
    // Computed from the totals, so long runs weigh more than in a mean of the speeds above.
    std::printf("speed: %.0f game seconds per wall second at a step of %.4f s\n",
                wallTotal > 0.0 ? gameTotal / wallTotal : 0.0, static_cast<double>(step));
    return 0;
}
