/*
 * Starts and stops the model and board around a save folder. BootModel comes first, BuildBoard
 * adds the board with its frame step, and TearDownBoard has to precede ShutModel. Restart goes
 * through the same cycle but keeps the folder.
 */
#include "ModelBoot.h"

#include "app/Boot.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DataPaths.h"
#include "engine/prefs/PrefStore.h"
#include "scene/CameraRig.h"

namespace
{
// Only its address matters: it marks the frame step so that TearDownBoard can remove it.
const int frameOwner = 0;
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
    // Stopped first, so the model starts anew on the emptied save.
    Boot::Stop(BootPart::Model);
    Boot::Start(BootPart::Model);
}

void Restart(const std::filesystem::path& folder)
{
    TearDownBoard();
    Boot::Stop(BootPart::Model);
    PrefStore::Default().Close();
    Scene::Active().Clear();
    PrefStore::Default().Open(folder / "prefs.db");
    Boot::Start(BootPart::Model);
    BuildBoard();
}

void ShutModel(const std::filesystem::path& folder)
{
    Boot::Stop(BootPart::Model);
    PrefStore::Default().Close();
    Scene::Active().Clear();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void BuildBoard()
{
    CameraRig::Build();
    Boot::Start(BootPart::Board);
    FrameLoop::AddStep(FramePhase::Update, &frameOwner,
                       [] { Boot::Frame(BootPart::Model | BootPart::Board); });
}

void TearDownBoard()
{
    // The step goes before the board it drives.
    FrameLoop::RemoveSteps(&frameOwner);
    Boot::Stop(BootPart::Board);
}
} // namespace ModelBoot
