/*
 * Drives particle systems frame by frame and checks what they emit, how long it lives and how it
 * moves, reading the live particle list and the play-state queries after each run. A test sets up
 * a system on an inactive object, switches the object on so that the system plays, and then lets
 * the frame loop advance it in steps of 1/64 s. The scene, the clock, the random stream and the
 * world's gravity are global state, so the fixture resets or restores them around each test.
 * Settings are made before activation, because a one-shot burst fires on the first frame after it.
 */
#include "engine/fx/ParticleSystem.h"
#include "engine/assets/Template.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSimulation.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Sums of this step carry no rounding error: 16 frames make exactly 0.25 s and 64 make exactly 1
// s, so tests can stand one frame to either side of a burst or a death without drift.
constexpr float frame = 1.0f / 64.0f; // exact in binary

class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seed is fixed here so that tests that never reseed still draw the same values
        // whatever ran before them.
        Scene::Active().Clear();
        Time::Reset();
        Random::InitState(7);
        savedGravity = Physics::gravity;
    }
    void TearDown() override
    {
        // Gravity is not part of the scene or the clock, so neither reset below would undo a test
        // that changed it.
        Physics::gravity = savedGravity;
        Scene::Active().Clear();
        Time::Reset();
    }
    // Rounds to the nearest whole frame instead of truncating, so a quotient that lands just under
    // an integer does not lose a frame. Run(0.46875f) gives 30 frames, Run(2.5f) gives 160, and
    // Run(frame) gives exactly one.
    static void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            FrameLoop::RunFrame(frame);
        }
    }
    // A one-shot burst of `min`..`max` long-lived, still particles that plays when switched on.
    static ParticleSystem* MakeBurst(const std::string& name, int min, int max)
    {
        GameObject* object = GameObject::Create(name);
        // Switched off before the component is added, so that nothing plays until the caller has
        // finished changing the settings and activates the object.
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        system->main.looping = false;
        system->main.duration = 1.0f;
        // Ten seconds outlasts the runs of the tests that keep this value, so there the live count
        // equals the number emitted. Tests about expiry overwrite it.
        system->main.startLifetime = {10.0f, 10.0f};
        system->main.startSpeed = {0.0f, 0.0f};
        system->emission.rateOverTime = 0.0f;
        // One cycle at time 0, with the rate set to zero above, so particles come from the burst
        // alone.
        system->emission.bursts = {ParticleBurst{0.0f, min, max, 1, 0.01f}};
        return system;
    }

    glm::vec3 savedGravity{0.0f};
};
} // namespace

TEST_F(ParticleSystemTest, BurstCountsStayWithinMinAndMaxAndReachBothEnds)
{
    ParticleSystem* system = MakeBurst("CoinFX", 4, 8);
    // Both start outside the legal range of 4 to 8, so the first count replaces both.
    int lowest = 1000;
    int highest = -1;
    for (uint64_t seed = 1; seed <= 300; ++seed)
    {
        // Reseeding before activation ties the count to the seed alone, so a failure can be
        // repeated from the seed it prints.
        Random::InitState(seed);
        system->gameObject()->SetActive(true); // plays on awake, as a pooled effect does
        Run(frame);
        const int count = system->particleCount();
        EXPECT_GE(count, 4) << "seed " << seed;
        EXPECT_LE(count, 8) << "seed " << seed;
        lowest = std::min(lowest, count);
        highest = std::max(highest, count);
        system->gameObject()->SetActive(false);
        // Switching the object off must drop the live particles. With ten-second lifetimes they
        // would otherwise pile up and spoil the next seed's count.
        EXPECT_EQ(system->particleCount(), 0);
    }
    // The range is inclusive at both ends. If the draw left out its maximum, the highest count
    // over the 300 seeds would be 7 and only this pair of checks would notice.
    EXPECT_EQ(lowest, 4);
    EXPECT_EQ(highest, 8);
}

