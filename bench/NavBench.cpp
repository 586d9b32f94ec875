// Navigation: one crowd update with 100 agents crossing a board, and a board's nav mesh build.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// A board of 6 x 6 tiles of two units, with four rocks carved out of it.
void MakeBoard()
{
    for (int x = 0; x < 6; ++x)
    {
        for (int z = 0; z < 6; ++z)
        {
            GameObject* tile = GameObject::Create("Tile");
            tile->transform()->SetPosition({x * 2.0f - 5.0f, -0.1f, z * 2.0f - 5.0f});
            tile->AddComponent<NavMeshSurface>()->size = {2.0f, 0.2f, 2.0f};
        }
    }
    const glm::vec3 rocks[] = {
        {-2.0f, 0.5f, -2.0f}, {2.0f, 0.5f, -2.0f}, {-2.0f, 0.5f, 2.0f}, {2.0f, 0.5f, 2.0f}};
    for (const glm::vec3& at : rocks)
    {
        GameObject* rock = GameObject::Create("Rock");
        rock->transform()->SetPosition(at);
        rock->AddComponent<NavMeshObstacle>()->size = {1.0f, 1.0f, 1.0f};
    }
}

void Reset()
{
    Scene::Active().Clear();
    NavMesh::Clear();
    Time::Reset();
}
} // namespace

static void BM_CrowdUpdate100Agents(benchmark::State& state)
{
    Reset();
    MakeBoard();
    NavMesh::Build();
    std::vector<NavMeshAgent*> agents;
    std::vector<glm::vec3> homes;
    for (int i = 0; i < 100; ++i)
    {
        const glm::vec3 at((i % 10) * 1.0f - 4.5f, 0.0f, (i / 10) * 1.0f - 4.5f);
        GameObject* object = GameObject::Create("Enemy");
        object->transform()->SetPosition(at);
        auto* agent = object->AddComponent<NavMeshAgent>();
        agent->radius = 0.3f;
        agent->speed = 2.0f;
        agent->acceleration = 20.0f;
        agent->angularSpeed = 200.0f;
        agent->avoidancePriority = 40 + i % 20;
        agents.push_back(agent);
        homes.push_back(at);
    }
    Time::Advance(1.0f / 60.0f); // every step below advances the crowd by one frame of 1/60 s
    NavCrowd& crowd = NavCrowd::Instance();
    int frame = 0;
    for (auto _ : state)
    {
        if (frame++ % 240 == 0)
        {
            // Everyone heads for the mirror point of where they started, and back: the crowd stays busy.
            const float sign = (frame / 240) % 2 == 0 ? -1.0f : 1.0f;
            for (size_t i = 0; i < agents.size(); ++i)
            {
                agents[i]->SetDestination(homes[i] * sign);
            }
        }
        crowd.Step();
    }
    state.counters["onMesh"] = crowd.AgentsOnMesh();
    Reset();
}
BENCHMARK(BM_CrowdUpdate100Agents)->Unit(benchmark::kMicrosecond);

static void BM_NavMeshBuildBoard(benchmark::State& state)
{
    Reset();
    MakeBoard();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(NavMesh::Build());
    }
    state.counters["polygons"] = NavMesh::PolygonCount();
    Reset();
}
BENCHMARK(BM_NavMeshBuildBoard)->Unit(benchmark::kMillisecond);
