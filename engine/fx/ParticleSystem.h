// ParticleSystem: emits, moves and retires billboard particles on the CPU; the renderer draws particles().
#pragma once

#include "engine/core/Component.h"
#include "engine/fx/Particle.h"
#include "engine/fx/ParticleModules.h"

#include <string>
#include <vector>

class ParticleSystem : public Component
{
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    bool WantsUpdate() const override { return false; }
    // Fields: "material", "main" {...}, "emission" {...}, "shape" {...}, "colorOverLifetime" {...},
    // "sizeOverLifetime" {...}; see docs/particles.md.
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void Prepare() override;
    void OnDisable() override;
    // Systems enabled on active objects, in the order they were enabled (kept up to date, no search).
    static const std::vector<ParticleSystem*>& Enabled();

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;

    // Starts a cycle from time 0 (a system still emitting keeps playing as it is; a one-shot system whose
    // cycle ended starts again, its old particles living on). With children, particle
    // systems below this object (inactive ones included) do the same.
    void Play(bool withChildren = true);
    // Stops emitting; by default live particles finish their lives.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes every live particle; playing goes on.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, as the shape and start settings say.
    void Emit(int count);

    // Playing from Play until Stop, or for a one-shot system until its cycle ended and its particles died.
    bool isPlaying() const { return state == State::Playing; }
    bool isEmitting() const { return state == State::Playing && !cycleDone; }
    bool isStopped() const { return state == State::Stopped; }
    // Playing, or particles still alive.
    bool isAlive() const { return state == State::Playing || !live.empty(); }
    float time() const { return cycleTime; }
    int particleCount() const { return static_cast<int>(live.size()); }

    int burstCount() const { return static_cast<int>(emission.bursts.size()); }
    // Out-of-range indexes log an error; Get then gives a default burst and Set changes nothing.
    ParticleBurst GetBurst(int index) const;
    void SetBurst(int index, const ParticleBurst& burst);

    // What the renderer reads.
    const std::vector<Particle>& particles() const { return live; }
    const std::string& materialPath() const { return material; }
    void SetMaterialPath(std::string path) { material = std::move(path); }
    bool simulateInWorldSpace() const { return main.simulationSpace == ParticleSimulationSpace::World; }

    // One simulation step of `deltaTime` seconds (the Particles phase calls it with the scaled frame time).
    void Step(float deltaTime);

private:
    friend class ParticleSimulation;

    enum class State
    {
        Stopped,
        Playing,
        Stopping, // no longer emitting, particles dying out
    };

    void PlayOne();
    void ReserveForCycle();
    void StopOne(ParticleStopBehavior behavior);
    void MoveParticles(float deltaTime);
    void EmitOver(float deltaTime);
    void EmitSegment(float from, float to);
    void EmitOne();
    void ShapePoint(glm::vec3& position, glm::vec3& direction) const;

    std::vector<Particle> live;
    std::vector<int> burstCyclesDone; // per burst, cycles fired in the current cycle
    std::string material;
    State state = State::Stopped;
    float cycleTime = 0.0f;
    float rateCarry = 0.0f; // fractional particles owed by the rate
    bool cycleDone = false; // a one-shot system reached its duration
    int simulationSlot = -1;
};