TEST_F(ParticleSystemTest, SetBurstChangesTheNextPlaysCountsAndKeepsTheOtherSettings)
{
    ParticleSystem* system = MakeBurst("CoinFX", 4, 8);
    // Given values other than those MakeBurst sets, so that a write of the counts that reset the
    // other fields would show up below.
    system->emission.bursts[0].cycles = 2;
    system->emission.bursts[0].interval = 0.25f;
    ASSERT_EQ(system->burstCount(), 1);
    // Read, edit, write back: the local copy carries the cycles and the interval along, and
    // nothing in the system changes until SetBurst.
    ParticleBurst burst = system->GetBurst(0);
    burst.minCount = 12;
    burst.maxCount = 24;
    system->SetBurst(0, burst);
    EXPECT_EQ(system->GetBurst(0).minCount, 12);
    EXPECT_EQ(system->GetBurst(0).maxCount, 24);
    EXPECT_EQ(system->GetBurst(0).cycles, 2);
    EXPECT_FLOAT_EQ(system->GetBurst(0).interval, 0.25f);
    for (uint64_t seed = 1; seed <= 50; ++seed)
    {
        Random::InitState(seed);
        system->gameObject()->SetActive(true);
        Run(frame);
        EXPECT_GE(system->particleCount(), 12);
        EXPECT_LE(system->particleCount(), 24);
        Run(0.25f); // the second cycle of the burst
        // No particle has died yet, so the two cycles add up: 12 to 24 from the first and as many
        // from the second give 24 to 48.
        EXPECT_GE(system->particleCount(), 24);
        EXPECT_LE(system->particleCount(), 48);
        system->gameObject()->SetActive(false);
    }
}

TEST_F(ParticleSystemTest, BurstIndexOutOfRangeLogsAndChangesNothing)
{
    ParticleSystem* system = MakeBurst("FX", 1, 1);
    // Has to exist before the calls below, since it is what records the errors they log.
    LogCapture log;
    // A read past the end returns a default burst, not the nearest valid one.
    EXPECT_EQ(system->GetBurst(3).minCount, ParticleBurst().minCount);
    // The counts of 99 could not be mistaken for the existing 1 if the write landed on burst 0
    // after all.
    system->SetBurst(-1, ParticleBurst{0.0f, 99, 99, 1, 0.01f});
    EXPECT_EQ(system->GetBurst(0).minCount, 1);
    // The message names the object, the index asked for and the number of bursts, which is how a
    // bad index can be traced to one effect.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParticleSystem on FX: no burst 3 of 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParticleSystem on FX: no burst -1 of 1"));
}

TEST_F(ParticleSystemTest, LoopingBurstFiresOncePerCycle)
{
    ParticleSystem* system = MakeBurst("Pulse", 5, 5);
    system->main.looping = true;
    system->gameObject()->SetActive(true);
    // Ends half a cycle after the third burst and half a cycle before the fourth, so a frame of
    // difference at either edge cannot change the count.
    Run(2.5f);
    EXPECT_EQ(system->particleCount(), 15); // at 0, 1 and 2 s
    EXPECT_TRUE(system->isPlaying());
}

TEST_F(ParticleSystemTest, PlayRestartsAFinishedOneShotButNotASystemStillEmitting)
{
    ParticleSystem* system = MakeBurst("UpgradeFX", 5, 5);
    system->gameObject()->SetActive(true);
    Run(0.5f);
    system->Play(); // still inside its cycle: nothing repeats
    Run(frame);
    EXPECT_EQ(system->particleCount(), 5);
    // The clock now stands at 0.5 + 0.015625 + 0.75 = 1.265625 s, past the one-second duration.
    // Emission is over while the ten-second particles remain, which is the state that separates
    // isAlive from isEmitting.
    Run(0.75f); // the cycle is over, the particles still live
    ASSERT_TRUE(system->isAlive());
    EXPECT_FALSE(system->isEmitting());
    system->Play();
    Run(frame);
    // The five old particles are kept and five new ones join them: a replay adds to what is alive
    // and does not clear it.
    EXPECT_EQ(system->particleCount(), 10);
    EXPECT_TRUE(system->isEmitting());
}

TEST_F(ParticleSystemTest, RateEmitsItsCountOverTime)
{
    struct Case
    {
        float rate;
        float seconds;
        int expected;
    };
    for (const Case c :
         {Case{20.0f, 1.0f, 20}, Case{8.0f, 2.0f, 16}, Case{100.0f, 0.5f, 50}, Case{0.0f, 1.0f, 0}})
    {
        // Removes the previous case's system, which would otherwise go on emitting beside the new
        // one.
        Scene::Active().Clear();
        GameObject* object = GameObject::Create("Smoke");
        // The object is active from the start here, so the system plays without a SetActive call.
        // The settings below still come before the first frame.
        auto* system = object->AddComponent<ParticleSystem>();
        system->main.startLifetime = {10.0f, 10.0f};
        system->emission.rateOverTime = c.rate;
        Run(c.seconds);
        // At 20 per second a frame is owed 0.3125 of a particle, so the total only comes right if
        // the fraction is carried from frame to frame. The tolerance of 1 allows for the particle
        // that falls due at the very end.
        EXPECT_NEAR(system->particleCount(), c.expected, 1) << c.rate << " per s for " << c.seconds << " s";
    }
}

