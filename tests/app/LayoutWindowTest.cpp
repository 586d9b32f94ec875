// Plays the real executable in a window of each shape a desktop player meets, from a tall phone to
// a wide monitor: the first land and portal with pointer taps (a tap on something off screen stops
// the run), then the hero window opened and closed with its own button; the board shows at the
// middle of the screen. With RIFTGUARD_SCREENSHOTS=DIR the pictures are kept there.
#include "WindowShape.h"
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

class LayoutWindow : public ::testing::TestWithParam<WindowShape>
{
};
} // namespace

TEST_P(LayoutWindow, TheFirstPortalAndTheHeroWindowArePlayableAndTheBoardShows)
{
    if (!HasDisplay())
    {
        GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
    }
    const WindowShape shape = GetParam();
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    const std::filesystem::path dir = FreshTempDir("layout-" + size);
    const char* keep = std::getenv("RIFTGUARD_SCREENSHOTS");
    const std::filesystem::path shots = keep && *keep ? std::filesystem::path(keep) : dir;
    const std::filesystem::path mainShot = shots / ("layout-" + size + "-main.png");
    const std::filesystem::path heroShot = shots / ("layout-" + size + "-hero.png");
    const std::string main = "UIRoot/NormalPanel/Win_MainWindow/";
    // Waits in game seconds at a coarse step: the curtain, the view's blend to the land markers and
    // back, the new portal's window and its OK button, the hero window's pop-in.
    std::ofstream(dir / "play.txt") << "wait 1.6\n"
                                    << "tap " << main << "UpgradePanel/Land\n"
                                    << "wait 2.1\n"
                                    << "tap World_1(Clone)/Land/Land_0/Unlock/imgBG\n"
                                    << "wait 2.1\n"
                                    << "tap " << main << "UpgradePanel/Machine\n"
                                    << "wait 2\n"
                                    << "tap UIRoot/ModalPanel/Win_NewFoodWindow/btnYes\n"
                                    << "wait 1\n"
                                    << "screenshot " << mainShot.string() << "\n"
                                    << "tap " << main << "UpgradeBG/btnUpgrade\n"
                                    << "wait 0.5\n"
                                    << "dump " << (dir / "hero_open.json").string() << "\n"
                                    << "screenshot " << heroShot.string() << "\n"
                                    << "tap UIRoot/ModalPanel/Win_HeroUpgradeWindow/MainTop/btnClose\n"
                                    << "wait 0.5\n"
                                    << "dump " << (dir / "hero_closed.json").string() << "\n";
    const std::string command = std::string(RIFTGUARD_EXE) + " --window " + size + " --dt 0.2 --data " +
                                dir.string() + " --script " + (dir / "play.txt").string() + " > " +
                                (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(RunCommand(command), 0) << command << "\n" << std::ifstream(dir / "out.txt").rdbuf();

    const nlohmann::json open = ReadJson(dir / "hero_open.json");
    const nlohmann::json closed = ReadJson(dir / "hero_closed.json");
    EXPECT_EQ(open["heroWindow"]["open"], true);
    EXPECT_EQ(closed["heroWindow"]["open"], false);
    EXPECT_EQ(closed["openWindows"], nlohmann::json::array({"MainWindow"}));
    EXPECT_EQ(closed["floors"][0]["level"], 1) << "the first portal stands";

    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* data = stbi_load(mainShot.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, shape.width);
    EXPECT_EQ(h, shape.height);
    // Around the middle of the screen the board shows (grass, tiles, path), not the interface's blues.
    int board = 0;
    int samples = 0;
    for (int dy = -2; dy <= 2; ++dy)
    {
        for (int dx = -2; dx <= 2; ++dx)
        {
            const int x = w / 2 + dx * w / 20;
            const int y = h / 2 + dy * h / 20;
            const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 3;
            board += p[2] < std::max(p[0], p[1]) ? 1 : 0;
            ++samples;
        }
    }
    stbi_image_free(data);
    EXPECT_GT(board, samples * 3 / 4) << mainShot;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutWindow,
                         ::testing::Values(WindowShape{450, 800}, WindowShape{1080, 1920},
                                           WindowShape{768, 1024}, WindowShape{1024, 1024},
                                           WindowShape{1280, 720}, WindowShape{1920, 1080},
                                           WindowShape{2560, 1080}),
                         WindowShapeName);
