/*
 * Turns the module settings of a system into live particles and ages them step by step. Loading
 * fills the modules and reserves memory; playing resets the cycle clock, the rate remainder and
 * the burst counters, which the emission code then advances. A step first moves and retires what
 * is in `live`, then emits for the time that passed, then decides whether the system has stopped.
 * Positions are kept in object or world space as the main module says, and gravity and new
 * particles are turned to match.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleSimulation.h"
#include "engine/physics/Physics.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(ParticleSystem)

namespace
{
// Shortest cycle a system runs, so that a zero duration cannot spin the emitter.
constexpr float minimumDuration = 0.05f;
// A single long step wraps a looping cycle at most this often.
constexpr int maximumWraps = 4;

// Sorts the two ends first, so a range set as 5 to 2 draws between 2 and 5.
float Draw(const MinMaxFloat& range)
{
    const auto [lo, hi] = std::minmax(range.min, range.max);
    return Random::Range(lo, hi);
}

Color Mix(const Color& a, const Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A missing key or a malformed value leaves `out` as it was, so the module's defaults stand.
void ReadRange(const FieldReader& in, const char* key, MinMaxFloat& out)
{
    if (!in.Has(key))
    {
        return;
    }
    const nlohmann::json& value = in.Json()[key];
    if (value.is_number())
    {
        // A lone number is a range of no width: 2 becomes 2 to 2, and every particle draws the
        // same value.
        out.min = out.max = value.get<float>();
    }
    else if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
    {
        out.min = value[0].get<float>();
        out.max = value[1].get<float>();
    }
    else
    {
        in.ReportError(key, "expected a number or [min, max]");
    }
}

void ReadColorRange(const FieldReader& in, const char* key, MinMaxColor& out)
{
    if (!in.Has(key))
    {
        return;
    }
    // An object is read as a min and max pair; any other form is read as one colour used for both
    // ends.
    if (in.Json()[key].is_object())
    {
        const FieldReader range = in.Child(key);
        range.Get("min", out.min);
        range.Get("max", out.max);
        return;
    }
    Color single;
    if (in.Get(key, single))
    {
        out.min = out.max = single;
    }
}

void ReadBurst(const FieldReader& in, ParticleBurst& burst)
{
    in.Get("time", burst.time);
    // `count` is read first so that the explicit bounds can override it: a count of 10 with a
    // maxCount of 20 gives 10 to 20.
    int count = 0;
    if (in.Get("count", count))
    {
        burst.minCount = burst.maxCount = count;
    }
    in.Get("minCount", burst.minCount);
    in.Get("maxCount", burst.maxCount);
    in.Get("cycles", burst.cycles);
    in.Get("interval", burst.interval);
}

void ReadMain(const FieldReader& in, ParticleMainModule& main)
{
    in.Get("duration", main.duration);
    in.Get("looping", main.looping);
    in.Get("playOnAwake", main.playOnAwake);
    ReadRange(in, "startLifetime", main.startLifetime);
    ReadRange(in, "startSpeed", main.startSpeed);
    ReadRange(in, "startSize", main.startSize);
    ReadRange(in, "startRotation", main.startRotation);
    ReadColorRange(in, "startColor", main.startColor);
    in.Get("gravityModifier", main.gravityModifier);
    int space = static_cast<int>(main.simulationSpace);
    // The names stand in the order of the enum's values, because the resulting number is cast
    // straight back to the enum.
    if (in.GetEnum("simulationSpace", space, {"Local", "World"}))
    {
        main.simulationSpace = static_cast<ParticleSimulationSpace>(space);
    }
    in.Get("maxParticles", main.maxParticles);
}

void ReadEmission(const FieldReader& in, ParticleEmissionModule& emission)
{
    in.Get("enabled", emission.enabled);
    in.Get("rateOverTime", emission.rateOverTime);
    if (!in.Has("bursts"))
    {
        return;
    }
    const nlohmann::json& bursts = in.Json()["bursts"];
    if (!bursts.is_array())
    {
        in.ReportError("bursts", "expected an array of bursts");
        return;
    }
    // A list in the data replaces the bursts already held, so reading twice does not double them.
    emission.bursts.clear();
    for (size_t i = 0; i < bursts.size(); ++i)
    {
        ParticleBurst burst;
        // The index goes into the location text, so an error names the burst it came from, as in
        // "/bursts/2".
        ReadBurst(FieldReader(bursts[i], in.Where() + "/bursts/" + std::to_string(i)), burst);
        emission.bursts.push_back(burst);
    }
}

void ReadShape(const FieldReader& in, ParticleShapeModule& shape)
{
    in.Get("enabled", shape.enabled);
    int type = static_cast<int>(shape.shapeType);
    // Same order as ParticleShapeType, for the cast below.
    if (in.GetEnum("shapeType", type, {"Sphere", "Hemisphere", "Cone", "Box"}))
    {
        shape.shapeType = static_cast<ParticleShapeType>(type);
    }
    in.Get("angle", shape.angle);
    in.Get("radius", shape.radius);
    in.Get("boxSize", shape.boxSize);
}

// Every particle system on `node` and below it, inactive ones included, in tree order; no list
// is built, so playing a burst allocates nothing.
template <class F> void ForEachSystem(const GameObject* node, F&& visit)
{
    for (const auto& component : node->Components())
    {
        // Components already being destroyed are passed over, so they are neither started nor
        // stopped.
        if (auto* system = ComponentCast<ParticleSystem>(component.get());
            system && !component->IsDestroying())
        {
            visit(*system);
        }
    }
    for (size_t i = 0; i < node->ChildCount(); ++i)
    {
        ForEachSystem(node->ChildObject(i), visit);
    }
}

// Picks the height z evenly and then an angle around the axis. Equal bands of height cover equal
// areas of a sphere, so the directions are spread evenly and do not crowd at the poles.
glm::vec3 RandomUnitVector()
{
    const float z = Random::Range(-1.0f, 1.0f);
    const float phi = Random::Range(0.0f, glm::two_pi<float>());
    // The radius of the circle at height z: for z = 0.6 it is 0.8. The max keeps rounding from
    // handing sqrt a negative number.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}
} // namespace

ParticleSystem::~ParticleSystem()
{
    // Leaves the list here as well as in OnDisable, so that the simulation keeps no pointer to a
    // destroyed system.
    ParticleSimulation::Instance().Remove(this);
}

const std::vector<ParticleSystem*>& ParticleSystem::Enabled()
{
    // The simulation lists the same systems in the same order, each by its own slot: a second list
    // searched on every enable and disable cost every burst handed out a walk over all of them.
    return ParticleSimulation::Instance().Systems();
}

void ParticleSystem::Read(const FieldReader& in)
{
    in.Get("material", material);
    ReadMain(in.Child("main"), main);
    ReadEmission(in.Child("emission"), emission);
    ReadShape(in.Child("shape"), shape);
    const FieldReader color = in.Child("colorOverLifetime");
    color.Get("enabled", colorOverLifetime.enabled);
    color.Get("start", colorOverLifetime.start);
    color.Get("end", colorOverLifetime.end);
    const FieldReader size = in.Child("sizeOverLifetime");
    size.Get("enabled", sizeOverLifetime.enabled);
    size.Get("start", sizeOverLifetime.start);
    size.Get("end", sizeOverLifetime.end);
    // A copy made for a pool is read at a quiet moment: its room is made then, not at its first burst.
    ReserveForCycle();
}

void ParticleSystem::OnEnable()
{
    ParticleSimulation::Instance().Add(this);
    if (main.playOnAwake)
    {
        // Only this system starts; systems on child objects follow their own playOnAwake when they
        // are enabled.
        PlayOne();
    }
}

void ParticleSystem::Prepare()
{
    ParticleSimulation::Instance().Expect(this);
}

void ParticleSystem::OnDisable()
{
    ParticleSimulation::Instance().Remove(this);
    // Clearing empties `live`, so StopOne goes straight to Stopped and the next enable starts
    // without old particles.
    StopOne(ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Play(bool withChildren)
{
    // Without an object there is no tree to walk, so the system acts alone.
    if (!withChildren || !gameObject())
    {
        PlayOne();
        return;
    }
    // The walk starts at this system's own object, so it reaches this system too, along with
    // others on the same object.
    ForEachSystem(gameObject(), [&](ParticleSystem& system) { system.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior)
{
    if (!withChildren || !gameObject())
    {
        StopOne(behavior);
        return;
    }
    ForEachSystem(gameObject(), [&](ParticleSystem& system) { system.StopOne(behavior); });
}

void ParticleSystem::Clear(bool withChildren)
{
    if (!withChildren || !gameObject())
    {
        live.clear();
        return;
    }
    ForEachSystem(gameObject(), [&](ParticleSystem& system) { system.live.clear(); });
}

// Restarts the cycle unless it is still emitting. A system in Stopping, or a one-shot whose cycle
// is done, passes the check and starts from time 0. `live` is left alone, so older particles share
// the budget with the new ones.
void ParticleSystem::PlayOne()
{
    if (state == State::Playing && !cycleDone)
    {
        return; // already emitting: playing on, bursts are not repeated
    }
    state = State::Playing;
    cycleTime = 0.0f;
    rateCarry = 0.0f;
    cycleDone = false;
    // One zeroed counter per burst, sized to the list as it is now; EmitOver resizes it if the
    // list changes during play.
    burstCyclesDone.assign(emission.bursts.size(), 0);
    ReserveForCycle();
}

void ParticleSystem::ReserveForCycle()
{
    // Room for what one cycle emits (its bursts, and its rate over a cycle or a lifetime), so that a
    // pooled system that plays again emits into the memory it already has.
    double expected = 0.0;
    for (const ParticleBurst& burst : emission.bursts)
    {
        // Counted in double, so large counts times large cycles cannot overflow an int. A burst
        // that repeats without limit is counted once here, which makes this an estimate and not a
        // bound; `live` can still grow past it.
        expected +=
            static_cast<double>(std::max({burst.minCount, burst.maxCount, 0})) * std::max(burst.cycles, 1);
    }
    const float lifetime = std::max(main.startLifetime.min, main.startLifetime.max);
    // With the default settings this is 10 per second times 5 seconds, so 50; one default burst
    // adds 30 and makes 80, well under the budget of 1000.
    expected += static_cast<double>(std::max(emission.rateOverTime, 0.0f)) *
                std::max(std::max(main.duration, minimumDuration), lifetime);
    const double budget = static_cast<double>(std::max(main.maxParticles, 0));
    // reserve never shrinks, so calling this on each play costs nothing once the room is there.
    live.reserve(static_cast<size_t>(std::ceil(std::min(expected, budget))));
    burstCyclesDone.reserve(emission.bursts.size());
}

// Playing goes to Stopping, and on to Stopped at once if nothing is alive. Otherwise Step makes
// the last change when the final particle dies.
void ParticleSystem::StopOne(ParticleStopBehavior behavior)
{
    if (behavior == ParticleStopBehavior::StopEmittingAndClear)
    {
        live.clear();
    }
    if (state == State::Playing)
    {
        state = State::Stopping;
    }
    if (live.empty())
    {
        state = State::Stopped;
    }
}

ParticleBurst ParticleSystem::GetBurst(int index) const
{
    if (index < 0 || index >= burstCount())
    {
        Log::Error("ParticleSystem on " + transform()->Path() + ": no burst " + std::to_string(index) +
                   " of " + std::to_string(burstCount()));
        return ParticleBurst();
    }
    // Returned by value, so changing the result has no effect until it is passed to SetBurst.
    return emission.bursts[index];
}

void ParticleSystem::SetBurst(int index, const ParticleBurst& burst)
{
    if (index < 0 || index >= burstCount())
    {
        Log::Error("ParticleSystem on " + transform()->Path() + ": no burst " + std::to_string(index) +
                   " of " + std::to_string(burstCount()));
        return;
    }
    // The count of cycles already fired is kept, so a burst replaced in mid-cycle does not start
    // over.
    emission.bursts[index] = burst;
}

void ParticleSystem::Step(float deltaTime)
{
    // A zero step, as when time is paused, changes nothing: no ageing, no emission and no change
    // of state.
    if (deltaTime <= 0.0f || (state == State::Stopped && live.empty()))
    {
        return;
    }
    // Moving comes before emitting, so particles born in this step are first shown at age 0 where
    // they were emitted.
    MoveParticles(deltaTime);
    if (state == State::Playing && !cycleDone)
    {
        EmitOver(deltaTime);
    }
    // Checked after emission, so a one-shot that bursts in its last step stays Playing until those
    // particles have died.
    const bool finished = state == State::Stopping || (state == State::Playing && cycleDone);
    if (finished && live.empty())
    {
        state = State::Stopped;
    }
}

// Ages each particle, drops the expired ones and closes the gaps in one pass. Survivors keep their
// order: if the second of four dies, the third and fourth move down one place.
void ParticleSystem::MoveParticles(float deltaTime)
{
    glm::vec3 gravity = Physics::gravity * main.gravityModifier;
    if (!simulateInWorldSpace() && gameObject())
    {
        gravity = glm::inverse(transform()->rotation()) * gravity; // local particles feel it turned
    }
    // Moved where it lies; only a particle behind one that died is copied down. The modules are read
    // once: the particles' stores could otherwise be their fields, for all the compiler knows.
    const bool colorOn = colorOverLifetime.enabled;
    const Color colorStart = colorOverLifetime.start;
    const Color colorEnd = colorOverLifetime.end;
    const bool sizeOn = sizeOverLifetime.enabled;
    const float sizeStart = sizeOverLifetime.start;
    const float sizeEnd = sizeOverLifetime.end;
    size_t kept = 0;
    for (size_t i = 0; i < live.size(); ++i)
    {
        Particle& p = live[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime)
        {
            // `kept` does not advance, so the next survivor overwrites this place.
            continue;
        }
        // Velocity changes before position, so the move already includes this step's gravity.
        p.velocity += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        // Below 1, since expired particles were skipped above, and the division is sound because
        // EmitOne admits only positive lifetimes.
        const float t = p.age / p.lifetime;
        // Computed afresh from the birth colour; blending from the current colour would compound
        // the change at every step.
        p.color = colorOn ? p.startColor * Mix(colorStart, colorEnd, t) : p.startColor;
        p.size = sizeOn ? p.startSize * (sizeStart + (sizeEnd - sizeStart) * t) : p.startSize;
        if (kept != i)
        {
            live[kept] = p;
        }
        ++kept;
    }
    live.resize(kept);
}

// Cuts the step at cycle ends so that each piece lies within one cycle. With a duration of 5, a
// cycle time of 4.9 and a step of 0.3, it emits for 4.9 to 5, wraps, emits for 0 to 0.2 and leaves
// the clock at 0.2.
void ParticleSystem::EmitOver(float deltaTime)
{
    const float duration = std::max(main.duration, minimumDuration);
    if (burstCyclesDone.size() != emission.bursts.size())
    {
        burstCyclesDone.resize(emission.bursts.size(), 0);
    }
    float from = cycleTime;
    float to = cycleTime + deltaTime;
    for (int wraps = 0;; ++wraps)
    {
        EmitSegment(from, std::min(to, duration));
        if (to < duration)
        {
            cycleTime = to;
            return;
        }
        if (!main.looping || wraps >= maximumWraps)
        {
            // A loop that has used up its wraps gives up the remaining whole cycles and keeps only
            // the remainder, which bounds the work after a long stall.
            cycleTime = main.looping ? std::fmod(to, duration) : duration;
            cycleDone = !main.looping;
            return;
        }
        // A new cycle: bursts fire again.
        to -= duration;
        from = 0.0f;
        std::fill(burstCyclesDone.begin(), burstCyclesDone.end(), 0);
    }
}

void ParticleSystem::EmitSegment(float from, float to)
{
    if (!emission.enabled)
    {
        return;
    }
    // Carries the fraction between steps, so slow rates still emit. At 10 per second and steps of
    // 0.016 s each step adds 0.16; the seventh reaches 1.12, emits one particle and keeps 0.12.
    rateCarry += std::max(emission.rateOverTime, 0.0f) * (to - from);
    const int fromRate = static_cast<int>(rateCarry);
    rateCarry -= static_cast<float>(fromRate);
    Emit(fromRate);
    for (size_t i = 0; i < emission.bursts.size(); ++i)
    {
        const ParticleBurst& burst = emission.bursts[i];
        const float interval = std::max(burst.interval, 0.0f);
        // cycles 0 or less repeats for the whole cycle of the system
        while ((burst.cycles <= 0 || burstCyclesDone[i] < burst.cycles) &&
               burst.time + interval * static_cast<float>(burstCyclesDone[i]) <= to)
        {
            // The ends are sorted, so a minCount above maxCount still gives a valid range.
            const auto [lo, hi] = std::minmax(std::max(burst.minCount, 0), std::max(burst.maxCount, 0));
            Emit(Random::Range(lo, hi + 1));
            // Counts the firing even if the budget let no particle through, so a burst met by a
            // full system is not made up later.
            ++burstCyclesDone[i];
            if (interval <= 0.0f && burst.cycles <= 0)
            {
                break; // an endless burst with no interval fires once per cycle
            }
        }
    }
}

// Shared by rate, bursts and outside callers, so the budget holds for all three. What does not fit
// is dropped, not owed.
void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (static_cast<int>(live.size()) >= std::max(main.maxParticles, 0))
        {
            return;
        }
        EmitOne();
    }
}

void ParticleSystem::EmitOne()
{
    Particle p;
    p.lifetime = Draw(main.startLifetime);
    // A lifetime of zero or less yields no particle, though it still uses up one of the count in
    // Emit.
    if (p.lifetime <= 0.0f)
    {
        return;
    }
    glm::vec3 position(0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    if (shape.enabled)
    {
        ShapePoint(position, direction);
    }
    // World-space particles are placed once, at birth, and so do not follow the object later. The
    // direction takes only the rotation, so the object's scale does not change the speed.
    if (simulateInWorldSpace() && gameObject())
    {
        position = transform()->TransformPoint(position);
        direction = transform()->rotation() * direction;
    }
    p.position = position;
    p.velocity = direction * Draw(main.startSpeed);
    p.startSize = Draw(main.startSize);
    p.rotation = Draw(main.startRotation);
    // One random blend for all four channels keeps the result on the line between the two colours.
    p.startColor = Mix(main.startColor.min, main.startColor.max, Random::value());
    // The over-life start factors are applied here because MoveParticles will not reach this
    // particle until the next step.
    p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.start : p.startColor;
    p.size = sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.start : p.startSize;
    p.age = 0.0f;
    live.push_back(p);
}

void ParticleSystem::ShapePoint(glm::vec3& position, glm::vec3& direction) const
{
    switch (shape.shapeType)
    {
    case ParticleShapeType::Sphere:
    case ParticleShapeType::Hemisphere:
    {
        direction = RandomUnitVector();
        if (shape.shapeType == ParticleShapeType::Hemisphere)
        {
            // Folds the lower half onto the upper one, which keeps the spread even.
            direction.z = std::abs(direction.z);
        }
        // Volume grows with the cube of the radius, so the cube root spreads points evenly instead
        // of crowding the centre: a draw of 0.125 lands at half the radius.
        position = direction * (shape.radius * std::cbrt(Random::value()));
        return;
    }
    case ParticleShapeType::Cone:
    {
        const float phi = Random::Range(0.0f, glm::two_pi<float>());
        const float spread = std::sqrt(Random::value()); // even over the disc
        const glm::vec2 radial(std::cos(phi), std::sin(phi));
        position = glm::vec3(radial * (shape.radius * spread), 0.0f);
        // Particles lean outwards with their distance from the axis, up to the cone's angle at the rim.
        const float tilt = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * spread;
        // At half the radius, an angle of 25 degrees leans the direction by 12.5. Sine and cosine
        // of one tilt keep it at unit length, so startSpeed is the true speed.
        direction = glm::vec3(radial * std::sin(tilt), std::cos(tilt));
        return;
    }
    case ParticleShapeType::Box:
        // Offsets from -0.5 to 0.5 centre the box on the origin: a size of 4 spans -2 to 2.
        position =
            glm::vec3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) *
            shape.boxSize;
        direction = glm::vec3(0.0f, 0.0f, 1.0f);
        return;
    }
}