TEST_F(ParticleSystemTest, ParticlesExpireAtTheEndOfTheirLifetimeAndTheOneShotStops)
{
    ParticleSystem* system = MakeBurst("Blood", 10, 10);
    system->main.startLifetime = {0.5f, 0.5f};
    system->gameObject()->SetActive(true);
    // This is 30 frames, two short of the 32 that make up the lifetime.
    Run(0.46875f); // just before half a second of age
    EXPECT_EQ(system->particleCount(), 10);
    EXPECT_TRUE(system->isPlaying());
    // Four more frames bring the total to 34, or 0.53125 s, so the deadline is crossed with a
    // margin on both sides.
    Run(0.0625f);
    EXPECT_EQ(system->particleCount(), 0);
    // Now at 66 frames, or 1.03125 s. A one-shot counts as stopped only when its cycle has ended
    // and no particle is left, so both conditions are needed before the checks below.
    Run(0.5f); // the one-second cycle ends with nothing alive
    EXPECT_FALSE(system->isPlaying());
    EXPECT_FALSE(system->isAlive());
    EXPECT_TRUE(system->isStopped());
}

// Particles are moved where they lie and the list closes up over the ones that died: the survivors
// keep their order and their own values, whichever of their neighbours went.
TEST_F(ParticleSystemTest, ParticlesThatOutliveTheirNeighboursKeepTheirOrderAndTheirOwnValues)
{
    ParticleSystem* system = MakeBurst("Sparks", 24, 24);
    // The wide range makes some particles die before the half-second mark and others after it,
    // which leaves gaps throughout the list.
    system->main.startLifetime = {0.1f, 1.0f};
    system->main.startSize = {1.0f, 3.0f};
    system->main.startSpeed = {0.5f, 2.0f};
    system->main.gravityModifier = 0.0f; // each keeps its own velocity
    system->gameObject()->SetActive(true);
    Run(frame);
    // A copy, because the system's own list is changed in place by the frames that follow.
    const std::vector<Particle> born(system->particles().begin(), system->particles().end());
    ASSERT_EQ(born.size(), 24u);
    Run(0.5f);
    // These pointers lead into `born`, which is not modified again, so they stay valid. Pushing
    // them in birth order gives the order the survivors must keep.
    std::vector<const Particle*> expected;
    for (const Particle& p : born)
    {
        // The whole burst was emitted in one step and shares one age, so the first survivor's age
        // stands for all. A particle is expected to live if its lifetime exceeds that age.
        if (p.lifetime > system->particles().front().age)
        {
            expected.push_back(&p);
        }
    }
    // Without at least one survivor and at least one death, the comparison below would prove
    // nothing about closing the gaps.
    ASSERT_GT(expected.size(), 0u);
    ASSERT_LT(expected.size(), born.size());
    ASSERT_EQ(system->particleCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const Particle& now = system->particles()[i];
        // Exact equality is intended: these values are carried along when a particle changes
        // place, not computed again, so any difference means they came from a neighbour.
        EXPECT_EQ(now.lifetime, expected[i]->lifetime) << i;
        EXPECT_EQ(now.startSize, expected[i]->startSize) << i;
        EXPECT_TRUE(now.velocity == expected[i]->velocity) << i;
        // With no gravity the path is straight, so the distance covered is speed times the age
        // gained: 2 units per second over 0.5 s is 1 unit.
        EXPECT_NEAR(glm::length(now.position - expected[i]->position),
                    glm::length(expected[i]->velocity) * (now.age - expected[i]->age), 1e-4f)
            << i;
    }
}

