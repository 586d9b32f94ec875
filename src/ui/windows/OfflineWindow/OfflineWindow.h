// OfflineWindow: pays the gold earned while the game was away; a second button pays it twice.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include <cstdint>

class Button;
class Text;

class OfflineWindow : public BaseWindowWrapper<OfflineWindow>
{
public:
    Button* btnClose = nullptr; // "Root/BG/btnClose": collect once and close
    Text* txtCash = nullptr;    // "Root/BG/missionsBg/txtCash"
    Button* btnAD = nullptr;    // "Root/BG/btnAD": collect twice and close

    // Prices an absence of offlineTime seconds at the current world's nominal gold per second and
    // opens the window; an offer of 0 or less opens nothing. A return while an offer is still waiting
    // adds to it, so that no absence goes unpaid.
    static void OpenWindow(int64_t offlineTime);

    // The gold of the offer waiting for the player, 0 when there is none.
    static double reward();
    // Drops the waiting offer (a fresh game starts).
    static void ClearReward();

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;
    // A close from elsewhere (a change of game state) pays the waiting offer once as well.
    void OnPreClose() override;

    void OnCloseClick();
    void OnADClick();

private:
    // Pays the waiting offer times factor once, and sends its coins flying.
    void Collect(double factor);
};
