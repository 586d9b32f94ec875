// Animators: one Animation-phase step over 50 animated models (half walking, half swinging and fading).
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// The curve paths must match the child names built in the benchmark, such as "Body/ArmR/Weapon".
// Attack can be entered from Idle alone, so a walking model does not swing. Together the clips
// cover position, rotation, scale and active curves.
constexpr const char* modelController = R"({
  "parameters": [{"name": "isMove", "type": "bool"}, {"name": "attack", "type": "trigger"}],
  "states": [
    {"name": "Idle", "clip": "Idle", "loop": true},
    {"name": "Walk", "clip": "Walk", "loop": true},
    {"name": "Attack", "clip": "Attack"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [{"parameter": "isMove"}]},
    {"from": "Walk", "to": "Idle", "duration": 0.1, "conditions": [{"parameter": "isMove", "equals": false}]},
    {"from": "Idle", "to": "Attack", "duration": 0.1, "conditions": [{"parameter": "attack"}]},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.2}
  ],
  "clips": {
    "Idle": {"curves": [
      {"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0.05, 0]}, {"time": 2, "value": [0, 0, 0]}]}]},
    "Walk": {"curves": [
      {"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 0.1, 0]}, {"time": 0.5, "value": [0, 0, 0]}]},
      {"path": "Body/ArmL", "property": "rotation", "keys": [{"time": 0, "value": [30, 0, 0]}, {"time": 0.25, "value": [-30, 0, 0]}, {"time": 0.5, "value": [30, 0, 0]}]},
      {"path": "Body/ArmR", "property": "rotation", "keys": [{"time": 0, "value": [-30, 0, 0]}, {"time": 0.25, "value": [30, 0, 0]}, {"time": 0.5, "value": [-30, 0, 0]}]}]},
    "Attack": {"curves": [
      {"path": "Body/ArmR", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [-90, 0, 0]}, {"time": 0.6, "value": [0, 0, 0]}]},
      {"path": "Body/ArmR/Weapon", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [0, 0, 0.8]}, {"time": 0.6, "value": [0, 0, 0]}]},
      {"path": "Body/ArmR/Weapon", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.6, "value": [1.2, 1.2, 1.2]}]},
      {"path": "Body/Trail", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.1, "value": true}, {"time": 0.5, "value": false}]}]}
  }
})";
} // namespace

static void BM_Evaluate50Animators(benchmark::State& state)
{
    // Starts from an empty scene, so objects left by another benchmark are neither stepped nor
    // counted.
    Scene::Active().Clear();
    // The animators get a raw pointer to this controller, so it has to outlive them. The Clear at
    // the end empties the scene while the controller is still alive.
    auto controller = AnimatorController::FromText("Bench", modelController);
    std::vector<Animator*> animators;
    for (int i = 0; i < 50; ++i)
    {
        GameObject* root = GameObject::Create("Model" + std::to_string(i));
        Transform* body = GameObject::Create("Body", root->transform())->transform();
        GameObject::Create("ArmL", body);
        Transform* arm = GameObject::Create("ArmR", body)->transform();
        GameObject::Create("Weapon", arm);
        GameObject::Create("Trail", body);
        auto* animator = root->AddComponent<Animator>();
        animator->SetController(controller.get());
        // Even indices walk and odd ones idle, 25 of each. The first fades from Idle to Walk
        // happen inside the timed loop.
        animator->SetBool("isMove", i % 2 == 0);
        animators.push_back(animator);
    }
    int frame = 0;
    for (auto _ : state)
    {
        // At 60 steps a second, 45 frames are 0.75 s of animation, so the triggers fire at frames
        // 45, 90 and so on. Setting them is part of the measured time, spread over those 45
        // frames.
        if (++frame % 45 == 0) // the odd ones swing now and then, with their cross-fades
        {
            for (size_t i = 1; i < animators.size(); i += 2)
            {
                animators[i]->SetTrigger("attack");
            }
        }
        // A constant step keeps the animation's course the same from run to run, however fast the
        // machine is.
        AnimationSystem::Instance().Step(1.0f / 60.0f);
    }
    // Read before the scene is cleared, so the report shows how many animators were registered
    // during the run; a figure other than 50 means that the timings cover a different load.
    state.counters["animators"] = static_cast<double>(AnimationSystem::Instance().Count());
    Scene::Active().Clear();
}
BENCHMARK(BM_Evaluate50Animators);
