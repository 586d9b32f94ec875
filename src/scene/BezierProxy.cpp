/*
 * Moves one object along an arc sampled in advance. SetFollow stores the flight and builds the
 * path, OnUpdate adds scaled frame time and places the object at the matching point, and Cancel
 * ends the flight early.
 */
#include "scene/BezierProxy.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "scene/Bezier.h"

#include <glm/geometric.hpp>

void BezierProxy::SetFollow(Transform* _item, const glm::vec3& _target, float _height, float _time,
                            std::function<void()> _action, bool _isLocal)
{
    ++serial;
    item = _item;
    target = _target;
    height = _height;
    flyTime = _time;
    action = std::move(_action);
    isLocal = _isLocal;
    if (_item)
    {
        // The start is read in the same space as the target and Place use: the parent's when
        // local, else the world's.
        firstPos = isLocal ? _item->localPosition() : _item->position();
    }
    curTime = 0.0f;
    inUse = flyTime > 0.0f;
    // Built last, because GetPath reads the start, the target and the height set above.
    path = GetPath();
}

std::vector<glm::vec3> BezierProxy::GetPath() const
{
    const glm::vec3 delta = target - firstPos;
    const float dist = glm::length(delta);
    // A start equal to the target would divide by zero; the zero direction leaves just the raised
    // middle, so the object goes up and comes back.
    const glm::vec3 dir = dist > 0.0f ? delta / dist : glm::vec3(0.0f);
    glm::vec3 mid = firstPos + dir * (dist / 2.0f);
    mid.y += height;
    return Bezier::GetTrackPoint({firstPos, mid, target});
}

void BezierProxy::Place(const glm::vec3& at) const
{
    Transform* moved = item.Get();
    if (!moved || moved->IsDestroying())
    {
        return; // the flight keeps its time; only the object has gone
    }
    if (isLocal)
    {
        moved->SetLocalPosition(at);
    }
    else
    {
        moved->SetPosition(at);
    }
}

bool BezierProxy::OnUpdate(float speed, std::function<void()>& arrived)
{
    if (!inUse)
    {
        return false;
    }
    curTime += Time::deltaTime() * speed;
    Place(Bezier::Interp(path, curTime / flyTime));
    if (curTime < flyTime)
    {
        return false;
    }
    inUse = false;
    curTime = 0.0f;
    // The last step can carry the time past the end and the curve beyond its range; this puts the
    // object exactly on the target.
    Place(target);
    arrived = std::move(action);
    action = nullptr;
    return true;
}

void BezierProxy::Cancel()
{
    inUse = false;
    action = nullptr;
}
