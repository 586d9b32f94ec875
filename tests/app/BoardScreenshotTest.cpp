// Runs the real executable in a window on a save with three unlocked tiles and checks the board's
// colours where the layout puts them.
#include "app/GameRun.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};
} // namespace

TEST(BoardScreenshot, UnlockedTilesAreGrassLockedOnesSoilAndTheAisleSand)
{
    if (!HasDisplay())
    {
        GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
    }
    const auto dir = FreshTempDir("board-shot");
    {
        // Tiles 0 and 1 beside the hero and 2 (left, nearer the viewer) unlocked; no floor yet.
        PrefStore save;
        ASSERT_TRUE(save.Open(dir / "prefs.db"));
        save.SetInt("WorldLevel", 1);
        for (int tile = 0; tile < 3; ++tile)
        {
            save.SetInt("World_1_" + std::to_string(tile), 1);
        }
        save.Close();
    }
    const auto shot = dir / "board.png";
    // Past the loading curtain's first second.
    const RunResult run = RunGame("--frames 240 --data " + dir.string() + " --screenshot " + shot.string());
    const std::string& output = run.output;
    ASSERT_EQ(run.exitCode, 0) << output;
    int w = 0;
    int h = 0;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(shot.string().c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_TRUE(pixels) << output;
    ASSERT_EQ(w, 450);
    ASSERT_EQ(h, 800);
    auto at = [&](int x, int y) // y from the top
    {
        const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * w + x) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    auto grass = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 60; };
    auto soil = [](Rgb c) { return c.r > c.g + 15 && c.g > c.b && c.r < 170; };
    auto sand = [](Rgb c) { return c.r > 190 && c.g > 170 && c.b < c.g && c.r > c.b + 40; };
    // The middle row holds tiles 0 and 1, the nearer row tiles 2 and 3, the far row tiles 4 and 5.
    EXPECT_TRUE(grass(at(85, 410))) << "tile 0";
    EXPECT_TRUE(grass(at(365, 410))) << "tile 1";
    EXPECT_TRUE(grass(at(85, 530))) << "tile 2";
    EXPECT_TRUE(soil(at(365, 530))) << "tile 3";
    EXPECT_TRUE(soil(at(85, 300))) << "tile 4";
    EXPECT_TRUE(soil(at(365, 300))) << "tile 5";
    EXPECT_TRUE(sand(at(225, 560))) << "the aisle";
    // The main window's upgrade panel covers the front; the meadow shows beside the board.
    EXPECT_TRUE(grass(at(10, 225))) << "the meadow beside the board";
    std::set<int> colours;
    for (int y = 0; y < h; y += 7)
    {
        for (int x = 0; x < w; x += 7)
        {
            const Rgb c = at(x, y);
            colours.insert((c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16);
        }
    }
    EXPECT_GT(colours.size(), 40u) << "a lit board, not a flat frame";
    std::filesystem::remove_all(dir);
}