TEST_F(ParticleSystemTest, ColourAndSizeChangeOverLifetime)
{
    ParticleSystem* system = MakeBurst("Fade", 1, 1);
    system->main.startLifetime = {1.0f, 1.0f};
    system->main.startSize = {2.0f, 2.0f};
    system->main.startColor = {Color(1, 0, 0, 1), Color(1, 0, 0, 1)};
    system->colorOverLifetime = {true, Color(1, 1, 1, 1), Color(1, 1, 1, 0)};
    system->sizeOverLifetime = {true, 1.0f, 0.0f};
    system->gameObject()->SetActive(true);
    // The first frame only emits, at age 0, so the half second that follows gives an age of
    // exactly half the lifetime.
    Run(frame);
    Run(0.5f);
    ASSERT_EQ(system->particleCount(), 1);
    const Particle& p = system->particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-5f);
    // The gradient multiplies the start colour. Halfway, alpha is 1 x 0.5, while red stays 1 and
    // green stays 0 under the white; a gradient that replaced the colour would turn green to 1.
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(p.color.r, 1.0f);
    EXPECT_FLOAT_EQ(p.color.g, 0.0f);
    // The start size of 2 is scaled by the halfway factor of 0.5.
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, BudgetCapsLiveParticles)
{
    GameObject* object = GameObject::Create("Fountain");
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.maxParticles = 50;
    system->main.startLifetime = {10.0f, 10.0f};
    system->emission.rateOverTime = 1000.0f;
    // The burst alone asks for four times the budget and the rate keeps asking on every later
    // frame, so both routes run into the cap.
    system->emission.bursts = {ParticleBurst{0.0f, 200, 200, 1, 0.01f}};
    Run(1.0f);
    EXPECT_EQ(system->particleCount(), 50);
    // A direct request is held to the same budget as the emission module.
    system->Emit(10);
    EXPECT_EQ(system->particleCount(), 50);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndStopWithClearEndsThemAtOnce)
{
    GameObject* object = GameObject::Create("Shield");
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.startLifetime = {0.5f, 0.5f};
    system->emission.rateOverTime = 40.0f;
    Run(1.0f);
    const int before = system->particleCount();
    // At 40 per second with half-second lives about 20 are alive at a time. More than 10 leaves
    // enough for the gradual decline below to be visible.
    ASSERT_GT(before, 10);
    system->Stop();
    EXPECT_FALSE(system->isPlaying());
    EXPECT_TRUE(system->isAlive());
    // Half a lifetime: those born in the last quarter second still live, and the older ones are
    // gone.
    Run(0.25f);
    EXPECT_GT(system->particleCount(), 0);
    EXPECT_LT(system->particleCount(), before); // no new ones, old ones dying
    // By now 0.75 s have passed since the stop, longer than the youngest particle could live.
    Run(0.5f);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isAlive());
    EXPECT_TRUE(system->isStopped());

    system->Play();
    Run(0.5f);
    EXPECT_TRUE(system->isPlaying());
    ASSERT_GT(system->particleCount(), 0);
    system->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    // Checked without running a frame, because the clear takes effect inside the call.
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isStopped());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems)
{
    GameObject* root = GameObject::Create("SkillFX");
    // The root is off while both systems are built, so playOnAwake can be cleared before
    // activation would start them.
    root->SetActive(false);
    auto* outer = root->AddComponent<ParticleSystem>();
    auto* inner = GameObject::Create("Sparks", root->transform())->AddComponent<ParticleSystem>();
    for (ParticleSystem* system : {outer, inner})
    {
        system->main.playOnAwake = false;
    }
    root->SetActive(true);
    EXPECT_FALSE(outer->isPlaying());
    EXPECT_FALSE(inner->isPlaying());
    outer->Play();
    EXPECT_TRUE(inner->isPlaying());
    outer->Stop();
    EXPECT_FALSE(inner->isPlaying());
    // With false as its argument the call stays with this one system, unlike the calls above.
    outer->Play(false);
    EXPECT_TRUE(outer->isPlaying());
    EXPECT_FALSE(inner->isPlaying());

    // Children switched off are reached too, and a grandchild as well.
    auto* deepest = GameObject::Create("Embers", inner->transform())->AddComponent<ParticleSystem>();
    deepest->main.playOnAwake = false;
    // This makes the grandchild inactive in the hierarchy too, so the walk down the children must
    // not skip inactive objects.
    inner->gameObject()->SetActive(false);
    // Stopped first because the outer system is still playing from the call above, so the next
    // Play starts all three together.
    outer->Stop();
    outer->Play();
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_TRUE(deepest->isPlaying());
    outer->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(inner->isStopped());
    EXPECT_TRUE(deepest->isStopped());
}

