/*
 * Holds the one list of enabled particle systems and advances them all from a single step hooked
 * into the frame loop when the instance is first asked for.
 */
#include "engine/fx/ParticleSimulation.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"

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
    systems.Add(system);
}

void ParticleSimulation::Expect(ParticleSystem* system)
{
    systems.Expect(system);
}

void ParticleSimulation::Remove(ParticleSystem* system)
{
    systems.Remove(system);
}

void ParticleSimulation::Step(float deltaTime)
{
    // Every member gets the same `deltaTime`, so systems in one frame stay in step.
    systems.ForEach([deltaTime](ParticleSystem& each) { each.Step(deltaTime); });
}
