#include "engine/fx/ParticleSimulation.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"

#include <algorithm>

ParticleSimulation& ParticleSimulation::Instance()
{
    static ParticleSimulation* instance = new ParticleSimulation(); // lives for the whole run, like the scene
    return *instance;
}

ParticleSimulation::ParticleSimulation()
{
    FrameLoop::AddStep(FramePhase::Particles, this, [this] { Step(Time::deltaTime()); });
}

void ParticleSimulation::Add(ParticleSystem* system)
{
    if (system->simulationSlot >= 0)
    {
        return;
    }
    system->simulationSlot = static_cast<int>(systems.size());
    systems.push_back(system);
    ++live;
}

void ParticleSimulation::Remove(ParticleSystem* system)
{
    const int slot = system->simulationSlot;
    if (slot < 0 || slot >= static_cast<int>(systems.size()) || systems[slot] != system)
    {
        return;
    }
    systems[slot] = nullptr;
    system->simulationSlot = -1;
    --live;
}

void ParticleSimulation::Step(float deltaTime)
{
    for (size_t i = 0; i < systems.size(); ++i)
    {
        if (ParticleSystem* system = systems[i])
        {
            system->Step(deltaTime);
        }
    }
    if (static_cast<int>(systems.size()) != live)
    {
        std::erase(systems, nullptr);
        for (size_t i = 0; i < systems.size(); ++i)
        {
            systems[i]->simulationSlot = static_cast<int>(i);
        }
    }
}