TEST_F(ParticleSystemTest, APooledSystemPlayedAgainAfterItsBurstShowsWhatAFreshOneShowsInTheRoomItHas)
{
    const auto make = [](const std::string& name)
    {
        ParticleSystem* system = MakeBurst(name, 12, 20);
        system->main.startLifetime = {0.3f, 0.5f};
        system->main.startSpeed = {1.0f, 3.0f};
        system->main.startSize = {0.1f, 0.4f};
        system->sizeOverLifetime.enabled = true;
        system->sizeOverLifetime.end = 0.0f;
        return system;
    };
    // Seeds, then activates, then runs, in that order, so the draws of the burst begin at the
    // start of the seeded stream. The return type is deduced by value, so callers get a copy that
    // later frames cannot touch.
    const auto playFor = [](ParticleSystem* system, uint64_t seed)
    {
        Random::InitState(seed);
        system->gameObject()->SetActive(true);
        // Four frames are 0.0625 s, well under the shortest lifetime of 0.3 s, so nothing has
        // expired and the sizes of two runs can be compared.
        Run(4 * frame);
        return system->particles();
    };

    // One burst played to its end, then parked as a pool parks it.
    ParticleSystem* pooled = make("BloodFX(Clone)");
    ASSERT_FALSE(playFor(pooled, 3).empty());
    // Outlasts both the longest lifetime of 0.5 s and the one-second cycle.
    Run(1.0f);
    ASSERT_EQ(pooled->particleCount(), 0);
    pooled->gameObject()->SetActive(false);
    // The list is empty here but keeps its storage, so the address can be compared after the next
    // burst.
    const Particle* room = pooled->particles().data();
    // The first burst may have drawn as few as 12. Room for 20 must exist all the same, or a
    // larger second draw would reallocate and move the list.
    ASSERT_GE(pooled->particles().capacity(), 20u) << "room for the largest burst is made when it plays";

    const std::vector<Particle> again = playFor(pooled, 11);
    EXPECT_EQ(pooled->particles().data(), room) << "the second burst emits into the room of the first";
    // Parked before the fresh system is made, so that only one of the two is running during the
    // comparison run.
    pooled->gameObject()->SetActive(false);

    const std::vector<Particle> fresh = playFor(make("BloodFX"), 11);
    ASSERT_EQ(again.size(), fresh.size());
    ASSERT_GE(fresh.size(), 12u);
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        // Exact comparison with the same seed: any value left in the reused room from the first
        // burst would differ from the fresh system's.
        EXPECT_EQ(again[i].position, fresh[i].position) << i;
        EXPECT_EQ(again[i].velocity, fresh[i].velocity) << i;
        EXPECT_EQ(again[i].size, fresh[i].size) << i;
        EXPECT_EQ(again[i].age, fresh[i].age) << i;
        EXPECT_EQ(again[i].lifetime, fresh[i].lifetime) << i;
        EXPECT_EQ(again[i].color.a, fresh[i].color.a) << i;
    }
}

TEST_F(ParticleSystemTest, GravityModifierFollowsTheWorldsGravity)
{
    struct Case
    {
        glm::vec3 gravity;
        float modifier;
        float expectedVelocityY;
    };
    for (const Case c : {Case{{0, -10, 0}, 1.0f, -10.0f}, Case{{0, -10, 0}, 0.5f, -5.0f},
                         Case{{0, -20, 0}, 1.0f, -20.0f}, Case{{0, -10, 0}, 0.0f, 0.0f}})
    {
        Scene::Active().Clear();
        // Set before the system plays, and with a value that differs between cases, so a constant
        // built into the simulation would fail the third case.
        Physics::gravity = c.gravity;
        ParticleSystem* system = MakeBurst("Drop", 1, 1);
        system->main.gravityModifier = c.modifier;
        // With no shape the particle starts at the system's own position, here the origin, so its
        // y is the distance fallen.
        system->shape.enabled = false;
        system->gameObject()->SetActive(true);
        Run(frame); // emitted at rest
        Run(1.0f);
        ASSERT_EQ(system->particleCount(), 1);
        const Particle& p = system->particles()[0];
        // The emitting frame adds no speed, so the 64 frames after it give gravity x modifier x 1
        // s, which is -5 for a modifier of 0.5.
        EXPECT_NEAR(p.velocity.y, c.expectedVelocityY, 1e-3f) << c.modifier;
        // Fallen about g t^2 / 2 (a little more: the step integrates velocity first).
        EXPECT_NEAR(p.position.y, c.expectedVelocityY * 0.5f, std::abs(c.expectedVelocityY) * 0.02f + 1e-4f);
    }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAndLocalOnesMoveWithTheSystem)
{
    for (const auto space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local})
    {
        Scene::Active().Clear();
        ParticleSystem* system = MakeBurst("Trail", 1, 1);
        system->main.simulationSpace = space;
        system->shape.enabled = false;
        system->transform()->SetPosition({1, 0, 0});
        system->gameObject()->SetActive(true);
        Run(frame);
        // Moved only after the particle was born at x = 1, so the two spaces now disagree by 5
        // units.
        system->transform()->SetPosition({6, 0, 0});
        Run(0.25f);
        ASSERT_EQ(system->particleCount(), 1);
        const glm::vec3 stored = system->particles()[0].position;
        // Stored positions are in the simulation space. Anything that wants world coordinates has
        // to make this same distinction.
        const glm::vec3 world =
            system->simulateInWorldSpace() ? stored : system->transform()->TransformPoint(stored);
        if (space == ParticleSimulationSpace::World)
        {
            EXPECT_TRUE(system->simulateInWorldSpace());
            EXPECT_LT(glm::length(world - glm::vec3(1, 0, 0)), 1e-5f); // where it was born
        }
        else
        {
            EXPECT_FALSE(system->simulateInWorldSpace());
            EXPECT_LT(glm::length(stored), 1e-5f);
            EXPECT_LT(glm::length(world - glm::vec3(6, 0, 0)), 1e-5f); // carried along
        }
    }
}

