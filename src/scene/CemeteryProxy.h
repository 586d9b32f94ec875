// CemeteryProxy: the grave marker over a dead hero, filling up until the hero is reborn.
#pragma once

#include "engine/core/Component.h"

#include <functional>

class Image;
class Transform;

// On the "Cemetery" template: "imgBG" and its fill image "imgBG/imgProgress".
class CemeteryProxy : public Component
{
public:
    bool WantsUpdate() const override { return false; }
    void Awake() override;

    // Empty progress, shown.
    void SetData();
    void FreshProgress(float value);
    // Back to the scene-object pool.
    void ClearData();

    Transform* imgBG = nullptr;
    Image* imgProgress = nullptr;
    std::function<void()> action; // kept for the template's owner; the game never calls it

private:
    void Find();
};
