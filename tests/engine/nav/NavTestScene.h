// NavTestScene: the small fixture the navigation tests share: a clean scene, ground, walls, agents.
#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class NavTestScene : public ::testing::Test
{
protected:
    // Fixed frame length, so results do not depend on real time.
    static constexpr float dt = 1.0f / 60.0f;

    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Runs before and after each test and may be called in between to start a fresh board.
    // Settings go back to their defaults because they are static and a change would leak into the
    // next test. Pointers returned by the helpers below must not be used after it.
    static void Reset()
    {
        Scene::Active().Clear();
        NavMesh::Clear();
        NavMesh::settings() = NavMeshSettings();
        Time::Reset();
    }

    static void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            FrameLoop::RunFrame(dt);
        }
    }

    // Steps until `done` holds (checked after each frame) or `seconds` of game time pass.
    static bool RunUntil(const std::function<bool()>& done, float seconds)
    {
        // The frame count is cut down to a whole number: 0.04 seconds is 2.4 frames, so 2 run.
        // Less than one frame's worth of time returns false without ever calling `done`, and a
        // condition that already holds still costs one step.
        for (int frame = 0; frame < static_cast<int>(seconds / dt); ++frame)
        {
            Step();
            if (done())
            {
                return true;
            }
        }
        return false;
    }

    // A ground slab whose top face is at the height of `top`.
    static NavMeshSurface* Ground(const glm::vec3& top, const glm::vec3& size,
                                  const std::string& name = "Ground")
    {
        GameObject* object = GameObject::Create(name);
        // Position is the box centre, half the thickness below the top: top 1.0 with height 0.5
        // gives 0.75. A height of zero leaves it at `top`.
        object->transform()->SetPosition(top - glm::vec3(0.0f, size.y * 0.5f, 0.0f));
        auto* surface = object->AddComponent<NavMeshSurface>();
        surface->size = size;
        return surface;
    }

    // Unlike Ground, this takes the middle of the box, so a wall one metre high needs y = 0.5 to
    // stand on ground at height 0.
    static NavMeshObstacle* Wall(const glm::vec3& center, const glm::vec3& size)
    {
        GameObject* object = GameObject::Create("Wall");
        object->transform()->SetPosition(center);
        auto* obstacle = object->AddComponent<NavMeshObstacle>();
        obstacle->size = size;
        return obstacle;
    }

    // Only speed varies between callers; the other values are fixed here so that tests share the
    // same turning and braking behaviour. The radius belongs to this agent and leaves
    // NavMesh::settings() untouched.
    static NavMeshAgent* Agent(const std::string& name, const glm::vec3& at, float speed = 2.0f)
    {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(at);
        auto* agent = object->AddComponent<NavMeshAgent>();
        agent->speed = speed;
        agent->acceleration = 20.0f;
        agent->angularSpeed = 720.0f;
        agent->radius = 0.4f;
        return agent;
    }

    static glm::vec3 Where(const NavMeshAgent* agent) { return agent->transform()->position(); }
};
