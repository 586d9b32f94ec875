// BezierMgr: owns the arc flights, starts them and advances every running one once per frame.
#pragma once

#include "core/Singleton.h"
#include "scene/BezierProxy.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Transform;

class BezierMgr : public Singleton<BezierMgr>
{
public:
    // Flies `_item` to `_target` over `_time` seconds at speed 1; a flight already moving the same
    // object stops where it is, without its arrival call, and the new one starts from there.
    void AddFollow(Transform* _item, const glm::vec3& _target, float _height, float _time,
                   std::function<void()> _action, bool isLocal);
    // Every flight in progress moves once; arrival calls run here, after their follower is idle.
    void Update();

    // The board's speed multiplier (1, 2 or 4) that flight time runs at: the boost timers' unless
    // a test sets its own.
    void SetSpeedSource(std::function<float()> source) { speedSource = std::move(source); }
    float Speed() const;

    // Flights in progress in start order, and idle followers kept for reuse.
    const std::vector<BezierProxy*>& ListUse() const { return listUse; }
    const std::vector<BezierProxy*>& ListUnUse() const { return listUnUse; }

private:
    friend class Singleton<BezierMgr>;
    BezierMgr() = default;

    void Retire(BezierProxy* proxy);

    std::vector<std::unique_ptr<BezierProxy>> owned;
    std::vector<BezierProxy*> listUse;
    std::vector<BezierProxy*> listUnUse;
    std::vector<std::pair<BezierProxy*, uint32_t>> pass; // this frame's flights, reused every frame
    std::function<float()> speedSource;
};
