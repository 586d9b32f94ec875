#include "app/GameRun.h"

#include <gtest/gtest.h>

// Numbers and names the command line must refuse before anything starts: each would run forever,
// wrap around or quietly fall back to the player's real data folder.
TEST(CommandLine, OutOfRangeNumbersAndEmptyNamesAreRefusedWithUsage)
{
    struct Case
    {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--frames 99999999999999999999", "--frames: expected a whole number from 0 to 1000000000"},
        {"--frames -3", "--frames"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        {"--seed 18446744073709551616", "--seed: expected a whole number"},
        {"--dt nan", "--dt: expected a number, got \"nan\""},
        {"--dt inf", "--dt"},
        {"--data ''", "--data: must not be empty"},
        {"--save ''", "--save: must not be empty"},
    };
    const std::filesystem::path dir = FreshTempDir("cli");
    for (const Case& c : cases)
    {
        // The data folder is moved by the environment too, so a case that wrongly starts cannot
        // touch a real one; it would also not stop by itself, hence the frame limit last.
        const std::string command =
            "XDG_DATA_HOME=" + dir.string() + " " + RIFTGUARD_EXE + " --headless " + c.args +
            (std::string(c.args).starts_with("--frames") ? "" : " --frames 1") + " 2>&1";
        RunResult run;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof(buffer), pipe))
        {
            run.output.append(buffer, n);
        }
        run.exitCode = ExitCodeOf(pclose(pipe));
        EXPECT_GT(run.exitCode, 0) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
        EXPECT_EQ(run.output.find("PrefStore: using"), std::string::npos) << c.args;
    }
    std::filesystem::remove_all(dir);
}
