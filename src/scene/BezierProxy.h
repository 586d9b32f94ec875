// BezierProxy: one flight of an object along a raised arc to a target point, with an arrival call.
#pragma once

#include "engine/core/Object.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class Transform;

class BezierProxy
{
public:
    // Starts a flight of `_item` from where it stands to `_target`, its middle `_height` above the
    // straight line, lasting `_time` seconds at speed 1. A time of 0 or less never starts.
    void SetFollow(Transform* _item, const glm::vec3& _target, float _height, float _time,
                   std::function<void()> _action, bool _isLocal);
    // Advances the flight by the frame time times `speed` (the board's speed multiplier). Returns
    // true on the frame it arrives: the item then stands exactly on the target and the follower is
    // idle again; the arrival call is handed back through `arrived` to be run by the caller.
    bool OnUpdate(float speed, std::function<void()>& arrived);
    // Stops where it is, without the arrival call.
    void Cancel();

    // The sampled arc: start, the point `height` above the middle of the line, target.
    std::vector<glm::vec3> GetPath() const;
    std::vector<glm::vec3> GetLocalPath() const { return GetPath(); }

    Transform* Item() const { return item.Get(); }
    // Bumped by every SetFollow, so a pass over the flights can tell a reused follower apart.
    uint32_t Serial() const { return serial; }

    bool inUse = false;
    float curTime = 0.0f;
    glm::vec3 target{0.0f};
    float height = 0.0f;
    float flyTime = 0.0f;
    std::function<void()> action;
    std::vector<glm::vec3> path;
    bool isLocal = false;
    glm::vec3 firstPos{0.0f};

private:
    void Place(const glm::vec3& at) const;

    WeakRef<Transform> item;
    uint32_t serial = 0;
};
