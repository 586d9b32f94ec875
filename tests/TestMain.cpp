// Test entry point: keeps the console quiet so that test output stays readable.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Log::SetConsole(std::getenv("RIFTGUARD_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
