// The game in a real window under the X server, as a desktop player meets it: minimised time is one
// absence paid once, an unfocused window plays on, a killed session is not paid again, Esc closes the
// pop-ups, and the window comes back as it was left.
#include "app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

namespace
{
// Each test works in its own folder, which holds its scripts, save, dumps and output. Script
// writes a step file, Play runs the game on it to the end, and Dump and Output read what it left.
// The folder stays until TearDown, so a second Play in the same test continues from the save of
// the first.
class DesktopSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
        {
            GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
        }
        dir = FreshTempDir(std::string("desktop-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when no folder has been made and dir is still
        // empty.
        if (!dir.empty())
        {
            std::filesystem::remove_all(dir);
        }
    }

    // Writes a script into the test's folder: the first portal (tests/app/scripts/FirstPortal.txt),
    // then `rest`, where "@" stands for the folder.
    std::filesystem::path Script(const std::string& name, const std::string& rest,
                                 bool firstPortal = true) const
    {
        std::string text;
        if (firstPortal)
        {
            std::ifstream in(std::string(RIFTGUARD_SOURCE_DIR) + "/tests/app/scripts/FirstPortal.txt");
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The marker is replaced in the test's own steps and not in the first portal's, which are
        // copied as they stand.
        text += std::regex_replace(rest, std::regex("@"), dir.string());
        const std::filesystem::path file = dir / name;
        std::ofstream(file) << text;
        return file;
    }
    // Runs the game in a window on the test's data folder; the output goes to out.txt.
    int Play(const std::filesystem::path& script, const std::string& extra = "")
    {
        // The redirection starts out.txt anew, so Output belongs to the latest Play.
        return RunCommand(std::string(RIFTGUARD_EXE) + " --data " + (dir / "data").string() + " --script " +
                          script.string() + " " + extra + " > " + (dir / "out.txt").string() + " 2>&1");
    }
    nlohmann::json Dump(const std::string& name) const { return ReadJson(dir / name); }
    std::string Output() const { return ReadText(dir / "out.txt"); }

    std::filesystem::path dir;
};
} // namespace

TEST_F(DesktopSession, MinimisedTimeIsOneAbsenceOfferedOnceWithNoGoldMeanwhileAndEscCollectsIt)
{
    const auto script = Script("minimise.txt", R"(
dump @/before.json
window minimise
frames 1
dump @/away.json
wait 300
window restore
frames 1
dump @/back.json
key escape
wait 1
dump @/collected.json
)");
    ASSERT_EQ(Play(script, "--window 225x400 --dt 0.1"), 0) << Output();
    const nlohmann::json before = Dump("before.json");
    ASSERT_FALSE(before.is_discarded()) << Output();
    const nlohmann::json away = Dump("away.json");
    const nlohmann::json back = Dump("back.json");
    const double income = before["income"]["gold"].get<double>();
    ASSERT_GT(income, 0.0);
    EXPECT_EQ(away["window"]["suspended"], true);
    EXPECT_EQ(away["offline"]["away"], true);
    EXPECT_EQ(back["window"]["suspended"], false);
    // The script asks for one frame after minimising and one after restoring, and the limit leaves
    // room for one more. Had the wait been played at 0.1 s a step, the difference would be about
    // 3000 frames.
    EXPECT_LE(back["frame"].get<int64_t>() - before["frame"].get<int64_t>(), 3) << "no frame ran while away";
    // At most one kill in the frames around the minimise; five minutes of play would pay far more.
    EXPECT_LT(back["gold"].get<double>() - before["gold"].get<double>(), income * 3.5);
    EXPECT_EQ(back["openWindows"], nlohmann::json::array({"MainWindow", "OfflineWindow"}));
    const double offer = back["offline"]["offeredReward"].get<double>();
    // Income is gold per second here: at 2 gold a second the offer must lie between 594 and 606.
    EXPECT_NEAR(offer, income * 300.0, income * 3.0) << "five minutes, give or take the seconds of the run";
    const std::string out = Output();
    // Accepts 297 to 303 whole seconds. The word boundary keeps a longer number such as 3000 from
    // matching by its first digits.
    EXPECT_EQ(std::regex_search(out, std::regex("OffTime :(29[7-9]|30[0-3])\\b")), true) << out;
    const nlohmann::json collected = Dump("collected.json");
    EXPECT_EQ(collected["openWindows"], nlohmann::json::array({"MainWindow"}));
    // A lower bound, because the board runs again after the collection and kills may add to the
    // offer.
    EXPECT_GE(collected["gold"].get<double>() - back["gold"].get<double>(), offer) << "Esc collects once";
}

TEST_F(DesktopSession, AnUnfocusedWindowPlaysOnAndIsNoAbsence)
{
    // The wait plays five minutes of board at the step; the clock then stands where five minutes of
    // real play would have left it.
    const auto script = Script("unfocused.txt", R"(
dump @/before.json
window unfocus
frames 1
dump @/unfocused.json
wait 300
clock 300
window focus
wait 1
dump @/back.json
)");
    // The coarse step plays the 300 s wait in about 900 frames, where 0.1 would take 3000.
    ASSERT_EQ(Play(script, "--window 225x400 --dt 0.3333"), 0) << Output();
    const nlohmann::json before = Dump("before.json");
    ASSERT_FALSE(before.is_discarded()) << Output();
    const nlohmann::json unfocused = Dump("unfocused.json");
    EXPECT_EQ(unfocused["window"]["suspended"], false);
    EXPECT_EQ(unfocused["offline"]["away"], false) << "no absence begins";
    const nlohmann::json back = Dump("back.json");
    const double income = before["income"]["gold"].get<double>();
    // The bound is a third of the 300 s income, well above the 3.5 s worth that the minimised test
    // tolerates, so the gold must come from play.
    EXPECT_GT(back["gold"].get<double>() - before["gold"].get<double>(), income * 100.0)
        << "the board earned";
    EXPECT_EQ(back["openWindows"], nlohmann::json::array({"MainWindow"}));
    EXPECT_EQ(back["offline"]["offeredReward"], 0.0);
    // An absence of five minutes would be logged as 300 and match this prefix.
    EXPECT_EQ(Output().find("OffTime :3"), std::string::npos) << Output();
}

TEST_F(DesktopSession, AKilledSessionIsNotPaidAgainAtTheNextStart)
{
    // The session starts ten minutes ago by the clock, so that a stamp left from its start would be
    // an absence worth an offer.
    std::filesystem::create_directories(dir);
    // The long last wait keeps the game playing after its dump, so the kill hits a running session
    // and not one that has ended by itself.
    const auto first = Script("played.txt", R"(
wait 60
dump @/played.json
wait 3600
)");
    {
        // Script puts the first portal ahead of the given steps, so the clock moves have to be
        // added in front afterwards. The file is read to its end before it is opened for writing,
        // which empties it.
        std::string text = "clock -600\nwait 1.5\nclock 600\n";
        std::ifstream in(first);
        text.append(std::istreambuf_iterator<char>(in), {});
        std::ofstream(first) << text;
    }
    // The shell starts the game in the background, prints its process id and exits. Since the
    // game's own output goes to first.txt, the pipe carries nothing but that number, and pclose
    // returns while the game still runs.
    const std::string start = std::string(RIFTGUARD_EXE) + " --window 225x400 --dt 0.25 --data " +
                              (dir / "data").string() + " --script " + first.string() + " > " +
                              (dir / "first.txt").string() + " 2>&1 & echo $!";
    FILE* pipe = popen(start.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int pid = 0;
    ASSERT_EQ(fscanf(pipe, "%d", &pid), 1);
    pclose(pipe);
    // Waits up to 120 s (1200 times 100 ms) for the dump that shows play has begun.
    for (int i = 0; i < 1200 && !std::filesystem::exists(dir / "played.json"); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the dump is whole
    // SIGKILL cannot be caught, so the game gets no chance to save on its way out. The next start
    // finds just what was stored during play.
    kill(pid, SIGKILL);
    // Signal 0 sends nothing and merely asks whether the process exists. The wait, 5 s at most,
    // keeps the next run from sharing the data folder with a dying one.
    for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Checked after the kill, so a failure here leaves no game running in the background.
    ASSERT_TRUE(std::filesystem::exists(dir / "played.json")) << "the first run never got to play";

    // The portal steps are left out because this run continues the killed session's save.
    ASSERT_EQ(Play(Script("again.txt", "wait 2\ndump @/again.json\n", false), "--window 225x400"), 0)
        << Output();
    const nlohmann::json again = Dump("again.json");
    ASSERT_FALSE(again.is_discarded()) << Output();
    EXPECT_EQ(again["openWindows"], nlohmann::json::array({"MainWindow"}));
    EXPECT_EQ(again["offline"]["offeredReward"], 0.0);
    std::smatch off;
    const std::string out = Output();
    ASSERT_TRUE(std::regex_search(out, off, std::regex("OffTime :(-?[0-9]+)"))) << out;
    // A stamp left from the session's start would give roughly 600 s or more, far beyond this
    // limit.
    EXPECT_LE(std::stoi(off[1]), 10) << "only the seconds since the last heartbeat and the restart";
}

TEST_F(DesktopSession, EscClosesEachPopUpAsItsCloseButtonWouldAndNothingOnTheMainWindow)
{
    // The first Esc meets the main window alone and must leave it open. After that each pop-up is
    // opened by its button and dumped, then dumped again after Esc, which gives the pairs compared
    // below.
    const auto script = Script("esc.txt", R"(
key escape
frames 2
dump @/main.json
tap UIRoot/NormalPanel/Win_MainWindow/MenuButtons/btnWorld
wait 1
dump @/world.json
key escape
wait 1
dump @/worldClosed.json
tap UIRoot/NormalPanel/Win_MainWindow/MenuButtons/btnSetting
wait 1
dump @/setting.json
key escape
wait 1
dump @/settingClosed.json
tap UIRoot/NormalPanel/Win_MainWindow/UpgradeBG/btnUpgrade
wait 1
dump @/hero.json
key escape
wait 1
dump @/heroClosed.json
)");
    ASSERT_EQ(Play(script, "--window 225x400 --dt 0.1"), 0) << Output();
    const nlohmann::json mainOnly = nlohmann::json::array({"MainWindow"});
    ASSERT_FALSE(Dump("main.json").is_discarded()) << Output();
    EXPECT_EQ(Dump("main.json")["openWindows"], mainOnly);
    const struct
    {
        const char* open;
        const char* closed;
        const char* window;
    } cases[] = {{"world.json", "worldClosed.json", "WorldWindow"},
                 {"setting.json", "settingClosed.json", "SettingWindow"},
                 {"hero.json", "heroClosed.json", "HeroUpgradeWindow"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(Dump(c.open)["openWindows"], nlohmann::json::array({"MainWindow", c.window}));
        EXPECT_EQ(Dump(c.closed)["openWindows"], mainOnly);
    }
    EXPECT_EQ(Dump("heroClosed.json")["isOnHeroUpgrade"], false) << "the board runs again";
}

TEST_F(DesktopSession, SizeAndFullscreenSurviveARestart)
{
    // Four runs share one data folder, and each dumps the state its predecessor left before
    // changing it. The size option is given to the first run alone, so the 500x600 seen later can
    // come from nowhere but the save. The second run quits in fullscreen and the third quits
    // windowed.
    ASSERT_EQ(Play(Script("first.txt", "frames 3\nquit\n", false), "--window 500x600"), 0) << Output();
    ASSERT_EQ(
        Play(Script("second.txt", "frames 3\ndump @/sized.json\nwindow fullscreen\nframes 3\nquit\n", false)),
        0)
        << Output();
    ASSERT_EQ(
        Play(Script("third.txt", "frames 3\ndump @/full.json\nwindow windowed\nframes 3\nquit\n", false)), 0)
        << Output();
    ASSERT_EQ(Play(Script("fourth.txt", "frames 3\ndump @/back.json\nquit\n", false)), 0) << Output();
    const nlohmann::json sized = Dump("sized.json");
    ASSERT_FALSE(sized.is_discarded()) << Output();
    EXPECT_EQ(sized["window"]["width"], 500);
    EXPECT_EQ(sized["window"]["height"], 600);
    EXPECT_EQ(sized["window"]["fullscreen"], false);
    EXPECT_EQ(Dump("full.json")["window"]["fullscreen"], true);
    const nlohmann::json back = Dump("back.json");
    EXPECT_EQ(back["window"]["fullscreen"], false);
    EXPECT_EQ(back["window"]["width"], 500) << "the way back from fullscreen is the window left before";
    EXPECT_EQ(back["window"]["height"], 600);
}
