// Particles: one Particles-phase step with 1000 live particles, emitting as fast as they die.
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSimulation.h"
#include "engine/fx/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <string>

// Splits a budget of 1000 particles evenly over one or twenty systems, steps the shared simulation
// until they are full, then times further steps of 1/60 s. The split is an integer division, so an
// argument should divide 1000: 20 systems get 50 particles each. Emission runs at twice the budget
// per second while a particle lives about one second, so maxParticles is what limits the count.
// The 120 untimed steps cover two seconds, past the longest lifetime of 1.2 s, so births and
// deaths have settled before timing starts.
static void BM_Simulate1000Particles(benchmark::State& state)
{
    Scene::Active().Clear();
    Random::InitState(1);
    const int systems = static_cast<int>(state.range(0));
    const int perSystem = 1000 / systems;
    std::vector<ParticleSystem*> all;
    for (int i = 0; i < systems; ++i)
    {
        GameObject* object = GameObject::Create("FX" + std::to_string(i));
        auto* system = object->AddComponent<ParticleSystem>();
        system->main.startLifetime = {0.8f, 1.2f};
        system->main.startSpeed = {1.0f, 3.0f};
        system->main.gravityModifier = 0.5f;
        // A single system runs in world space only; with 20, half simulate in each space.
        system->main.simulationSpace =
            i % 2 == 0 ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
        system->main.maxParticles = perSystem;
        system->emission.rateOverTime = static_cast<float>(perSystem) * 2.0f; // keeps the budget full
        system->shape.shapeType = ParticleShapeType::Cone;
        system->colorOverLifetime = {true, Color::White(), Color(1, 1, 1, 0)};
        system->sizeOverLifetime = {true, 1.0f, 0.2f};
        all.push_back(system);
    }
    for (int i = 0; i < 120; ++i) // fill up to the budget
    {
        ParticleSimulation::Instance().Step(1.0f / 60.0f);
    }
    int live = 0;
    for (auto _ : state)
    {
        ParticleSimulation::Instance().Step(1.0f / 60.0f);
    }
    for (ParticleSystem* system : all)
    {
        live += system->particleCount();
    }
    state.counters["particles"] = live;
    Scene::Active().Clear();
}
BENCHMARK(BM_Simulate1000Particles)->Arg(1)->Arg(20);
