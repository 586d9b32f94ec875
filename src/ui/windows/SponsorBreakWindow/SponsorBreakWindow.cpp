/*
 * Runs a timed break: a Show call stores the callbacks, Begin resets the clock and opens the
 * window, Update advances it, and Finish ends it. The mode field doubles as the running flag, so
 * the paths that end a break set it to None before they call out. A break can end by time, by the
 * skip button or by an outside close, which OnPreClose handles.
 */
#include "ui/windows/SponsorBreakWindow/SponsorBreakWindow.h"

#include "core/SoundMgr.h"
#include "core/Util.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

REGISTER_COMPONENT(SponsorBreakWindow)

void SponsorBreakWindow::InitCtrl()
{
    txtTitle = Util::GetChildControl<Text>(gameObject(), "Root/txtTitle");
    imgFill = Util::GetChildControl<Image>(gameObject(), "Root/Bar/imgFill");
    txtTime = Util::GetChildControl<Text>(gameObject(), "Root/txtTime");
    btnSkip = Util::GetChildControl<Button>(gameObject(), "Root/btnSkip");
    txtSkip = Util::GetChildControl<Text>(gameObject(), "Root/btnSkip/Text");
}

void SponsorBreakWindow::InitMsg()
{
    if (btnSkip)
    {
        btnSkip->onClick.AddListener(this, &SponsorBreakWindow::OnSkipClick);
    }
}

void SponsorBreakWindow::ClearMsg()
{
    if (btnSkip)
    {
        btnSkip->onClick.RemoveListener(this, &SponsorBreakWindow::OnSkipClick);
    }
}

void SponsorBreakWindow::OnPreClose()
{
    // A close that comes through Finish arrives here with mode already None, so an earned reward
    // is not reported as failed as well.
    SoundMgr::SetOnBreak(false);
    // Closed from outside (a state change closes every group) while a break still runs.
    if (mode == Mode::Rewarded)
    {
        mode = Mode::None;
        RewardedAdCallbacks settled = std::exchange(pending, {});
        if (settled.onFailed)
        {
            settled.onFailed();
        }
    }
    mode = Mode::None;
}

void SponsorBreakWindow::ShowRewarded(const RewardedAdCallbacks& callbacks)
{
    pending = callbacks;
    Begin(Mode::Rewarded);
    if (pending.onShown)
    {
        pending.onShown();
    }
}

void SponsorBreakWindow::ShowInterstitial()
{
    // An interstitial reports to nobody, so callbacks from an earlier break must not linger.
    pending = {};
    Begin(Mode::Interstitial);
}

void SponsorBreakWindow::Begin(Mode next)
{
    mode = next;
    elapsed = 0.0f;
    if (txtTitle)
    {
        txtTitle->SetText("Sponsored break");
    }
    // Needs the new mode and a zero elapsed, so that the first picture has an empty bar and the
    // right caption.
    Refresh();
    SoundMgr::SetOnBreak(true);
    WindowMgr::Instance().OpenWindow<SponsorBreakWindow>();
}

void SponsorBreakWindow::Update()
{
    if (!hasOpen || mode == Mode::None)
    {
        return;
    }
    // Unscaled time keeps the break running while the game's time scale is zero.
    elapsed += Time::unscaledDeltaTime();
    if (elapsed >= breakTime)
    {
        Finish(true);
        return;
    }
    Refresh();
}

void SponsorBreakWindow::Refresh()
{
    if (imgFill)
    {
        imgFill->SetFillAmount(std::clamp(elapsed / breakTime, 0.0f, 1.0f));
    }
    if (txtTime)
    {
        // Rounds up, so 0 never shows while time remains: with breakTime 3, elapsed 0.5 leaves 2.5
        // and shows 3, and elapsed 2.2 shows 1.
        const int left = static_cast<int>(std::ceil(std::max(0.0f, breakTime - elapsed)));
        txtTime->SetText(fmt::format("{}", left));
    }
    if (btnSkip)
    {
        // A rewarded break may be skipped at once (and pays nothing); an interstitial only after a moment.
        const bool closable = mode == Mode::Rewarded || elapsed >= closableAfter;
        btnSkip->gameObject()->SetActive(closable);
    }
    if (txtSkip)
    {
        txtSkip->SetText(mode == Mode::Rewarded ? "Skip" : "Close");
    }
}

void SponsorBreakWindow::OnSkipClick()
{
    // Applies the same limit as Refresh, so a click that comes too early is ignored.
    if (mode == Mode::Interstitial && elapsed < closableAfter)
    {
        return;
    }
    Finish(false);
}

void SponsorBreakWindow::Finish(bool earned)
{
    // The mode and callbacks are taken out before the window closes, because OnPreClose would
    // otherwise settle a rewarded break as failed. The callbacks run last and find the break
    // already over.
    const Mode was = mode;
    mode = Mode::None;
    RewardedAdCallbacks settled = std::exchange(pending, {});
    SoundMgr::SetOnBreak(false);
    WindowMgr::Instance().CloseWindow<SponsorBreakWindow>();
    if (was != Mode::Rewarded)
    {
        return;
    }
    if (earned && settled.onEarned)
    {
        settled.onEarned();
    }
    else if (!earned && settled.onFailed)
    {
        settled.onFailed();
    }
}
