// Runs the real executable in a window (under Xvfb when there is no display) and checks that a new
// game's main window is drawn where its layout says, at a phone shape and at a tall one.
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
struct Pixel
{
    int r, g, b;
};
} // namespace

TEST(MainWindowShot, ANewGameDrawsTheUpgradePanelAlongTheBottomEdge)
{
    if (!HasDisplay())
    {
        GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("riftguard-mainshot-" + std::to_string(getpid()));
    for (const auto& [w, h] : {std::pair{450, 800}, std::pair{450, 1050}})
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto shot = dir / "main.png";
        std::ofstream(dir / "shot.txt") << "wait 1.6\nscreenshot " << shot.string() << "\n";
        const std::string command = std::string(RIFTGUARD_EXE) + " --window " + std::to_string(w) + "x" +
                                    std::to_string(h) + " --data " + dir.string() + " --script " +
                                    (dir / "shot.txt").string() + " > " + (dir / "out.txt").string() +
                                    " 2>&1";
        ASSERT_EQ(RunCommand(command), 0) << command;
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* data = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        // Interface units to pixels: 750 units across; y counted up from the bottom edge.
        const float k = static_cast<float>(w) / 750.0f;
        const auto at = [&](float x, float yFromBottom)
        {
            const int px = static_cast<int>(375.0f * k + x * k);
            const int py = height - 1 - static_cast<int>(yFromBottom * k);
            const unsigned char* p = data + (py * width + px) * 3;
            return Pixel{p[0], p[1], p[2]};
        };
        // The empty slot of the hidden merge line shows the panel's night-blue glass.
        const Pixel glass = at(91.0f, 134.0f);
        EXPECT_LT(glass.r, 70) << w << "x" << h;
        EXPECT_GT(glass.b, glass.r + 20) << w << "x" << h;
        // The Land card's face left of its icon is the card colour #33427A.
        const Pixel card = at(-91.0f - 70.0f, 134.0f);
        EXPECT_NEAR(card.r, 0x33, 12) << w << "x" << h;
        EXPECT_NEAR(card.g, 0x42, 12) << w << "x" << h;
        EXPECT_NEAR(card.b, 0x7A, 12) << w << "x" << h;
        // Above the panel the board shows: not the interface's blue.
        const Pixel board = at(0.0f, 420.0f);
        EXPECT_FALSE(board.b > board.r + 20 && board.r < 70) << w << "x" << h;
        stbi_image_free(data);
    }
    std::filesystem::remove_all(dir);
}
