// ParticleSimulation: steps every enabled particle system once per frame in the frame loop's Particles phase.
#pragma once

#include "engine/core/SlotRegistry.h"
#include "engine/fx/ParticleSystem.h"

class ParticleSimulation
{
public:
    static ParticleSimulation& Instance();

    // Systems join while enabled on an active object.
    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);
    // A system on a parked copy, made ready to join later: its room in the list is made now.
    void Expect(ParticleSystem* system);

    void Step(float deltaTime);
    int Count() const { return systems.Count(); }
    // The systems that joined, in joining order: for walks that neither add nor remove.
    const std::vector<ParticleSystem*>& Systems() { return systems.Members(); }

private:
    ParticleSimulation();

    SlotRegistry<ParticleSystem, &ParticleSystem::simulationSlot> systems;
};
