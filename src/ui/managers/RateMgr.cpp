#include "ui/managers/RateMgr.h"

#include "ui/framework/WindowMgr.h"
#include "ui/windows/RateWindow/RateWindow.h"

#include "core/Subscriptions.h"
#include "model/WorldMgr.h"

#include "engine/core/Log.h"
#include "engine/platform/NativeCalls.h"

void RateMgr::Init()
{
    subscriptions.Add(SendType::ShowRate, BroadcastCallBack::Of(this, &RateMgr::OnShowRate));
}

void RateMgr::Clear()
{
    subscriptions.Clear();
}

void RateMgr::OnShowRate(const BroadcastCallBack::Args& objs)
{
    const int* shown = objs.empty() ? nullptr : std::any_cast<int>(&objs[0]);
    if (!shown)
    {
        Log::Error("RateMgr: ShowRate without a portal level");
        return;
    }
    if (WorldMgr::Instance().currentWorldID() == 1 && *shown == level)
    {
        WindowMgr::Instance().OpenWindow<RateWindow>();
    }
}

void RateMgr::ShowRate()
{
    NativeCalls::CallStatic(NativeClass, NativeMethod);
}
