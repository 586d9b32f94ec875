// CanvasGroup: alpha, interactivity and raycast blocking for a whole subtree of the interface.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Fadeable.h"

#include <vector>

class CanvasGroup : public Component, public Fadeable
{
public:
    CanvasGroup();
    ~CanvasGroup() override;
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }

    // Multiplies the alpha of every graphic below, nested groups multiplying down the tree.
    float alpha = 1.0f;
    // False makes every button below non-interactable.
    bool interactable = true;
    // False lets pointer raycasts pass through the whole subtree.
    bool blocksRaycasts = true;
    // True starts a fresh chain: groups above do not apply below this one.
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    // Setting the alpha (fades do) tells the canvas above; the fields written directly are
    // compared by the canvas at each draw.
    void SetAlpha(float value) override;

    // Every canvas group that exists, in no particular order: the raycast fields are plain values, so
    // a cache of what lies under the pointer compares them.
    static const std::vector<CanvasGroup*>& All();
};
