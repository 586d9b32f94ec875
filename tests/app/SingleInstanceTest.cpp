#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>

// A second game on the data folder of a running one says so and leaves without touching the save.
TEST(SingleInstance, ASecondGameOnTheSameDataFolderIsRefused)
{
    const std::filesystem::path dir = FreshTempDir("single");
    const std::filesystem::path data = dir / "data";
    const std::filesystem::path script = dir / "script.fifo";
    ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
    // The first game holds its folder while it waits for its script to arrive through the pipe.
    const std::string first = std::string(RIFTGUARD_EXE) + " --headless --data " + data.string() +
                              " --script " + script.string() + " >" + (dir / "first.txt").string() + " 2>&1";
    std::thread running([&] { EXPECT_EQ(RunCommand(first), 0); });
    // Opening the pipe for writing waits until the first game opens it for its script.
    const int pipe = open(script.c_str(), O_WRONLY);
    ASSERT_GE(pipe, 0);

    const RunResult second = RunGame("--headless --frames 30 --data " + data.string());
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_NE(second.output.find("riftguard: cannot start: another game is running with " + data.string()),
              std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("PrefStore: using"), std::string::npos) << second.output;

    const std::string commands = "frames 5\nquit\n";
    EXPECT_EQ(write(pipe, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
    close(pipe);
    running.join();
    // Once the first game is gone, the folder is free again.
    const RunResult third = RunGame("--headless --frames 5 --data " + data.string());
    EXPECT_EQ(third.exitCode, 0) << third.output;
    std::filesystem::remove_all(dir);
}
