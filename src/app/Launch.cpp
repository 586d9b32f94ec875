/*
 * Brings the game up and then drives it frame by frame. Awake sets up the process and the
 * components kept on this object; Start enters the Loading state, loads the basic reference data
 * and runs the boot steps. Each Update advances the managers, shows a pending save problem and
 * counts towards the next heartbeat. Focus changes and quitting tell the offline measure and the
 * timed rewards when the player leaves and returns.
 */
#include "app/Launch.h"

#include "app/Boot.h"
#include "core/CoDelegator.h"
#include "core/SoundMgr.h"
#include "core/Util.h"
#include "data/RefDataMgr.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PrefStore.h"
#include "model/ADTimeMgr.h"
#include "model/OfflineMgr.h"
#include "scene/GameLayers.h"
#include "ui/framework/GameStateMgr.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/ZkMsgTipWindow/ZkMsgTipWindow.h"

#include <clocale>
#include <locale>

REGISTER_COMPONENT(Launch)

void Launch::Awake()
{
    Log::Info(" Launch Awake Begin......");
    Log::Info(" ZkFrameWork Version:0.2.3");
    // Numbers are read and written with "." whatever the machine's language.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    Application::SetKeepScreenOn(true);
    Application::SetVSyncCount(1);
    GameLayers::Apply();
    Util::AddMissingComponent<CoDelegator>(gameObject());
    Util::AddMissingComponent<SoundMgr>(gameObject());
    gameObject()->DontDestroyOnLoad();
}

void Launch::Start()
{
    InitClient();
}

void Launch::InitClient()
{
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    // The reference data is loaded before Boot::Start runs any manager's Init.
    RefDataMgr::Instance().InitBasic();
    InitLogic();
}

void Launch::InitLogic()
{
    Boot::Start(BootPart::Game);
    // The player hears once when progress cannot be saved (the store keeps trying all along).
    PrefStore::Default().SetProblemListener([this](const std::string& text) { saveProblem = text; });
    // Set last, because the loading curtain reads this flag to learn that start-up is over.
    isInit = true;
}

void Launch::ShowSaveProblem()
{
    // A report made during loading stays in saveProblem until the Main state; a newer report
    // replaces it.
    if (saveProblem.empty() || GameStateMgr::Instance().curState != GameState::Main)
    {
        return;
    }
    Log::Warning(saveProblem);
    WindowMgr::Instance().OpenWindow<ZkMsgTipWindow>();
    if (ZkMsgTipWindow* tip = ZkMsgTipWindow::Instance())
    {
        tip->ShowTip(saveProblem);
    }
    // Cleared even when no tip window came up, so the warning is not logged again on every frame.
    saveProblem.clear();
}

void Launch::Update()
{
    Boot::Frame(BootPart::Game);
    ShowSaveProblem();
    Heartbeat();
}

void Launch::Heartbeat()
{
    // Real seconds: the stamp follows the clock, whatever the speed of the board.
    heartbeatTime += Time::unscaledDeltaTime();
    if (heartbeatTime < OfflineMgr::HEARTBEAT_TIME)
    {
        return;
    }
    // Reset before the check below, so a skipped heartbeat is tried again after a full interval
    // and not on each frame.
    heartbeatTime = 0.0f;
    OfflineMgr& offline = OfflineMgr::Instance();
    if (!offline.hasInit || offline.IsAway())
    {
        return;
    }
    offline.Heartbeat();
    ADTimeMgr::Instance().SaveTimers();
}

void Launch::OnApplicationFocus(bool focus)
{
    OfflineMgr& offline = OfflineMgr::Instance();
    if (!focus)
    {
        offline.OnPause(true);
        ADTimeMgr::Instance().OnPause(true, 0);
        return;
    }
    // The time away is known only before the return moves the stamp.
    const bool wasAway = offline.hasInit && offline.IsAway();
    const int64_t away = wasAway ? offline.CountOffTime() : 0;
    offline.OnPause(false);
    // Gaining focus without having been away leaves the reward timers alone.
    if (wasAway)
    {
        ADTimeMgr::Instance().OnPause(false, away);
    }
}

void Launch::OnApplicationQuit()
{
    OfflineMgr::Instance().OnPause(true);
    ADTimeMgr::Instance().OnPause(true, 0);
}
