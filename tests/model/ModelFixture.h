// ModelFixture: a clean economy model per test: empty save, small tables, managers booted as at start.
#pragma once

#include "app/Boot.h"
#include "core/Send.h"
#include "data/LocalSave.h"
#include "data/RefFloor.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DataPaths.h"
#include "engine/prefs/PrefStore.h"
#include "model/ADTimeMgr.h"
#include "model/ADType.h"
#include "model/CurrencyMgr.h"
#include "model/EnemyType.h"
#include "model/FloorInfo.h"
#include "model/HeroInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

// Every message of the listed keys, in the order they were sent, with their arguments.
class MsgLog
{
public:
    struct Record
    {
        SendType type;
        std::vector<std::any> args;
    };

    explicit MsgLog(std::initializer_list<SendType> keys) : types(keys)
    {
        for (SendType type : types)
        {
            Send::RegisterMsg(type, Callback(type));
        }
    }
    ~MsgLog()
    {
        for (SendType type : types)
        {
            Send::UnregisterMsg(type, Callback(type));
        }
    }
    MsgLog(const MsgLog&) = delete;
    MsgLog& operator=(const MsgLog&) = delete;

    std::vector<SendType> Types() const
    {
        std::vector<SendType> out;
        for (const Record& record : records)
        {
            out.push_back(record.type);
        }
        return out;
    }
    int Count(SendType type) const
    {
        int count = 0;
        for (const Record& record : records)
        {
            count += record.type == type ? 1 : 0;
        }
        return count;
    }
    // The int pairs of every Merge message.
    std::vector<std::pair<int, int>> MergePairs() const
    {
        std::vector<std::pair<int, int>> out;
        for (const Record& record : records)
        {
            if (record.type == SendType::Merge)
            {
                out.emplace_back(std::any_cast<int>(record.args.at(0)),
                                 std::any_cast<int>(record.args.at(1)));
            }
        }
        return out;
    }
    void Reset() { records.clear(); }

    std::vector<Record> records;

private:
    BroadcastCallBack Callback(SendType type)
    {
        return BroadcastCallBack::Of(this, "MsgLog" + std::to_string(static_cast<int>(type)),
                                     [this, type](const std::vector<std::any>& args) {
                                         records.push_back({type, args});
                                     });
    }

    std::vector<SendType> types;
};

class ModelFixture : public ::testing::Test
{
protected:
    struct LevelRow
    {
        int level;
        int upgradeNum;
        float mul;
        double spendCoin;
        double spendGem;
    };

    // Six world levels: 6, 8, ... slots, payments x1, x2, x4, ...
    static std::vector<LevelRow> DefaultLevels()
    {
        return {{1, 6, 1.0f, 5000, 50000},         {2, 8, 2.0f, 25000, 250000},
                {3, 10, 4.0f, 125000, 1250000},    {4, 12, 8.0f, 625000, 6250000},
                {5, 14, 16.0f, 3125000, 31250000}, {6, 16, 32.0f, 15625000, 156250000}};
    }

    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        std::random_device seed;
        saveFolder = std::filesystem::temp_directory_path() /
                     ("riftguard-model-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(saveFolder);
        // The analytics events of the model go to this test's folder too.
        DataPaths::SetDataDir(saveFolder);
        ASSERT_TRUE(PrefStore::Default().Open(saveFolder / "prefs.db"));
        Random::InitState(20240611);
        LoadTables(3, DefaultLevels());
        Boot();
        // The frame driver's model step, in the Update phase as Launch runs it.
        FrameLoop::AddStep(FramePhase::Update, this, [] { Boot::Frame(BootPart::Model); });
    }

    void TearDown() override
    {
        FrameLoop::RemoveSteps(this);
        Boot::Stop(BootPart::Model);
        ClearTables();
        PrefStore::Default().Close();
        DataPaths::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(saveFolder, ec);
        Scene::Active().Clear();
        Time::Reset();
    }

    // A restart: the save file is closed and opened again (so every value comes back from disk),
    // then the model starts as the game starts it.
    void Restart()
    {
        PrefStore::Default().Close();
        ASSERT_TRUE(PrefStore::Default().Open(saveFolder / "prefs.db"));
        Boot();
    }

    static void ClearTables()
    {
        RefWorld::Clear();
        RefWorldLevel::Clear();
        RefFloor::Clear();
    }

    static void LoadTables(int worlds, const std::vector<LevelRow>& levels)
    {
        ClearTables();
        for (int id = 1; id <= worlds; ++id)
        {
            auto row = std::make_unique<RefWorld>();
            row->WorldID = id;
            row->WorldName = "World " + std::to_string(id);
            RefWorld::cacheMap[id] = std::move(row);
        }
        for (const LevelRow& level : levels)
        {
            auto row = std::make_unique<RefWorldLevel>();
            row->WorldLevel = level.level;
            row->UpgradeNum = level.upgradeNum;
            row->Mul = level.mul;
            row->GemMul = level.mul;
            row->SpendCoin = level.spendCoin;
            row->SpendGem = level.spendGem;
            RefWorldLevel::cacheMap[level.level] = std::move(row);
        }
        for (int lv = 1; lv <= 9; ++lv)
        {
            auto row = std::make_unique<RefFloor>();
            row->Level = lv;
            row->FloorID = lv;
            row->HP = lv * 10;
            row->ATK = lv;
            RefFloor::cacheMap[lv] = std::move(row);
        }
    }

    // The start-up of the model: managers read the save and build, in the game's order.
    void Boot()
    {
        Boot::Stop(BootPart::Model);
        Boot::Start(BootPart::Model);
    }

    // The analytics events written so far, one JSON object a line.
    std::vector<nlohmann::json> AnalyticsLines() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(saveFolder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(nlohmann::json::parse(line, nullptr, false));
        }
        return lines;
    }

    // Whole frames: the model step, then routines (delayed calls).
    static void RunFrames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
        {
            FrameLoop::RunFrame(dt);
        }
    }

    std::filesystem::path saveFolder;

    static WorldInfo& World() { return *WorldMgr::Instance().GetCurrentWorldInfo(); }
    static FloorInfo& Floor(int id) { return *World().GetFloor(id); }
    static UpgradeItemInfo& Line(UpgradeType type) { return *UpgradeMgr::Instance().GetUpgradeItem(type); }

    // Puts portals of the given levels on floors 1, 2, ... (0 leaves the slot empty).
    static void SetFloors(const std::vector<int>& levels)
    {
        for (size_t i = 0; i < levels.size(); ++i)
        {
            if (levels[i] > 0)
            {
                Floor(static_cast<int>(i) + 1).FloorUnlock(levels[i]);
            }
        }
    }
    static std::vector<int> FloorLevels()
    {
        std::vector<int> out;
        for (const auto& floor : World().floorList)
        {
            out.push_back(floor->Level());
        }
        return out;
    }
};
