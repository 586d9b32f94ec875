/*
 * Keeps the timer views current by two routes: broadcasts switch a view on or off at once, while
 * Update rewrites the texts at intervals of refreshTime. SetData subscribes and ClearData
 * unsubscribes, so broadcasts reach the views only between those two calls. ADTimeMgr holds the
 * timers themselves, and the panel only displays them.
 */
#include "ui/windows/TimePanelProxy/TimePanelProxy.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "core/Subscriptions.h"
#include "model/ADTimeMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <optional>

TimePanelProxy::TimePanelProxy(GameObject* node) : ItemGO(node), Trans(node ? node->transform() : nullptr)
{
    // Gives null when the panel or the child is missing; the view is still created then, just
    // without a node.
    auto child = [this](const char* name) -> GameObject*
    {
        Transform* found = Trans ? Trans->Find(name) : nullptr;
        return found ? found->gameObject() : nullptr;
    };
    viewList.push_back(std::make_unique<TimeProgressView>(child("Boost"), ADType::Boost));
    viewList.push_back(std::make_unique<TimeProgressView>(child("Income"), ADType::DoubleProfit));
    if (ItemGO)
    {
        ItemGO->SetActive(false);
    }
}

void TimePanelProxy::SetData()
{
    subscriptions.Add(SendType::DoubleIncomeOpen,
                      BroadcastCallBack::Of(this, &TimePanelProxy::DoubleIncomeOpen));
    subscriptions.Add(SendType::BoostOpen, BroadcastCallBack::Of(this, &TimePanelProxy::BoostOpen));
    if (ItemGO)
    {
        ItemGO->SetActive(true);
    }
    // A reward resumed from the save started before the panel listened: show what runs.
    const ADTimeMgr& timers = ADTimeMgr::Instance();
    for (auto& view : viewList)
    {
        // Any type other than Boost is read as double income, so a further kind of view would need
        // its own case here.
        const bool running = view->adType == ADType::Boost ? timers.Boost : timers.DoubleIncome;
        if (running && !view->IsShow)
        {
            view->SetShow(true);
        }
    }
}

void TimePanelProxy::ClearData()
{
    subscriptions.Clear();
    if (ItemGO)
    {
        ItemGO->SetActive(false);
    }
}

void TimePanelProxy::BoostOpen(const BroadcastCallBack::Args& objs)
{
    ShowView(ADType::Boost, objs);
}

void TimePanelProxy::DoubleIncomeOpen(const BroadcastCallBack::Args& objs)
{
    ShowView(ADType::DoubleProfit, objs);
}

void TimePanelProxy::ShowView(ADType type, const BroadcastCallBack::Args& objs)
{
    // Without a readable bool in the first argument the views stay as they are.
    const std::optional<bool> show = MsgArgs::Read<bool>(objs, 0);
    if (!show)
    {
        return;
    }
    for (auto& view : viewList)
    {
        if (view->adType == type)
        {
            view->SetShow(*show);
        }
    }
}

void TimePanelProxy::Update()
{
    // While the panel is hidden curTime stands still, and it goes on from the same value later.
    if (!ItemGO || !ItemGO->activeInHierarchy())
    {
        return;
    }
    curTime += Time::deltaTime();
    if (curTime >= refreshTime)
    {
        // The excess is dropped, not carried over: a frame that brings curTime to 1.02 starts the
        // next second at 0. This affects only how often texts are rewritten, not the timers.
        curTime = 0.0f;
        for (auto& view : viewList)
        {
            view->Fresh();
        }
    }
}
