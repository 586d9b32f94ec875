/*
 * Holds the loading curtain up until a minimum of game time has passed and an injected start-up
 * check reports true, then switches to the main state once per opening. OnPreOpen resets the timer
 * and the done flag, OnOpen notes whether start-up was still running, and Update polls both
 * conditions.
 */
#include "ui/windows/LoadingWindow/LoadingWindow.h"

#include "model/OfflineMgr.h"
#include "ui/framework/GameStateMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"

#include <utility>

REGISTER_COMPONENT(LoadingWindow)

namespace
{
std::function<bool()> startUpDone;

bool StartUpDone()
{
    // An empty std::function would throw when called, so an unset check reads as not done.
    return startUpDone && startUpDone();
}
} // namespace

void LoadingWindow::SetStartUpDone(std::function<bool()> isDone)
{
    startUpDone = std::move(isDone);
}

void LoadingWindow::OnPreOpen()
{
    isComplete = false;
    curTime = 0.0f;
}

void LoadingWindow::OnOpen()
{
    isStart = !StartUpDone();
}

void LoadingWindow::InitMsg()
{
    subscriptions.Add(SendType::LoadingProgress,
                      BroadcastCallBack::Of(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::ClearMsg()
{
    subscriptions.Clear();
}

void LoadingWindow::OnLoadingProgress(const BroadcastCallBack::Args& /*objs*/) {}

void LoadingWindow::Update()
{
    curTime += Time::deltaTime();
    if (curTime < waitTime || isComplete)
    {
        return;
    }
    if (!StartUpDone())
    {
        return;
    }
    // Set ahead of the switch, so later frames return early.
    isComplete = true;
    GameStateMgr::Instance().SwitchState(GameState::Main);
    // Only the start-up's curtain measures the absence; it comes after the main window opened, so
    // the offline window lies above it.
    if (isStart)
    {
        OfflineMgr::Instance().OnPause(false);
    }
}
