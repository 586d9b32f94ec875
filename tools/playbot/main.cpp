// riftguard_playbot: plays the whole game headless from an empty save as a greedy player would and
// stops at the first thing the screen gets wrong. Run with --help for the options.
#include "PlayBot.h"

#include "app/GameDump.h"
#include "bridge/AdManager.h"
#include "bridge/DesktopNatives.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"

#include <CLI/CLI.hpp>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

// Sets up folders, save, advertising and a headless platform, in that order, then runs the bot
// inside the frame loop and reports. Exits with 0 when the goal is reached, 1 when the run ends
// otherwise and 2 when the start scene does not load.
int main(int argc, char** argv)
{
    // Keeps the decimal point a dot when numbers are printed or parsed.
    std::setlocale(LC_ALL, "C");
    uint64_t seed = 1;
    float dt = 1.0f / 30.0f;
    PlayBot::Goal goal;
    std::string assets;
    std::string data;
    std::string dumpFile;
    CLI::App app{"Plays Riftguard headless from an empty save and checks what it shows after every frame."};
    app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--dt", dt, "Fixed frame step in seconds")->check(CLI::Range(0.001f, 0.3334f));
    app.add_option("--world-level", goal.worldLevel, "World level to reach")->check(CLI::Range(1, 6));
    app.add_option("--world-changes", goal.worldChanges, "World changes to make")->check(CLI::Range(0, 5));
    app.add_option("--budget", goal.budgetSeconds, "Game seconds allowed")->check(CLI::PositiveNumber);
    app.add_option("--returns", goal.returns, "Times to go back to an older bought world after a level-up")
        ->check(CLI::Range(0, 4));
    app.add_option("--assets", assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--data", data, "Data folder for the save and the log (default: a fresh temporary one)");
    app.add_flag("--trace", goal.trace, "Print every tap");
    app.add_option("--dump", dumpFile, "Write the game state as JSON when the run ends");
    // Returns from main on --help or a bad option, before any folder is touched.
    CLI11_PARSE(app, argc, argv);

    const bool ownFolder = data.empty();
    // Process id and seed keep parallel runs apart, so they do not share a save.
    const std::filesystem::path folder =
        ownFolder ? std::filesystem::temp_directory_path() /
                        ("riftguard-playbot-" + std::to_string(getpid()) + "-" + std::to_string(seed))
                  : std::filesystem::path(data);
    std::error_code ec;
    // Ids get reused, so leftovers under the same name are removed. A folder given with --data is
    // not emptied.
    if (ownFolder)
    {
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::create_directories(folder, ec);
    // Has to precede LogFile and SaveFile, whose paths are asked for below.
    DataPaths::SetDataDir(folder);
    Log::SetFile(DataPaths::LogFile().string());
    Log::SetConsole(false);
    if (!assets.empty())
    {
        Resources::SetRoot(assets);
    }
    Random::InitState(seed);
    PrefStore::Default().Open(DataPaths::SaveFile());
    DesktopNatives::Register();
    AdSettings ads;
    ads.provider = AdProviderKind::Break;
    AdManager::Configure(ads);
    // The bot's on-screen tests measure against this size.
    Screen::SetSize(450, 800);
    // The platform and the bot get the same step, which keeps the bot's clock equal to game time.
    HeadlessPlatform platform(dt);
    Renderer::Install(NullRenderer::Create());

    PlayBot bot(goal, dt);
    if (!SceneLoader::Load("scenes/Start"))
    {
        std::fprintf(stderr, "the start scene did not load\n");
        return 2;
    }
    // The loop goes on while BeforeFrame returns true. The bot is captured by reference and stays
    // alive until main ends.
    Application::Run(platform, 0, [&bot] { return bot.BeforeFrame(); });
    // Written whatever the outcome, so a failed run can be examined too.
    if (!dumpFile.empty())
    {
        if (FILE* out = std::fopen(dumpFile.c_str(), "w"))
        {
            std::fputs(GameDump::Build().dump(1).c_str(), out);
            std::fclose(out);
        }
    }
    PrefStore::Default().Save();
    Renderer::Install(nullptr);

    std::printf("seed %llu, step %.3f s:\n", static_cast<unsigned long long>(seed), dt);
    for (const PlayBot::Milestone& m : bot.milestones())
    {
        std::printf("  %8.1f s  %s\n", m.seconds, m.name.c_str());
    }
    std::printf("%s: %s (%.0f s of play, %d taps)\n",
                bot.outcome() == PlayBot::Outcome::Reached ? "PASS" : "FAIL", bot.message().c_str(),
                bot.seconds(), bot.taps());
    // Only a passed run in its own folder is cleaned up; after a failure the save and log stay for
    // study, and a --data folder is kept in either case.
    if (ownFolder && bot.outcome() == PlayBot::Outcome::Reached)
    {
        std::filesystem::remove_all(folder, ec);
    }
    else
    {
        std::printf("save and log kept in %s\n", folder.string().c_str());
    }
    return bot.outcome() == PlayBot::Outcome::Reached ? 0 : 1;
}
