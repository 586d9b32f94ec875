/*
 * Runs arc flights on a pool of reusable followers. AddFollow takes an idle follower or makes one
 * and puts it in the running list; Update advances the running ones, moves each arrival to the
 * idle list and then runs its arrival call. The lists hold plain pointers, while the followers
 * belong to the owned list and stay at fixed addresses as it grows.
 */
#include "scene/BezierMgr.h"

#include "model/ADTimeMgr.h"

#include <algorithm>

// Does nothing for a follower that is not running, so none can enter the idle list twice.
void BezierMgr::Retire(BezierProxy* proxy)
{
    auto at = std::find(listUse.begin(), listUse.end(), proxy);
    if (at != listUse.end())
    {
        listUse.erase(at);
        listUnUse.push_back(proxy);
    }
}

void BezierMgr::AddFollow(Transform* _item, const glm::vec3& _target, float _height, float _time,
                          std::function<void()> _action, bool isLocal)
{
    for (size_t i = 0; i < listUse.size();)
    {
        BezierProxy* running = listUse[i];
        // A null item matches no flight, so flights without an object do not cancel one another.
        if (_item && running->Item() == _item)
        {
            running->Cancel();
            listUse.erase(listUse.begin() + static_cast<long>(i));
            listUnUse.push_back(running);
        }
        else
        {
            ++i;
        }
    }
    BezierProxy* proxy = nullptr;
    if (!listUnUse.empty())
    {
        proxy = listUnUse.front();
        listUnUse.erase(listUnUse.begin());
    }
    else
    {
        owned.push_back(std::make_unique<BezierProxy>());
        proxy = owned.back().get();
    }
    listUse.push_back(proxy);
    proxy->SetFollow(_item, _target, _height, _time, std::move(_action), isLocal);
}

void BezierMgr::Update()
{
    if (listUse.empty())
    {
        return;
    }
    // Read once, so an arrival call that changes the boost does not give later flights of this
    // frame another speed.
    const float speed = Speed();
    // A snapshot, so that arrivals leaving the list, and flights started or cancelled by arrival
    // calls, neither skip nor repeat anyone this frame.
    pass.clear();
    for (BezierProxy* proxy : listUse)
    {
        pass.emplace_back(proxy, proxy->Serial());
    }
    for (const auto& [proxy, serial] : pass)
    {
        // A higher serial means an arrival call has reused the follower for a new flight, which
        // then first moves in the next Update.
        if (proxy->Serial() != serial || std::find(listUse.begin(), listUse.end(), proxy) == listUse.end())
        {
            continue;
        }
        std::function<void()> arrived;
        if (proxy->OnUpdate(speed, arrived))
        {
            // Retired before the call runs, because the call may start a flight that takes this
            // very follower.
            Retire(proxy);
            if (arrived)
            {
                arrived();
            }
        }
    }
}

float BezierMgr::Speed() const
{
    return speedSource ? speedSource() : ADTimeMgr::Instance().GetBoost();
}
