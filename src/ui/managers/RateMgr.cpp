/*
 * Between Init and Clear this listens for ShowRate messages and opens the rating window when the
 * first argument equals `level` while world 1 is current.
 */
#include "ui/managers/RateMgr.h"

#include "ui/framework/WindowMgr.h"
#include "ui/windows/RateWindow/RateWindow.h"

#include "core/MsgArgs.h"
#include "core/Subscriptions.h"
#include "model/WorldMgr.h"

#include "engine/platform/NativeCalls.h"

#include <optional>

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
    const std::optional<int> shown = MsgArgs::Read<int>(objs, 0);
    if (!shown)
    {
        // A message without an int as its first argument is dropped, so no level is assumed.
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
