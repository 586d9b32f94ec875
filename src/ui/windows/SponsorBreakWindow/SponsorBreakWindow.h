// SponsorBreakWindow: the desktop's "Sponsored break" overlay that stands in for a network advertisement.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include "bridge/BreakOverlay.h"

class Button;
class Image;
class Text;

// A rewarded break runs a bar for breakTime seconds of real time: reaching the end is a watched
// advertisement, the skip button a failed show. An interstitial runs the same bar with no reward and
// may be closed once closableAfter seconds have passed. Anything that closes the overlay while a
// rewarded break runs (a change of game state) settles it as failed.
class SponsorBreakWindow : public BaseWindowWrapper<SponsorBreakWindow>, public BreakOverlay
{
public:
    enum class Mode
    {
        None,
        Rewarded,
        Interstitial,
    };

    Text* txtTitle = nullptr;  // "Root/txtTitle"
    Image* imgFill = nullptr;  // "Root/Bar/imgFill"
    Text* txtTime = nullptr;   // "Root/txtTime"
    Button* btnSkip = nullptr; // "Root/btnSkip"
    Text* txtSkip = nullptr;   // "Root/btnSkip/Text"

    float breakTime = 3.0f;
    float closableAfter = 1.0f;
    // Real seconds since the break started.
    float elapsed = 0.0f;
    Mode mode = Mode::None;

    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnPreClose() override;
    // Each frame while open: the bar, the time left, the end of the break.
    void Update() override;

    // A break is on screen.
    bool IsRunning() const override { return mode != Mode::None; }
    void ShowRewarded(const RewardedAdCallbacks& callbacks) override;
    void ShowInterstitial() override;
    void OnSkipClick();

private:
    void Begin(Mode next);
    void Refresh();
    // Ends the break: earned or not (rewarded), then closes the overlay.
    void Finish(bool earned);

    RewardedAdCallbacks pending;
};
