// Physics: one step of the collision world with 200 colliders, half of them triggers with a body.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <glm/trigonometric.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A 20 x 10 grid, 0.8 apart: every collider overlaps a few neighbours, as enemies crowd a hero.
std::vector<GameObject*> MakeCrowd()
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < 200; ++i)
    {
        GameObject* object = GameObject::Create("C" + std::to_string(i));
        object->transform()->SetPosition(
            {0.8f * static_cast<float>(i % 20), 0.0f, 0.8f * static_cast<float>(i / 20)});
        Collider* collider = nullptr;
        // The shapes take turns, giving 67 spheres, 67 capsules and 66 boxes.
        switch (i % 3)
        {
        case 0:
            collider = object->AddComponent<SphereCollider>();
            static_cast<SphereCollider*>(collider)->radius = 0.5f;
            break;
        case 1:
        {
            auto* capsule = object->AddComponent<CapsuleCollider>();
            capsule->radius = 0.3f;
            capsule->height = 1.6f;
            collider = capsule;
            break;
        }
        default:
            collider = object->AddComponent<BoxCollider>();
            static_cast<BoxCollider*>(collider)->size = {0.8f, 0.8f, 0.8f};
            break;
        }
        // Rows hold 20 objects, so even indices are also the even columns: along a row, triggers
        // with a body alternate with plain colliders. Two and three share no factor, so each shape
        // occurs in both roles.
        if (i % 2 == 0)
        {
            collider->isTrigger = true;
            object->AddComponent<Rigidbody>();
        }
        objects.push_back(object);
    }
    return objects;
}
} // namespace

// Arg: how many of the 200 move (and every fourth of those also pulses in size) each step.
static void BM_PhysicsStep200Colliders(benchmark::State& state)
{
    Scene::Active().Clear();
    std::vector<GameObject*> objects = MakeCrowd();
    const int moving = static_cast<int>(state.range(0));
    PhysicsWorld& world = PhysicsWorld::Instance();
    // One step before the loop keeps the first pass over 200 new colliders out of the timing; with
    // argument 0 the loop then measures a world where nothing moves.
    world.Step();
    int frame = 0;
    for (auto _ : state)
    {
        const float phase = 0.1f * static_cast<float>(frame++);
        for (int i = 0; i < moving; ++i)
        {
            Transform* t = objects[i]->transform();
            // Must match the grid formula in MakeCrowd. The offset is added to this fixed home,
            // not to the current position, so a collider swings at most 0.3 either way and never
            // drifts.
            const glm::vec3 home{0.8f * static_cast<float>(i % 20), 0.0f, 0.8f * static_cast<float>(i / 20)};
            t->SetPosition(home + glm::vec3(0.3f * std::sin(phase + static_cast<float>(i)), 0.0f, 0.0f));
            // Multiples of four are even, so only triggers with a body change size, between 0.8
            // and 1.2 times.
            if (i % 4 == 0)
            {
                t->SetLocalScale(glm::vec3(1.0f + 0.2f * std::sin(phase)));
            }
        }
        world.Step();
    }
    // Read before the scene is cleared, while the colliders still exist.
    state.counters["colliders"] = world.CollidersInWorld();
    state.counters["overlaps"] = world.OverlapCount();
    Scene::Active().Clear();
}
BENCHMARK(BM_PhysicsStep200Colliders)->Arg(0)->Arg(20)->Arg(200);
