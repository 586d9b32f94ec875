#include "scene/BezierMgr.h"

#include "model/ADTimeMgr.h"

#include <algorithm>

void BezierMgr::Retire(BezierFlight* flight)
{
    auto at = std::find(listUse.begin(), listUse.end(), flight);
    if (at != listUse.end())
    {
        listUse.erase(at);
        listUnUse.push_back(flight);
    }
}

void BezierMgr::AddFollow(Transform* _item, const glm::vec3& _target, float _height, float _time,
                          std::function<void()> _action, bool isLocal)
{
    for (size_t i = 0; i < listUse.size();)
    {
        BezierFlight* running = listUse[i];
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
    BezierFlight* flight = nullptr;
    if (!listUnUse.empty())
    {
        flight = listUnUse.front();
        listUnUse.erase(listUnUse.begin());
    }
    else
    {
        owned.push_back(std::make_unique<BezierFlight>());
        flight = owned.back().get();
    }
    listUse.push_back(flight);
    flight->SetFollow(_item, _target, _height, _time, std::move(_action), isLocal);
}

void BezierMgr::Update()
{
    if (listUse.empty())
    {
        return;
    }
    const float speed = Speed();
    // A snapshot, so that arrivals leaving the list, and flights started or cancelled by arrival
    // calls, neither skip nor repeat anyone this frame.
    pass.clear();
    for (BezierFlight* flight : listUse)
    {
        pass.emplace_back(flight, flight->Serial());
    }
    for (const auto& [flight, serial] : pass)
    {
        if (flight->Serial() != serial || std::find(listUse.begin(), listUse.end(), flight) == listUse.end())
        {
            continue;
        }
        std::function<void()> arrived;
        if (flight->OnUpdate(speed, arrived))
        {
            Retire(flight);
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
