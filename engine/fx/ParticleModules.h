// ParticleModules: the setting records of a particle system (main, emission, shape, over-life changes).
#pragma once

#include "engine/core/Color.h"

#include <glm/vec3.hpp>

#include <vector>

// A value drawn uniformly between min and max for each particle.
struct MinMaxFloat
{
    float min = 1.0f;
    float max = 1.0f;
};

// A colour drawn between two colours (one random blend of the pair) for each particle.
struct MinMaxColor
{
    Color min = Color::White();
    Color max = Color::White();
};

enum class ParticleSimulationSpace
{
    Local, // particles move with the system's object
    World, // particles stay where they were emitted when the object moves
};

enum class ParticleStopBehavior
{
    StopEmitting,         // live particles finish their lives
    StopEmittingAndClear, // live particles vanish at once
};

struct ParticleMainModule
{
    float duration = 5.0f; // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true; // plays each time the object is switched on
    MinMaxFloat startLifetime{5.0f, 5.0f};
    MinMaxFloat startSpeed{5.0f, 5.0f};
    MinMaxFloat startSize{1.0f, 1.0f};
    MinMaxFloat startRotation{0.0f, 0.0f}; // degrees
    MinMaxColor startColor;
    float gravityModifier = 0.0f; // times Physics::gravity
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000; // the system's budget: emission pauses while it is full
};

// `count` particles at `time` seconds into the cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst
{
    float time = 0.0f;
    int minCount = 30;
    int maxCount = 30;
    int cycles = 1;
    float interval = 0.01f;
};

struct ParticleEmissionModule
{
    bool enabled = true;
    float rateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> bursts;
};

enum class ParticleShapeType
{
    Sphere,     // from the volume, outwards
    Hemisphere, // the +z half of the sphere
    Cone,       // from a disc of `radius` in the xy plane, along +z, opening by `angle`
    Box,        // from the volume of `boxSize`, along +z
};

struct ParticleShapeModule
{
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float angle = 25.0f; // degrees
    float radius = 1.0f;
    glm::vec3 boxSize{1.0f};
};

struct ParticleColorOverLifetimeModule
{
    bool enabled = false;
    Color start = Color::White(); // multiplies the start colour at birth...
    Color end = Color::White();   // ...blending to this at death (alpha included)
};

struct ParticleSizeOverLifetimeModule
{
    bool enabled = false;
    float start = 1.0f; // multiplies the start size at birth...
    float end = 1.0f;   // ...blending to this at death
};
