// ParticleSimulation: steps every enabled particle system once per frame in the frame loop's Particles phase.
#pragma once

#include <vector>

class ParticleSystem;

class ParticleSimulation
{
public:
    static ParticleSimulation& Instance();

    // Systems join while enabled on an active object.
    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);

    void Step(float deltaTime);
    int Count() const { return live; }

private:
    ParticleSimulation();

    std::vector<ParticleSystem*> systems; // removed ones leave a null until the next step compacts
    int live = 0;
};
