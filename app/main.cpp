// riftguard: the game's command line; picks the back end, loads the start scene and runs it.
#include "FrameBench.h"
#include "GameVersion.h"
#include "SessionTape.h"
#include "StartLog.h"
#include "app/GameDump.h"
#include "bridge/AdManager.h"
#include "bridge/DesktopNatives.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/Template.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/platform/CrashSignals.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/platform/ReplayPlatform.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/platform/SdlKeyWatch.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WindowSettings.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/InterfaceSpace.h"
#include "model/FloorInfo.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include <CLI/CLI.hpp>

#include <glm/vec2.hpp>

#include <charconv>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <utility>

#include <unistd.h>

namespace
{
// Holds the command line as typed, then as adjusted: a replay overwrites seed, dt, window and
// perhaps ads, and a benchmark may turn headless on. Code after those steps reads the adjusted
// values, so a new adjustment has to come before the first use of its field.
struct Options
{
    bool headless = false;
    int64_t frames = 0;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 0;
    // Kept apart from seed because 0 is a seed one can ask for; when this stays false, main draws
    // a random one.
    bool seedGiven = false;
    std::string save;
    std::string data;
    std::string assets;
    std::string script;
    std::string screenshot;
    std::string window = "450x800";
    std::string ads = "break";
    std::string storeUrl;
    std::string audio;     // empty: the sound card in a window, the null mixer headless
    std::string smoothing; // empty: as the window settings file says (else auto)
    bool fullscreen = false;
    bool crashTest = false;
    int64_t killAtWrite = 0;
    int64_t bench = 0;
    std::string record;
    std::string replay;
    std::string replayDumps;
    std::string dumpEnd;
    // Typed values cannot be negative, so -1 can only mean that the option was left out. At the
    // default step of 1/60 s, the minute comes to about 3600 frames.
    int64_t warmup = -1; // frames; below 0: a minute of play at the step
    int enemyCap = 0;
    int benchStacks = 0;
    std::string benchFrames;
};

// "450x800" -> {450, 800}; nothing for anything else or sizes outside 64..16384.
std::optional<glm::ivec2> ParseSize(const std::string& text)
{
    int w = 0;
    int h = 0;
    char x = 0;
    char rest = 0;
    // The fourth conversion is there to catch trailing text. "450x800" fills three fields and
    // passes, "450x800px" fills a fourth and is refused, and "450x" stops at two.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
    {
        return std::nullopt;
    }
    if (w < 64 || h < 64 || w > 16384 || h > 16384)
    {
        return std::nullopt;
    }
    return glm::ivec2(w, h);
}

// A whole number written in plain digits up to `max`; CLI11 alone lets a sign, a wrap-around or a
// saturated overflow through.
CLI::Validator WholeNumberUpTo(uint64_t max)
{
    // CLI11 runs this on the raw text before converting it, and an empty return means accepted.
    // "12a" fails because parsing stops before the end, and 18446744073709551616 fails with an
    // out-of-range error even when max is UINT64_MAX.
    return CLI::Validator(
        [max](std::string& text) -> std::string
        {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || ptr != end ||
                value > max)
            {
                return "expected a whole number from 0 to " + std::to_string(max) + ", got \"" + text + "\"";
            }
            return {};
        },
        "UINT");
}

// A finite number: CLI::Range alone lets NaN through (it compares false with both bounds).
const CLI::Validator FiniteNumber(
    [](std::string& text) -> std::string
    {
        double value = 0.0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // from_chars also reads "nan" and "inf" successfully, so the isfinite test is what refuses
        // them. "1e999" fails earlier, through ec, and "0.5s" because ptr stops at the s.
        return ec == std::errc() && ptr == end && std::isfinite(value)
                   ? std::string()
                   : "expected a number, got \"" + text + "\"";
    },
    "NUMBER");

const CLI::Validator NotEmpty([](std::string& text)
                              { return text.empty() ? std::string("must not be empty") : std::string(); },
                              "TEXT");

// With --screenshot and no --frames: the run stops once this many frames in a row drew something,
// or after the cap when nothing ever shows.
constexpr int shownFramesForScreenshot = 3;
// Reaching the cap ends the run but not the attempt: the screenshot is still taken from whatever
// was drawn last.
constexpr int64_t screenshotFrameCap = 600;
} // namespace

