/*
 * Averages the frame rate and this thread's CPU time over periods of at least refreshTime and
 * writes them to a panel that F3 shows and hides. Awake finds the panel and its label, Update
 * counts frames only while the panel is shown, and Refresh writes the text and begins the next
 * period. A negative cpuStart means that no period has begun.
 */
#include "ui/framework/FrameStatsOverlay.h"

#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <ctime>

REGISTER_COMPONENT(FrameStatsOverlay)

namespace
{
// CPU time this thread has used: the game's frame work, without the waits for the display.
int64_t ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
} // namespace

void FrameStatsOverlay::Awake()
{
    if (Transform* found = transform()->Find("FrameStats"))
    {
        panel = found->gameObject();
        if (Transform* text = found->Find("Text"))
        {
            label = text->gameObject()->GetComponent<Text>();
        }
    }
}

bool FrameStatsOverlay::IsShown() const
{
    return panel && panel->activeSelf();
}

void FrameStatsOverlay::Toggle()
{
    if (!panel)
    {
        return;
    }
    panel->SetActive(!panel->activeSelf());
    elapsed = 0.0f;
    frames = 0;
    // Forgetting the start keeps the hidden time out of the first averages after the panel is
    // shown again.
    cpuStart = -1;
}

void FrameStatsOverlay::Update()
{
    if (Input::GetKeyDown(KeyCode::F3))
    {
        Toggle();
    }
    if (!IsShown())
    {
        return;
    }
    if (cpuStart < 0)
    {
        cpuStart = ThreadCpuNanoseconds();
        // This frame only sets the mark: its delta time covers work done before it.
        return;
    }
    elapsed += Time::unscaledDeltaTime();
    ++frames;
    if (elapsed >= refreshTime)
    {
        Refresh();
    }
}

void FrameStatsOverlay::Refresh()
{
    const int64_t cpuNow = ThreadCpuNanoseconds();
    // Update has counted at least one frame by now, so the division holds. 72,000,000 ns over 30
    // frames in 0.5 s gives 2.4 ms a frame and 60 fps.
    const float cpuMs = static_cast<float>(cpuNow - cpuStart) / 1e6f / static_cast<float>(frames);
    const Renderer* renderer = Renderer::Current();
    const WorldView* view = WorldViewMgr::Instance().CurrentView();
    figures = Format(static_cast<float>(frames) / elapsed, cpuMs,
                     renderer ? renderer->LastFrameStats().drawCalls : 0,
                     view ? static_cast<int>(view->enemyList.size()) : 0);
    if (label)
    {
        label->SetText(figures);
    }
    elapsed = 0.0f;
    frames = 0;
    // Reusing the reading from the top counts the cost of writing the text in the next period, so
    // no CPU time drops out.
    cpuStart = cpuNow;
}

std::string FrameStatsOverlay::Format(float fps, float cpuMs, int drawCalls, int enemies)
{
    return fmt::format("{:.0f} fps\n{:.1f} ms CPU a frame\n{} draw calls\n{} enemies", fps, cpuMs, drawCalls,
                       enemies);
}
