#include "app/Boot.h"

#include "app/PortWiring.h"
#include "data/InstantiateMgr.h"
#include "data/SettingsMgr.h"
#include "engine/tween/Tween.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/OfflineMgr.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"
#include "scene/BezierMgr.h"
#include "scene/CameraMgr.h"
#include "scene/FloorView.h"
#include "scene/WorldViewMgr.h"
#include "ui/framework/SoundCues.h"
#include "ui/managers/RateMgr.h"
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"

namespace
{
struct Step
{
    BootPart part;
    void (*run)();
};

// The order the game starts in. The board's pools come before the model; the camera and the world
// views after the upgrade lines they show; the timed rewards after the board they refresh.
const Step startSteps[] = {
    {BootPart::Board, [] { InstantiateMgr::Instance().Init(); }},
    {BootPart::Model, [] { CurrencyMgr::Instance().Init(); }},
    {BootPart::Model, [] { WorldMgr::Instance().Init(); }},
    {BootPart::Model, [] { UpgradeMgr::Instance().Init(); }},
    {BootPart::Board, [] { CameraMgr::Instance().Init(); }},
    // Every floor the board shows may be a portal level seen for the first time.
    {BootPart::Windows,
     []
     {
         FloorView::SetNewFoodHandler(
             [](int level)
             {
                 if (NewFoodWindow* window = NewFoodWindow::Instance())
                 {
                     window->ShowNewFood(level);
                 }
             });
     }},
    {BootPart::Board, [] { WorldViewMgr::Instance().Init(); }},
    {BootPart::Model, [] { ADTimeMgr::Instance().Init(); }},
    {BootPart::Windows, [] { RateMgr::Instance().Init(); }},
    // The player's sound switches hold from the first sound on; the pay and spending cues start
    // once the purse is loaded.
    {BootPart::Windows, [] { SettingsMgr::ApplySound(); }},
    {BootPart::Windows, [] { SoundCues::Instance().Init(); }},
    {BootPart::Offline, [] { OfflineMgr::Instance().Init(); }},
};

// The order the game drives its managers in each frame.
const Step frameSteps[] = {
    {BootPart::Model, [] { WorldMgr::Instance().Update(); }},
    {BootPart::Board, [] { WorldViewMgr::Instance().Update(); }},
    {BootPart::Model, [] { ADTimeMgr::Instance().Update(); }},
    {BootPart::Board, [] { BezierMgr::Instance().Update(); }},
    {BootPart::Input, [] { CameraMgr::Instance().Update(); }},
};

// What a stop drops: the board first (it observes the model), then the model.
const Step stopSteps[] = {
    {BootPart::Board, [] { WorldViewMgr::Instance().Clear(); }},
    {BootPart::Board, [] { CameraMgr::Instance().Clear(); }},
    {BootPart::Board, [] { Tween::KillAll(); }},
    {BootPart::Model, [] { ADTimeMgr::Instance().Clear(); }},
    {BootPart::Model, [] { UpgradeMgr::Instance().Clear(); }},
    {BootPart::Model, [] { WorldMgr::Instance().Clear(); }},
};

template <size_t N> void Run(const Step (&steps)[N], BootPart parts)
{
    for (const Step& step : steps)
    {
        if (HasPart(parts, step.part))
        {
            step.run();
        }
    }
}
} // namespace

void Boot::Start(BootPart parts)
{
    PortWiring::Wire();
    Run(startSteps, parts);
}

void Boot::Frame(BootPart parts)
{
    Run(frameSteps, parts);
}

void Boot::Stop(BootPart parts)
{
    Run(stopSteps, parts);
}
