// UIRootTwoD: the one interface root of the start scene and its four layer canvases.
#pragma once

#include "ui/framework/WindowType.h"

#include "engine/core/Component.h"

class Canvas;
class Transform;

class UIRootTwoD : public Component
{
public:
    // The root that woke first; nullptr before (or once it is gone).
    static UIRootTwoD* Instance() { return instance.Get(); }

    Canvas* normalCanvas = nullptr; // "NormalPanel"
    Canvas* modalCanvas = nullptr;  // "ModalPanel"
    Canvas* tipCanvas = nullptr;    // "TipsPanel"
    Canvas* systemCanvas = nullptr; // "SystemPanel"

    // The first root keeps itself across scene loads; a second one logs and removes itself.
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // The node windows of this type go under; nullptr for a type outside the four layers.
    Transform* LayerOf(WindowType type) const;

private:
    static inline WeakRef<UIRootTwoD> instance;
};