TEST_F(ParticleSystemTest, LocalParticlesOfATurnedSystemStillFallDownInTheWorld)
{
    Physics::gravity = {0, -10, 0};
    ParticleSystem* system = MakeBurst("Turned", 1, 1);
    system->main.gravityModifier = 1.0f;
    system->shape.enabled = false;
    // With the system turned, its local down is not the world's, so gravity must be brought into
    // local space before it is applied to stored velocities. Otherwise the particle would drift
    // off the y axis.
    system->transform()->SetEulerAngles({90, 0, 30});
    system->gameObject()->SetActive(true);
    Run(frame);
    Run(1.0f);
    ASSERT_EQ(system->particleCount(), 1);
    const glm::vec3 world = system->transform()->TransformPoint(system->particles()[0].position);
    EXPECT_NEAR(world.x, 0.0f, 1e-3f);
    EXPECT_NEAR(world.z, 0.0f, 1e-3f);
    // The same stepping as in the gravity test takes it about 5.08 down.
    EXPECT_LT(world.y, -4.9f);
}

TEST_F(ParticleSystemTest, ShapesEmitWhereTheySay)
{
    struct Case
    {
        ParticleShapeType type;
        const char* name;
    };
    for (const Case c :
         {Case{ParticleShapeType::Sphere, "Sphere"}, Case{ParticleShapeType::Hemisphere, "Hemisphere"},
          Case{ParticleShapeType::Cone, "Cone"}, Case{ParticleShapeType::Box, "Box"}})
    {
        Scene::Active().Clear();
        ParticleSystem* system = MakeBurst("Shape", 200, 200);
        // MakeBurst leaves the speed at zero, and normalizing a zero velocity below would give
        // NaN.
        system->main.startSpeed = {1.0f, 1.0f};
        // In order: enabled, type, cone angle in degrees, radius, and full box size. The checks
        // below use half the box size, so 2 x 4 x 6 reaches 1, 2 and 3 from the centre.
        system->shape = {true, c.type, 30.0f, 2.0f, glm::vec3(2.0f, 4.0f, 6.0f)};
        system->gameObject()->SetActive(true);
        Run(frame);
        ASSERT_EQ(system->particleCount(), 200);
        for (const Particle& p : system->particles())
        {
            const glm::vec3 born = p.position; // emitted this step: not moved yet
            const glm::vec3 direction = glm::normalize(p.velocity);
            switch (c.type)
            {
            case ParticleShapeType::Sphere:
                EXPECT_LE(glm::length(born), 2.0f + 1e-4f) << c.name;
                break;
            case ParticleShapeType::Hemisphere:
                EXPECT_LE(glm::length(born), 2.0f + 1e-4f) << c.name;
                EXPECT_GE(direction.z, 0.0f) << c.name;
                break;
            case ParticleShapeType::Cone:
                // The cone starts from a flat disc at z = 0 and opens toward +z. A direction
                // within 30 degrees of that axis has a z of at least cos 30, about 0.866.
                EXPECT_NEAR(born.z, 0.0f, 1e-5f) << c.name;
                EXPECT_LE(glm::length(glm::vec2(born)), 2.0f + 1e-4f) << c.name;
                EXPECT_GE(direction.z, std::cos(glm::radians(30.0f)) - 1e-4f) << c.name;
                break;
            case ParticleShapeType::Box:
                EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(born), glm::vec3(1.0f, 2.0f, 3.0f) + 1e-4f)))
                    << c.name;
                EXPECT_NEAR(direction.z, 1.0f, 1e-5f) << c.name;
                break;
            }
        }
    }
}

