#include "ui/windows/LoadingWindow/LoadingWindow.h"

#include "app/Launch.h"
#include "core/Send.h"
#include "model/OfflineMgr.h"
#include "ui/framework/GameStateMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(LoadingWindow)

void LoadingWindow::OnPreOpen()
{
    isComplete = false;
    curTime = 0.0f;
}

void LoadingWindow::OnOpen()
{
    isStart = !Launch::Instance()->isInit;
}

void LoadingWindow::InitMsg()
{
    Send::RegisterMsg(SendType::LoadingProgress,
                      BroadcastCallBack::Of(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::ClearMsg()
{
    Send::UnregisterMsg(SendType::LoadingProgress,
                        BroadcastCallBack::Of(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::OnLoadingProgress(const BroadcastCallBack::Args& /*objs*/) {}

void LoadingWindow::Update()
{
    curTime += Time::deltaTime();
    if (curTime < waitTime || isComplete)
    {
        return;
    }
    if (!Launch::Instance()->isInit)
    {
        return;
    }
    isComplete = true;
    GameStateMgr::Instance().SwitchState(GameState::Main);
    // Only the start-up's curtain measures the absence; it comes after the main window opened, so
    // the offline window lies above it.
    if (isStart)
    {
        OfflineMgr::Instance().OnPause(false);
    }
}
