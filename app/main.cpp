// riftguard: the game's command line; picks the back end, loads the start scene and runs it.
#include "FrameBench.h"
#include "GameVersion.h"
#include "bridge/DesktopNatives.h"
#include "core/GameDump.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/prefs/PrefStore.h"

#include <CLI/CLI.hpp>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>

namespace
{
struct Options
{
    bool headless = false;
    int64_t frames = 0;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string save;
    std::string data;
    std::string assets;
    std::string script;
    std::string screenshot;
    std::string window = "450x800";
    bool fullscreen = false;
    bool crashTest = false;
    int64_t bench = 0;
};
} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    Options options;
    CLI::App app{"Riftguard: portals, enemies and a hero to level up."};
    app.set_version_flag("--version", std::string("riftguard ") + GameVersion());
    app.add_flag("--headless", options.headless, "Run without a window (null renderer)");
    app.add_option("--frames", options.frames, "Stop after N frames (0: run until quit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--dt", options.dt, "Fixed frame step in seconds when headless")
        ->check(CLI::Range(0.0001f, 0.3334f));
    auto* seedOption = app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--save", options.save, "Save database file (default <data dir>/prefs.db)");
    app.add_option("--data", options.data, "Data folder for the save, the log and analytics");
    app.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--script", options.script, "Driver script to play")->check(CLI::ExistingFile);
    app.add_option("--screenshot", options.screenshot, "Write the last frame as PNG (windowed)");
    app.add_option("--window", options.window, "Window size WxH");
    app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen");
    app.add_option("--bench", options.bench,
                   "Headless frame benchmark: measure N frames after a warm-up, print the figures")
        ->check(CLI::PositiveNumber);
    // Proves the crash hook end to end: dies of SIGSEGV after the run.
    app.add_flag("--crash-test", options.crashTest)->group("");
    CLI11_PARSE(app, argc, argv);
    options.seedGiven = seedOption->count() > 0;
    if (options.bench > 0)
    {
        options.headless = true;
    }

    if (!options.data.empty())
    {
        DataPaths::SetDataDir(options.data);
    }
    if (!options.save.empty())
    {
        DataPaths::SetSaveFile(options.save);
    }
    std::error_code ec;
    std::filesystem::create_directories(DataPaths::DataDir(), ec);
    Log::SetFile(DataPaths::LogFile().string());
    if (!options.assets.empty())
    {
        Resources::SetRoot(options.assets);
    }
    Random::InitState(options.seedGiven ? options.seed : static_cast<uint64_t>(std::random_device{}()));
    PrefStore::Default().Open(DataPaths::SaveFile());
    DesktopNatives::Register();

    std::unique_ptr<Platform> platform;
    if (!options.headless)
    {
        Log::Warning("This build has no window yet; running headless");
    }
    platform = std::make_unique<HeadlessPlatform>(options.dt);

    ScriptDriver driver;
    driver.SetFixedStep(options.dt);
    driver.SetDumpProvider([] { return GameDump::Build(); });
    if (!options.script.empty() && !driver.LoadFile(options.script))
    {
        return 2;
    }

    if (!SceneLoader::Load("scenes/Start"))
    {
        return 1;
    }
    const bool scripted = !options.script.empty();
    // A minute of play at the fixed step lets the board fill up before measuring.
    FrameBench bench(static_cast<int64_t>(60.0f / options.dt), options.bench);
    Application::Run(*platform, options.frames,
                     [&]
                     {
                         if (options.bench > 0 && !bench.BeforeFrame())
                         {
                             return false;
                         }
                         if (!scripted)
                         {
                             return true;
                         }
                         // Without a frame limit, the run ends with the script.
                         if (options.frames == 0 && driver.Finished())
                         {
                             return false;
                         }
                         return driver.BeforeFrame();
                     });
    PrefStore::Default().Save();
    if (options.bench > 0)
    {
        std::cout << bench.Report() << std::endl;
    }
    if (options.crashTest)
    {
        std::raise(SIGSEGV);
    }
    return driver.Failed() ? 2 : 0;
}