// Settles options and paths, locks the folders, opens log and save, builds the host, runs the
// loop, then writes the results and tears the host down. Besides CLI11's own codes for a bad
// command line, it returns 1 when the window, renderer, templates or start scene fail, 2 for
// refused options, a failed script or a failed screenshot, and 3 when a folder's lock cannot be
// had.
int main(int argc, char** argv)
{
    // Pins the C library's locale before any text is parsed, so its functions read and write a dot
    // as decimal mark whatever the user's environment says.
    std::setlocale(LC_ALL, "C");
    Options options;
    CLI::App app{"Riftguard: portals, enemies and a hero to level up."};
    app.set_version_flag("--version", std::string("riftguard ") + GameVersion());
    app.add_flag("--headless", options.headless, "Run without a window (null renderer)");
    app.add_option("--frames", options.frames, "Stop after N frames (0: run until quit)")
        ->check(WholeNumberUpTo(1'000'000'000));
    // Both validators must pass. The lower bound also keeps the default warm-up finite: 60 /
    // 0.0001 is about 600000 frames.
    auto* dtOption = app.add_option("--dt", options.dt, "Fixed frame step in seconds when headless")
                         ->check(FiniteNumber & CLI::Range(0.0001f, 0.3334f));
    auto* seedOption = app.add_option("--seed", options.seed, "Seed of the random generator")
                           ->check(WholeNumberUpTo(UINT64_MAX));
    app.add_option("--save", options.save, "Save database file (default <data dir>/prefs.db)")
        ->check(NotEmpty);
    app.add_option("--data", options.data, "Data folder for the save, the log and analytics")
        ->check(NotEmpty);
    app.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--script", options.script, "Driver script to play")->check(CLI::ExistingFile);
    app.add_option(
        "--screenshot", options.screenshot,
        "Write the last frame as PNG and stop (windowed; after --frames, else once the scene shows)");
    auto* windowOption =
        app.add_option("--window", options.window,
                       "Play in a window (the default), optionally of size WxH (else the last run's window)")
            ->expected(0, 1);
    app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen (F11 toggles)");
    // PositiveNumber refuses 0 because a bench value of 0 means that no benchmark was asked for.
    app.add_option("--bench", options.bench,
                   "Headless frame benchmark: measure N frames after a warm-up, print the figures")
        ->check(WholeNumberUpTo(1'000'000'000) & CLI::PositiveNumber);
    app.add_option("--warmup", options.warmup,
                   "Frames the benchmark lets pass before measuring (default: a minute of play)")
        ->check(WholeNumberUpTo(1'000'000'000) & CLI::NonNegativeNumber);
    app.add_option("--bench-stacks", options.benchStacks,
                   "With --bench: name the N call stacks that allocate most in the measured frames")
        ->check(CLI::Range(1, 1000));
    app.add_option("--bench-frames", options.benchFrames,
                   "With --bench: write every measured frame's times, counts and phases to FILE (CSV)");
    app.add_option("--enemy-cap", options.enemyCap,
                   "Living enemies each portal keeps on the board, whatever its level (benchmarks)")
        ->check(CLI::Range(1, 64));
    app.add_option("--ads", options.ads, "Advertisements: instant, off or break (a local sponsor break)")
        ->check(CLI::IsMember({"instant", "off", "break"}));
    app.add_option("--store-url", options.storeUrl,
                   "Store page the rating prompt opens (http or https; default: none, the prompt only logs)");
    app.add_option("--record", options.record, "Record the seed, the step and every input event into FILE");
    app.add_option("--replay", options.replay, "Play a recording back instead of live input")
        ->check(CLI::ExistingFile);
    app.add_option("--replay-dumps", options.replayDumps,
                   "Folder where a replay writes the dumps of the recorded dump points");
    app.add_option("--dump-end", options.dumpEnd, "Write the dump of the game as the run ends");
    app.add_option("--smoothing", options.smoothing,
                   "Multisampled edges: auto (off on a software rasteriser), on or off (default: "
                   "window.json's \"smoothing\", else auto)")
        ->check(CLI::IsMember({"auto", "on", "off"}));
    app.add_option("--audio", options.audio,
                   "Sound: sdl (the sound card), null (voices run, nothing mixed), measured (mixed, "
                   "not heard) or off")
        ->check(CLI::IsMember({"sdl", "null", "measured", "off"}));
    // Proves the crash report end to end: dies of SIGSEGV after the run.
    app.add_flag("--crash-test", options.crashTest)->group("");
    // Crash tests of the save: dies of SIGKILL before the K-th save statement after the script's first
    // tap, so that start-up is left out and every statement of the player's action is reached.
    app.add_option("--kill-at-write", options.killAtWrite)->check(WholeNumberUpTo(1'000'000))->group("");
    CLI11_PARSE(app, argc, argv);
    options.seedGiven = seedOption->count() > 0;
    // A replay takes the seed, step, screen and host settings of its recording, and a save of its own.
    std::optional<InputRecording> replay;
    std::filesystem::path replayTemp;
    if (!options.replay.empty())
    {
        if (!options.script.empty() || !options.record.empty())
        {
            std::cerr << "--replay plays a recording alone; leave out --script and --record\n";
            return 2;
        }
        std::string error;
        // Seed and step are passed on only when typed, so that a default value is not taken for a
        // request that contradicts the recording.
        replay = SessionTape::LoadForReplay(
            options.replay, options.seedGiven ? std::optional<uint64_t>(options.seed) : std::nullopt,
            dtOption->count() > 0 ? std::optional<float>(options.dt) : std::nullopt, error);
        if (!replay)
        {
            std::cerr << "--replay: " << error << "\n";
            return 2;
        }
        // These overrides have to come before the window size is parsed and the generator is
        // seeded. The size goes through text, 450 and 800 becoming "450x800", so ParseSize applies
        // the same limits to a recording as to a typed size.
        options.seed = replay->seed;
        options.seedGiven = true;
        options.dt = replay->step;
        options.window = std::to_string(replay->screenWidth) + "x" + std::to_string(replay->screenHeight);
        if (auto ads = replay->options.find("ads"); ads != replay->options.end())
        {
            options.ads = ads->second;
        }
        if (options.data.empty())
        {
            // The process id keeps two replays running at once out of each other's folder, and
            // remove_all clears what an earlier process with the same id may have left. closeHost
            // deletes the folder again; a folder given with --data leaves replayTemp empty and is
            // kept.
            replayTemp =
                std::filesystem::temp_directory_path() / ("riftguard-replay-" + std::to_string(getpid()));
            std::filesystem::remove_all(replayTemp);
            options.data = replayTemp.string();
        }
    }
    // The frame benchmark runs headless unless a window is asked for by size.
    if (options.bench > 0 && windowOption->count() == 0)
    {
        // The test is whether --window appeared at all, so a bare --window keeps the benchmark in
        // a window too.
        options.headless = true;
    }
    FloorInfo::enemyCapOverride = options.enemyCap;
    // Taken before the default size is filled in below. A bare --window leaves the text empty, so
    // it asks for a window without asking for a size.
    const bool sizeAsked = windowOption->count() > 0 && !options.window.empty();
    if (options.window.empty())
    {
        options.window = "450x800";
    }
    const std::optional<glm::ivec2> windowSize = ParseSize(options.window);
    if (!windowSize)
    {
        std::cerr << "--window: expected WxH such as 450x800, got \"" << options.window << "\"\n";
        return 2;
    }
    // Runs after the benchmark may have switched to headless, so --bench with --screenshot and no
    // --window is refused here as well.
    if (options.headless && !options.screenshot.empty())
    {
        std::cerr << "--screenshot needs a window; leave out --headless\n";
        return 2;
    }

    // Both paths must be set before the first question to DataPaths below, or folders, locks and
    // log would be made in one place and the save in another.
    if (!options.data.empty())
    {
        DataPaths::SetDataDir(options.data);
    }
    if (!options.save.empty())
    {
        DataPaths::SetSaveFile(options.save);
    }
    // Everything the game writes (save, log, analytics, crash reports) is the player's alone:
    // folders it creates are 0700, files 0600.
    umask(077);
    std::error_code ec;
    for (const std::filesystem::path& dir :
         {DataPaths::SaveFile().parent_path(), DataPaths::SaveSideDir(), DataPaths::LogDir()})
    {
        // A save given as a bare name such as game.db has an empty parent path; it lies in the
        // current folder, which needs no creating.
        if (!dir.empty())
        {
            std::filesystem::create_directories(dir, ec);
        }
    }
    // One game per data folder (and per save folder, when the save lives elsewhere): two games on
    // one save would mix their progress. A save named alone is locked in its own folder.
    InstanceLock dataLock;
    // Both locks are locals of main declared ahead of the log, so they are destroyed after it and
    // cover the final save.
    InstanceLock saveLock;
    std::string lockProblem;
    const std::filesystem::path dataFolder = DataPaths::SaveSideDir();
    std::filesystem::path saveFolder = DataPaths::SaveFile().parent_path();
    if (saveFolder.empty())
    {
        saveFolder = ".";
    }
    // Compares resolved paths, so that "data" and "./data" count as one folder. When they match,
    // the second lock is skipped, since it would ask for the same riftguard.lock that dataLock
    // already holds.
    const bool ownSaveFolder = std::filesystem::weakly_canonical(saveFolder, ec) !=
                               std::filesystem::weakly_canonical(dataFolder, ec);
    if (!dataLock.Acquire(dataFolder / "riftguard.lock", lockProblem) ||
        (ownSaveFolder && !saveLock.Acquire(saveFolder / "riftguard.lock", lockProblem)))
    {
        std::cerr << "riftguard: cannot start: " << lockProblem
                  << "; close it first, or give another folder with --data\n";
        return 3;
    }
    // Comes after the locks so that a second game turned away with code 3 neither reopens the
    // running game's log nor prunes its crash reports. If main returns before a window opens, the
    // destructor still writes the start line and the lines held behind it.
    StartLog startLog(!options.headless);
    CrashSignals::Install(DataPaths::LogDir(), GameProduct());
    if (!options.assets.empty())
    {
        Resources::SetRoot(options.assets);
    }
    Log::Info("Assets: " + Resources::Root().string());
    // random_device yields an unsigned int, so a drawn seed fits in 32 bits on common platforms,
    // while --seed takes 64. The value also goes into the recording's header, which lets a run
    // without --seed be replayed.
    const uint64_t seed = options.seedGiven ? options.seed : static_cast<uint64_t>(std::random_device{}());
    Random::InitState(seed);
    if (replay)
    {
        std::string error;
        // Has to happen before PrefStore opens the file below, so that the store starts from the
        // replay's save.
        if (!SessionTape::PrepareReplaySave(*replay, options.replay, DataPaths::SaveFile(), error))
        {
            std::cerr << "--replay: " << error << "\n";
            return 2;
        }
    }
    PrefStore::Default().Open(DataPaths::SaveFile());
    DesktopNatives::Register();
    if (!options.storeUrl.empty() && !DesktopNatives::IsWebUrl(options.storeUrl))
    {
        std::cerr << "--store-url: expected an http:// or https:// address, got \"" << options.storeUrl
                  << "\"\n";
        return 2;
    }
    DesktopNatives::SetStoreUrl(options.storeUrl);
    AdSettings adSettings;
    // CLI11 has checked a typed --ads, but the value a replay brings from its recording skips that
    // check; a name that does not parse falls back to Break.
    adSettings.provider = AdManager::ParseProviderKind(options.ads).value_or(AdProviderKind::Break);
    AdManager::Configure(adSettings);

    std::unique_ptr<Platform> platform;
    if (options.headless)
    {
        // No window reports a size here, so Screen is set by hand; the recording header reads its
        // width and height from Screen further down.
        Screen::SetSize(windowSize->x, windowSize->y);
        platform = std::make_unique<HeadlessPlatform>(options.dt);
        Renderer::Install(NullRenderer::Create());
    }
    else
    {
        SdlPlatform::Options windowed;
        windowed.window.width = windowSize->x;
        windowed.window.height = windowSize->y;
        windowed.window.fullscreen = options.fullscreen;
        // Scripts and an explicit --dt keep the fixed step, so a run plays the same in a window.
        windowed.fixedStep =
            (dtOption->count() > 0 || !options.script.empty() || options.bench > 0) ? options.dt : 0.0f;
        // A size given on the command line is kept as asked; otherwise the last run's window comes
        // back, or the default size fitted to the display.
        windowed.placeFreely = !sizeAsked;
        windowed.settingsFile = DataPaths::DataDir() / "window.json";
        std::unique_ptr<SdlPlatform> sdl = SdlPlatform::Open(windowed);
        if (!sdl)
        {
            std::cerr << "No window could be opened; use --headless to run without one\n";
            return 1;
        }
        // A mode typed with --smoothing wins over the one saved in the window settings. It is
        // settled here because the renderer takes it at creation.
        const Smoothing::Mode smoothing = Smoothing::Parse(options.smoothing).value_or(sdl->SavedSmoothing());
        std::unique_ptr<GlRenderer> gl = GlRenderer::Create(sdl->window(), smoothing);
        if (!gl)
        {
            return 1;
        }
        // Releases the lines held since StartLog was built, with the start line ahead of them. It
        // must run before sdl is moved into platform, which leaves the pointer empty.
        startLog.WindowOpened(sdl->window().Version(), sdl->window().RendererName());
        Log::Info("Window open: OpenGL " + sdl->window().Version() + " (" + sdl->window().VideoDriver() +
                  ")");
        Renderer::Install(std::move(gl));
        platform = std::move(sdl);
    }

    const std::string audio = options.audio.empty() ? (options.headless ? "null" : "sdl") : options.audio;
    // CLI11 admits just four names, so the last branch stands for "off".
    Audio::Start(audio == "sdl"        ? AudioBackend::Sdl
                 : audio == "null"     ? AudioBackend::Null
                 : audio == "measured" ? AudioBackend::Measured
                                       : AudioBackend::Off);

    // A windowed game always records since start, so F9 can hand over a bug report that replays.
    std::unique_ptr<RecordingPlatform> recorder;
    std::unique_ptr<ReplayPlatform> replayer;
    std::unique_ptr<SdlKeyWatch> keyWatch;
    std::filesystem::path startSave;
    bool bugReportAsked = false;
    if (replay)
    {
        // The wrapper refers to *platform and does not own it, so it has to be destroyed first;
        // closeHost keeps that order. The same goes for the recorder below.
        replayer = std::make_unique<ReplayPlatform>(*platform, *replay);
        const std::filesystem::path dumps = options.replayDumps;
        replayer->SetDumpHandler(
            [dumps](const std::string& name)
            {
                if (!dumps.empty())
                {
                    std::filesystem::create_directories(dumps);
                    // Only the last part of the recorded name is used, so "a/end.json" is written
                    // as end.json directly inside the dumps folder. Without --replay-dumps the
                    // recorded dump points write nothing.
                    SessionTape::WriteDump(dumps / std::filesystem::path(name).filename());
                }
            });
    }
    else if (!options.record.empty() || !options.headless)
    {
        InputRecording header;
        header.seed = seed;
        header.step = options.dt;
        header.fixedStep = options.headless || dtOption->count() > 0 || !options.script.empty();
        // A later replay puts these two numbers back together as its window size.
        header.screenWidth = Screen::width();
        header.screenHeight = Screen::height();
        header.options["ads"] = options.ads;
        // The same choice of path is made again when the recording is written after the run. The
        // two must agree, because the start save is named relative to the tape's folder.
        const std::filesystem::path tape = options.record.empty() ? DataPaths::DataDir() / "session.rec"
                                                                  : std::filesystem::path(options.record);
        SessionTape::KeepStartSave(header, tape);
        // Read before the header is moved into the recorder below. WriteBugReport later gets this
        // path.
        if (!header.startSave.empty())
        {
            startSave = tape.parent_path() / header.startSave;
        }
        recorder = std::make_unique<RecordingPlatform>(*platform, std::move(header));
        if (!options.headless)
        {
            // The key handler merely sets a flag; the report is written between frames by the
            // callback given to Application::Run. The flag stays set until then, so several
            // presses within one frame make one report.
            keyWatch = std::make_unique<SdlKeyWatch>(
                [&bugReportAsked](int key)
                { bugReportAsked = bugReportAsked || key == SdlKeyWatch::BugReportKey(); });
        }
    }
    // Picks the outermost layer, so the game's input passes through the replayer or recorder when
    // there is one. At most one of them exists, since the branches above exclude each other. The
    // casts give both arms of the conditional a common type.
    Platform& loop = replayer   ? static_cast<Platform&>(*replayer)
                     : recorder ? static_cast<Platform&>(*recorder)
                                : *platform;

    ScriptDriver driver;
    driver.SetFixedStep(options.dt);
    // The downcast holds because the windowed branch above stored an SdlPlatform. The pointer does
    // not own it and dangles once closeHost has run, so dumps must be built before that.
    SdlPlatform* windowHost = options.headless ? nullptr : static_cast<SdlPlatform*>(platform.get());
    driver.SetDumpProvider(
        [windowHost]
        {
            nlohmann::json dump = GameDump::Build();
            // A headless dump has no "window" entry at all, so a reader of dumps must not count on
            // finding one.
            if (windowHost)
            {
                const WindowSettings settings = windowHost->Settings();
                const glm::ivec2 size = windowHost->window().WindowSize();
                dump["window"] = {{"width", size.x},
                                  {"height", size.y},
                                  {"fullscreen", settings.fullscreen},
                                  {"windowedWidth", settings.rect.width},
                                  {"windowedHeight", settings.rect.height},
                                  {"inputFocus", windowHost->HasInputFocus()},
                                  {"suspended", windowHost->IsSuspended()}};
            }
            return dump;
        });
    driver.SetWindowControl([&platform](WindowRequest request) { return platform->Request(request); });
    // Set on the script's first tap when --kill-at-write counts the save statements from there.
    static bool tapped = false;
    if (options.killAtWrite > 0)
    {
        PrefStore::Default().SetStatementHook(
            [left = options.killAtWrite](std::string_view) mutable
            {
                // The short circuit leaves the countdown alone until the first tap. With K = 3,
                // two statements pass after it and the process dies at the third. SIGKILL cannot
                // be caught, so no handler, destructor or final save softens the cut.
                if (tapped && --left == 0)
                {
                    std::raise(SIGKILL);
                }
                return 0;
            });
    }
    driver.SetPointLocator(
        [](GameObject* target)
        {
            // Looking up a target's screen point is what arms the --kill-at-write countdown. The
            // flag is static, so this lambda and the statement hook share it without capturing it.
            tapped = true;
            return InterfaceSpace::ScreenPointOf(target);
        });
    driver.SetScreenshotter(
        [](const std::filesystem::path& file)
        {
            Renderer* renderer = Renderer::Current();
            return renderer && renderer->Screenshot(file);
        });
    if (recorder)
    {
        // Marks the script's dump points in the recording, where a replay's dump handler finds
        // them and can write its own dump at the same point.
        driver.SetDumpObserver([&recorder](const std::string& name) { recorder->MarkDump(name); });
    }
    // The renderer goes before the window it draws on, and both before the process ends.
    auto closeHost = [&]
    {
        // The replayer and recorder go first because they refer to the platform. The temporary
        // folder goes last, with an error code so that a failed delete cannot throw during
        // shutdown. A return placed after this point must call closeHost first, as the existing
        // ones do.
        replayer.reset();
        recorder.reset();
        keyWatch.reset();
        Audio::Stop();
        Renderer::Install(nullptr);
        platform.reset();
        if (!replayTemp.empty())
        {
            std::error_code removeError;
            std::filesystem::remove_all(replayTemp, removeError);
        }
    };
    if (!options.script.empty() && !driver.LoadFile(options.script))
    {
        closeHost();
        return 2;
    }
    // Without these the game cannot show anything playable; say so instead of running on blind.
    for (const char* required : {"ui/Win_LoadingWindow", "ui/Win_MainWindow", "ui/Prefab/WindowMask"})
    {
        if (!Template::Load(required))
        {
            std::cerr << "riftguard: cannot start: the template " << required
                      << ".json is missing or unreadable (the log names the problem)\n";
            closeHost();
            return 1;
        }
    }
    if (!SceneLoader::Load("scenes/Start"))
    {
        std::cerr << "riftguard: cannot start: the scene scenes/Start.json is missing or unreadable\n";
        closeHost();
        return 1;
    }
    const bool scripted = !options.script.empty();
    // With --frames or a script, something else already decides when the run ends, so this stop
    // rule applies only without them.
    const bool shootWhenShown = !options.screenshot.empty() && options.frames == 0 && !scripted;
    int shownFrames = 0;
    int64_t framesRun = 0;
    // A minute of play at the fixed step lets the board fill up before measuring.
    FrameBench bench(options.warmup >= 0 ? options.warmup : static_cast<int64_t>(60.0f / options.dt),
                     options.bench);
    // The probes look up the current view and renderer at each call instead of keeping pointers,
    // because either may be absent or replaced during the run. An absent one reads as 0.
    FrameBench::Probes probes;
    probes.livingEnemies = []
    {
        const WorldView* view = WorldViewMgr::Instance().CurrentView();
        return view ? view->LivingEnemies() : 0;
    };
    probes.drawCalls = []
    {
        const Renderer* renderer = Renderer::Current();
        return renderer ? renderer->LastFrameStats().drawCalls : 0;
    };
    probes.kills = []
    {
        const WorldView* view = WorldViewMgr::Instance().CurrentView();
        return view ? view->KillCount() : int64_t{0};
    };
    probes.spawns = []
    {
        const WorldView* view = WorldViewMgr::Instance().CurrentView();
        return view ? view->SpawnCount() : int64_t{0};
    };
    bench.SetProbes(std::move(probes));
    if (options.bench > 0 && options.benchStacks > 0)
    {
        bench.TraceAllocations(options.benchStacks);
    }
    // The first callback runs before each frame and ends the run by returning false; the second
    // decides what happens while the game is suspended. Both capture main's locals by reference,
    // which is sound because Run returns before those go away.
    Application::Run(
        loop, options.frames,
        [&]
        {
            if (bugReportAsked && recorder)
            {
                bugReportAsked = false;
                SessionTape::WriteBugReport(*recorder, startSave);
            }
            // Comes ahead of the script, so once the benchmark has its frames the run ends even if
            // script steps remain.
            if (options.bench > 0 && !bench.BeforeFrame())
            {
                return false;
            }
            if (shootWhenShown)
            {
                const Renderer* renderer = Renderer::Current();
                // A frame that draws nothing resets the count: after drawn, drawn, blank, another
                // three drawn frames are needed.
                shownFrames = renderer && renderer->LastFrameStats().drawCalls > 0 ? shownFrames + 1 : 0;
                // framesRun goes up once per call, so the 601st call is the first above the cap of
                // 600 and 600 frames have run by then.
                if (shownFrames >= shownFramesForScreenshot || ++framesRun > screenshotFrameCap)
                {
                    return false;
                }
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
        },
        [&]
        {
            using Step = Application::SuspendedStep;
            // Nothing is left for a script to do here, so the loop may rest; with --frames the
            // limit still decides the end.
            if (!scripted || (options.frames > 0 && driver.Finished()))
            {
                return Step::Idle;
            }
            // Mirrors the rule before a frame: without a frame limit, a finished script ends the
            // run, suspended or not.
            if (driver.Finished())
            {
                return Step::Quit;
            }
            return driver.WhileSuspended() ? Step::Busy : Step::Quit;
        });
    bool shotFailed = false;
    // Taken after the loop but before closeHost, while the renderer still exists. A failure turns
    // the exit code into 2.
    if (!options.screenshot.empty())
    {
        Renderer* renderer = Renderer::Current();
        shotFailed = !renderer || !renderer->Screenshot(options.screenshot);
    }
    // A dump that cannot be written is reported but leaves the exit code alone; the same holds for
    // the recording and the benchmark's frame file.
    if (!options.dumpEnd.empty() && !SessionTape::WriteDump(options.dumpEnd))
    {
        std::cerr << "--dump-end: cannot write " << options.dumpEnd << "\n";
    }
    if (recorder && !recorder->Write(options.record.empty() ? DataPaths::DataDir() / "session.rec"
                                                            : std::filesystem::path(options.record)))
    {
        std::cerr << "--record: cannot write the recording\n";
    }
    // The run asked for clock readings the recording does not hold, so it has left the recorded
    // course. That too is only reported.
    if (replayer && replayer->MissingClockReadings() > 0)
    {
        std::cerr << "--replay: the run went another way than the recording\n";
    }
    // Saves before closeHost, which may delete the folder the save lies in.
    PrefStore::Default().Save();
    if (options.bench > 0)
    {
        std::cout << bench.Report() << std::endl;
        if (!options.benchFrames.empty() && !bench.WriteFrames(options.benchFrames))
        {
            std::cerr << "--bench-frames: cannot write " << options.benchFrames << "\n";
        }
    }
    closeHost();
    if (options.crashTest)
    {
        // Runs after the save is written and the host is closed, so the test crash costs no
        // progress. The next start on the same data folder can then name the report.
        CrashSignals::CrashForTest();
    }
    // Bench figures do not affect the code; only the script and the --screenshot picture do.
    return driver.Failed() || shotFailed ? 2 : 0;
}
