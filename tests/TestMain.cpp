// Test entry point: keeps the console quiet so that test output stays readable.
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Log::SetConsole(std::getenv("RIFTGUARD_TEST_LOG") != nullptr);
    // Whatever a test writes to the data folder (analytics lines, a save) stays out of the player's own.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("riftguard-tests-" + std::to_string(getpid()));
    DataPaths::SetDataDir(data);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return result;
}
