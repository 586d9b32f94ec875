#include "ModelBoot.h"

#include "data/InstantiateMgr.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DataPaths.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/Tween.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"
#include "scene/BezierMgr.h"
#include "scene/CameraMgr.h"
#include "scene/WorldViewMgr.h"

namespace
{
const int frameOwner = 0;

// The start scene's camera rig, which the board's camera manager looks up.
void MakeCameraRig()
{
    Transform* rig = GameObject::Create("CameraParent")->transform();
    GameObject* main = GameObject::Create("Main Camera", rig);
    main->tag = "MainCamera";
    main->AddComponent<Camera>();
    main->AddComponent<CameraBrain>();
    GameObject::Create("VCam1", rig)->AddComponent<VirtualCamera>();
    GameObject::Create("VCam2", rig)->AddComponent<VirtualCamera>();
}
} // namespace

namespace ModelBoot
{
void BootModel(const std::filesystem::path& folder, uint64_t seed)
{
    Scene::Active().Clear();
    Time::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    DataPaths::SetDataDir(folder);
    PrefStore::Default().Open(folder / "prefs.db");
    Random::InitState(seed);
    ADTimeMgr::Instance().Clear();
    UpgradeMgr::Instance().Clear();
    WorldMgr::Instance().Clear();
    CurrencyMgr::Instance().Init();
    WorldMgr::Instance().Init();
    UpgradeMgr::Instance().Init();
    ADTimeMgr::Instance().Init();
}

void Restart(const std::filesystem::path& folder)
{
    TearDownBoard();
    ADTimeMgr::Instance().Clear();
    UpgradeMgr::Instance().Clear();
    WorldMgr::Instance().Clear();
    PrefStore::Default().Close();
    Scene::Active().Clear();
    PrefStore::Default().Open(folder / "prefs.db");
    CurrencyMgr::Instance().Init();
    WorldMgr::Instance().Init();
    UpgradeMgr::Instance().Init();
    ADTimeMgr::Instance().Init();
    BuildBoard();
}

void ShutModel(const std::filesystem::path& folder)
{
    ADTimeMgr::Instance().Clear();
    UpgradeMgr::Instance().Clear();
    WorldMgr::Instance().Clear();
    PrefStore::Default().Close();
    Scene::Active().Clear();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void BuildBoard()
{
    MakeCameraRig();
    InstantiateMgr::Instance().Init();
    CameraMgr::Instance().Init();
    WorldViewMgr::Instance().Init();
    FrameLoop::AddStep(FramePhase::Update, &frameOwner,
                       []
                       {
                           WorldMgr::Instance().Update();
                           WorldViewMgr::Instance().Update();
                           ADTimeMgr::Instance().Update();
                           BezierMgr::Instance().Update();
                       });
}

void TearDownBoard()
{
    FrameLoop::RemoveSteps(&frameOwner);
    WorldViewMgr::Instance().Clear();
    CameraMgr::Instance().Clear();
    Tween::KillAll();
}
} // namespace ModelBoot
