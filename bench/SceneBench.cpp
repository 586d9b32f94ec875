// Scene hot paths: a pooled spawn and its return, running arc flights, an idle camera frame.
#include "data/InstantiateMgr.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "scene/BezierMgr.h"
#include "scene/CameraMgr.h"
#include "scene/CameraRig.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// A small enemy-shaped template in a throw-away assets folder.
class BenchAssets
{
public:
    // Remembers the asset root in use before switching to its own. The process id in the folder
    // name keeps two runs at the same time apart.
    BenchAssets()
        : previous(Resources::Root()),
          dir(std::filesystem::temp_directory_path() / ("riftguard-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(dir / "Prefab/Enemy");
        std::ofstream(dir / "Prefab/Enemy/Enemy_1.json")
            << R"({"name": "Enemy_1", "children": [{"name": "Enemy", "children": [{"name": "Skin"}]},
                   {"name": "BloodUI", "children": [{"name": "imgBlood"}, {"name": "imgShield"}]},
                   {"name": "coinCount"}, {"name": "gemCount"}, {"name": "damageCount"}]})";
        // The root changes first and the cache is emptied after it, so a template loaded from the
        // earlier root cannot stand in for the one written here.
        Resources::SetRoot(dir);
        Template::ClearCache();
    }
    // Undoes the setup: the cache is emptied so that the bench template does not outlive its
    // folder, then the saved root comes back. The error_code overload keeps a failed delete from
    // throwing out of a destructor.
    ~BenchAssets()
    {
        Template::ClearCache();
        Resources::SetRoot(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

private:
    std::filesystem::path previous;
    std::filesystem::path dir;
};
} // namespace

static void BM_PoolSpawnAndReturn(benchmark::State& state)
{
    BenchAssets assets;
    InstantiateMgr& pool = InstantiateMgr::Instance();
    pool.Init();
    Transform* board = GameObject::Create("Enemy")->transform();
    const std::string path = "Enemy";
    const std::string name = "Enemy_1";
    pool.RecoveryObject(pool.GetFromObjectPool(path, name)); // warm: one parked, one spare
    for (auto _ : state)
    {
        GameObject* enemy = pool.GetFromObjectPool(path, name);
        enemy->transform()->SetParent(board, false);
        enemy->SetActive(true);
        // Handing the enemy back inside the loop is half of what is measured, and gives the next
        // pass an object to take.
        pool.RecoveryObject(enemy);
    }
    Scene::Active().Clear();
}
BENCHMARK(BM_PoolSpawnAndReturn);

static void BM_BezierTwoFlightsPerFrame(benchmark::State& state)
{
    Transform* left = GameObject::Create("Left")->transform();
    Transform* right = GameObject::Create("Right")->transform();
    BezierMgr& mgr = BezierMgr::Instance();
    // The clock advances once, outside the loop, so the measured updates share one frame time of
    // 1/60 s.
    Time::Advance(1.0f / 60.0f);
    // Flights far too long to end while measured: the steady cost of a merge's flights.
    mgr.AddFollow(left, {4, 0, 0}, 2.0f, 1e9f, nullptr, false);
    mgr.AddFollow(right, {-4, 0, 0}, 2.0f, 1e9f, nullptr, false);
    for (auto _ : state)
    {
        mgr.Update();
    }
    // The manager outlives this function but the scene's objects do not. Flights of zero duration
    // are therefore given to the same two transforms before Clear.
    mgr.AddFollow(left, {0, 0, 0}, 0.0f, 0.0f, nullptr, false);
    mgr.AddFollow(right, {0, 0, 0}, 0.0f, 0.0f, nullptr, false);
    Scene::Active().Clear();
    // The clock is global and the library may call this function several times to settle on an
    // iteration count, so it is put back for the next call.
    Time::Reset();
}
BENCHMARK(BM_BezierTwoFlightsPerFrame);

static void BM_CameraIdleFrame(benchmark::State& state)
{
    // The console stays quiet through setup and measurement, so that printing is neither timed nor
    // mixed into the results table.
    Log::SetConsole(false);
    CameraRig::Build();
    CameraMgr& mgr = CameraMgr::Instance();
    mgr.Init();
    Time::Advance(1.0f / 60.0f);
    for (auto _ : state)
    {
        mgr.Update();
    }
    Scene::Active().Clear();
    Time::Reset();
    Log::SetConsole(true);
}
BENCHMARK(BM_CameraIdleFrame);
