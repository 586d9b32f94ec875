/*
 * Fills the function slots through which lower layers reach the board, windows, advertisements and
 * analytics without including them. The lambdas look their target up when called, not when wired,
 * which lets Boot::Start wire everything before it runs the first manager's Init.
 */
#include "app/PortWiring.h"

#include "app/Launch.h"
#include "bridge/AdManager.h"
#include "bridge/BreakAdProvider.h"
#include "bridge/SDKBundle.h"
#include "core/ToolMgr.h"
#include "model/ADTimeMgr.h"
#include "model/Ports.h"
#include "scene/CameraMgr.h"
#include "scene/WorldViewMgr.h"
#include "ui/framework/GameStateMgr.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/LoadingWindow/LoadingWindow.h"
#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/OfflineWindow/OfflineWindow.h"
#include "ui/windows/SponsorBreakWindow/SponsorBreakWindow.h"
#include "ui/windows/ZkMsgTipWindow/ZkMsgTipWindow.h"

void PortWiring::Wire()
{
    Ports& ports = Ports::Instance();
    ports.board.canGetEnemy = [](const FloorInfo* floorInfo)
    { return WorldViewMgr::Instance().CanGetEnemy(floorInfo); };
    ports.board.landUnlockNum = [] { return WorldViewMgr::Instance().GetLandUnlockNum(); };
    ports.board.freshUseSkill = [] { WorldViewMgr::Instance().FreshUseSkill(); };
    ports.board.freshBoost = [] { WorldViewMgr::Instance().FreshBoost(); };
    // With no main window the notice is dropped; nothing is queued for a window made later.
    ports.mainWindow.skillReady = []
    {
        if (MainWindow* window = MainWindow::Instance())
        {
            window->OnSkillReady();
        }
    };
    ports.offlineWindow.open = [](int64_t offlineTime) { OfflineWindow::OpenWindow(offlineTime); };
    ports.offlineWindow.offeredReward = [] { return OfflineWindow::reward(); };
    // The interval and the removed-ads setting are checked inside AdManager, so the model may ask
    // at any time.
    ports.ads.showInterstitial = [] { AdManager::Instance()->ShowInterstitialAD(); };
    ports.analytics.track = [](std::string_view eventName, const std::vector<std::any>& args)
    { SDKBundle::TrackCustomEvent(eventName, args); };
    ports.gameState.switchToLoading = [] { GameStateMgr::Instance().SwitchState(GameState::Loading); };

    // The ground floor's pop-in follows the timed rewards' speed.
    ToolMgr::Instance().SetGameSpeed([] { return ADTimeMgr::Instance().GetBoost(); });

    // The board's and the bridge's own calls up to the interface.
    CameraMgr::Instance().SetTapMarker(
        [](glm::vec2 pointer)
        {
            // The tap marker belongs to the main window, so taps made while it is not open leave
            // no mark.
            if (WindowMgr::Instance().IsOpen("MainWindow"))
            {
                MainWindow::Instance()->FreshTailPos(pointer);
            }
        });
    AdManager::SetNoAdTip(
        []
        {
            if (ZkMsgTipWindow* tip = ZkMsgTipWindow::Instance())
            {
                tip->ShowNoAdTip();
            }
        });
    // The overlay is looked up for every query. BreakAdProvider takes a null result as no break
    // being ready, so a missing window leads to the no-ad tip and not to a failed show.
    BreakAdProvider::SetOverlay([]() -> BreakOverlay* { return SponsorBreakWindow::Instance(); });

    // The curtain waits for the entry's start-up.
    LoadingWindow::SetStartUpDone([] { return Launch::Instance()->isInit; });
}
