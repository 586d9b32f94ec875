// MainWindow: the in-game interface over the board; so far the skill button state the model drives.
#pragma once

#include "engine/core/Component.h"

// The window framework and the window's template are not part of the game yet, so no main window is
// ever open on its own: Instance() answers nullptr and callers skip the interface. A MainWindow
// component that is enabled in the scene is the open main window.
class MainWindow : public Component
{
public:
    // The open main window, or nullptr while none is open.
    static MainWindow* Instance();

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    // The skill cooldown has run out: the skill button becomes usable.
    void OnSkillReady();

    // The skill button's enabled flag.
    bool btnSkillEnabled = false;
};