TEST_F(ParticleSystemTest, TemplatesSetEveryModule)
{
    // The template is inactive, so the copy does not play until the test switches it on. The
    // system sits on a child object, as it may in a nested effect.
    auto effect =
        Template::FromText("CoinFX", R"({"name": "CoinFX", "active": false, "children": [{"name": "getcash",
      "components": [{"type": "ParticleSystem", "material": "Material/Coin",
        "main": {"duration": 1, "looping": false, "startLifetime": [0.5, 1], "startSpeed": 3, "startSize": [0.1, 0.2],
                 "startColor": {"min": "#FFD700", "max": "#FFFFFF"}, "gravityModifier": 1,
                 "simulationSpace": "World", "maxParticles": 64},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "minCount": 4, "maxCount": 8}]},
        "shape": {"shapeType": "Hemisphere", "radius": 0.3},
        "colorOverLifetime": {"enabled": true, "end": [1, 1, 1, 0]},
        "sizeOverLifetime": {"enabled": true, "start": 1, "end": 0.2}}]}]})");
    GameObject* object = Object::Instantiate(effect.get());
    auto* system = object->transform()->Find("getcash")->gameObject()->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->materialPath(), "Material/Coin");
    EXPECT_FALSE(system->main.looping);
    EXPECT_FLOAT_EQ(system->main.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(system->main.startLifetime.max, 1.0f);
    // Written as a plain number in the template, where startLifetime is a pair; both forms are
    // accepted.
    EXPECT_FLOAT_EQ(system->main.startSpeed.min, 3.0f);
    EXPECT_EQ(system->main.startColor.min, Color::FromBytes(255, 215, 0));
    EXPECT_TRUE(system->simulateInWorldSpace());
    EXPECT_EQ(system->main.maxParticles, 64);
    ASSERT_EQ(system->burstCount(), 1);
    EXPECT_EQ(system->GetBurst(0).maxCount, 8);
    EXPECT_EQ(system->shape.shapeType, ParticleShapeType::Hemisphere);
    EXPECT_FLOAT_EQ(system->colorOverLifetime.end.a, 0.0f);
    EXPECT_FLOAT_EQ(system->sizeOverLifetime.end, 0.2f);
    // The game's burst change before switching the pooled effect on.
    ParticleBurst burst = system->GetBurst(0);
    burst.minCount = 12;
    burst.maxCount = 24;
    system->SetBurst(0, burst);
    object->SetActive(true);
    // Already counted before any frame has run: activating the parent is enough to register the
    // child's system.
    EXPECT_EQ(ParticleSimulation::Instance().Count(), 1);
    Run(frame);
    EXPECT_GE(system->particleCount(), 12);
    EXPECT_LE(system->particleCount(), 24);
}

TEST_F(ParticleSystemTest, TemplateFieldsOfTheWrongKindAreReportedWithTheirPath)
{
    // Opened before the template is read, so errors from parsing and from instantiating are both
    // caught.
    LogCapture log;
    auto effect = Template::FromText("Bad", R"({"name": "Bad", "components": [{"type": "ParticleSystem",
      "main": {"startSpeed": "fast", "simulationSpace": "Galaxy"}, "emission": {"bursts": 3}}]})");
    GameObject* object = Object::Instantiate(effect.get());
    // Bad fields do not cost the object its component; each is reported and the rest goes on.
    ASSERT_NE(object->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Bad.json: /components/0/main/startSpeed: expected a number or [min, max]"))
        << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Bad.json: /components/0/emission/bursts: expected an array of bursts"));
    // An unknown space name leaves the system simulating in local space.
    EXPECT_FALSE(object->GetComponent<ParticleSystem>()->simulateInWorldSpace());
}
