// BridgeFixture: a fresh data folder (save and analytics file), an empty scene and clean time per test.
#pragma once

#include "bridge/AdManager.h"
#include "bridge/SDKBundle.h"
#include "data/LocalSave.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DataPaths.h"
#include "engine/prefs/PrefStore.h"
#include "engine/routine/RoutineRunner.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

class BridgeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousDataDir = DataPaths::DataDir();
        // The process id and a random number keep test processes that run side by side out of each
        // other's folders.
        std::random_device seed;
        folder = std::filesystem::temp_directory_path() /
                 ("riftguard-bridge-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(folder);
        DataPaths::SetDataDir(folder);
        // If the store does not open, the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(PrefStore::Default().Open(folder / "prefs.db"));
        // Runner, scene, clock and settings are shared by the whole process, so leftovers of an
        // earlier test would carry over into this one.
        RoutineRunner::Instance().StopAll();
        Scene::Active().Clear();
        Time::Reset();
        SDKBundle::SetMaxEventArgs(SDKBundle::DefaultMaxEventArgs);
        AdManager::Configure(AdSettings{});
    }

    void TearDown() override
    {
        RoutineRunner::Instance().StopAll();
        Scene::Active().Clear();
        Time::Reset();
        AdManager::Configure(AdSettings{});
        SDKBundle::SetMaxEventArgs(SDKBundle::DefaultMaxEventArgs);
        // The store is closed before its folder is deleted, because its database file lies in
        // there.
        PrefStore::Default().Close();
        DataPaths::SetDataDir(previousDataDir);
        // With an error code remove_all reports a failure without throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Steps count * dt seconds of frame time without really waiting; a count of 0 runs nothing.
    static void Frames(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            FrameLoop::RunFrame(dt);
        }
    }

    // Every line of the analytics file, parsed.
    std::vector<nlohmann::json> AnalyticsLines() const
    {
        std::vector<nlohmann::json> lines;
        // If no event was written the file does not exist, the loop ends at once and the list is
        // empty.
        std::ifstream in(folder / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line))
        {
            // Parsing without exceptions turns a broken line into a discarded value, so the list
            // keeps one entry per line.
            lines.push_back(nlohmann::json::parse(line, nullptr, false));
        }
        return lines;
    }

    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> names;
        for (const nlohmann::json& line : AnalyticsLines())
        {
            names.push_back(line.value("name", std::string("<unparsed>")));
        }
        return names;
    }

    std::filesystem::path folder;
    std::filesystem::path previousDataDir;
};
