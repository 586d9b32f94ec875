// RectTransform: an interface node's rectangle, laid out from anchors, pivot, position and size.
#pragma once

#include "engine/core/Transform.h"

#include <glm/vec2.hpp>

struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 size() const { return {width, height}; }
    bool Contains(const glm::vec2& p) const
    {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

class RectTransform : public Transform
{
public:
    const glm::vec2& anchorMin() const { return minAnchor; }
    const glm::vec2& anchorMax() const { return maxAnchor; }
    const glm::vec2& pivot() const { return pivotPoint; }
    const glm::vec2& anchoredPosition() const { return anchoredPos; }
    const glm::vec2& sizeDelta() const { return sizeDeltaValue; }
    void SetAnchorMin(const glm::vec2& value);
    void SetAnchorMax(const glm::vec2& value);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& value);
    void SetAnchoredPosition(const glm::vec2& value);
    void SetSizeDelta(const glm::vec2& value);
    // Sets the size along both axes whatever the anchors (sizeDelta follows).
    void SetSize(const glm::vec2& size);
    // Every layout value at once, laid out once (an asset's rect as it is read).
    void SetLayout(const glm::vec2& anchorMin, const glm::vec2& anchorMax, const glm::vec2& pivot,
                   const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta);

    // The rectangle in this node's local space: origin at the pivot. Kept from the last layout (every
    // change to this node's or a parent's layout lays out again) while the parent is the one laid
    // out under; worked out afresh otherwise.
    Rect rect() const { return parent() == laidParent ? current : FreshRect(); }
    // The rect as last laid out, without asking the parents: it changes exactly when a layout gave
    // this node a new size or pivot.
    const Rect& laidOutRect() const { return laidOut; }
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec3 corners[4]) const;

    // Moving the local position moves the anchored position with it.
    void SetLocalPosition(const glm::vec3& value) override;

protected:
    void OnParentChanged() override;

private:
    Rect FreshRect() const;
    const RectTransform* RectParent() const;
    glm::vec2 ParentSize() const;
    glm::vec2 ParentPivot() const;
    glm::vec2 AnchorReference() const;
    void ApplyLayout();
    void RelayoutChildren();

    glm::vec2 minAnchor{0.5f, 0.5f};
    glm::vec2 maxAnchor{0.5f, 0.5f};
    glm::vec2 pivotPoint{0.5f, 0.5f};
    glm::vec2 anchoredPos{0.0f, 0.0f};
    glm::vec2 sizeDeltaValue{100.0f, 100.0f};
    Rect laidOut{}; // the rect of the last layout: a new size or pivot is a change even where the position
                    // stays
    // The rect as of the last layout, to the bit, and the parent it was laid out under (a parent
    // destroyed first leaves this node without one, and laid out by nobody). A new node without a
    // parent has the default size.
    Rect current{-50.0f, -50.0f, 100.0f, 100.0f};
    const Transform* laidParent = nullptr;
    // The parent's rect part, kept with laidParent.
    const RectTransform* rectParent = nullptr;
};
