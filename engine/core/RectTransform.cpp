/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a rectangle
 * around the pivot. The layout setters store their value and run ApplyLayout, which caches the
 * parent, works out the rect, moves the transform and then lays out the rect children, so a change
 * flows down the tree. SetLocalPosition goes the other way and derives the anchored position from
 * the position it is given.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/ComponentCast.h"

void RectTransform::SetLayout(const glm::vec2& anchorMin, const glm::vec2& anchorMax, const glm::vec2& pivot,
                              const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta)
{
    minAnchor = anchorMin;
    maxAnchor = anchorMax;
    pivotPoint = pivot;
    anchoredPos = anchoredPosition;
    sizeDeltaValue = sizeDelta;
    ApplyLayout();
}

const RectTransform* RectTransform::RectParent() const
{
    // The cached pointer counts only while the parent is the one of the last layout; otherwise the
    // cast is done again.
    return parent() == laidParent ? rectParent
                                  : ComponentCast<RectTransform>(const_cast<Transform*>(parent()));
}

glm::vec2 RectTransform::ParentSize() const
{
    if (const RectTransform* above = RectParent())
    {
        return above->rect().size();
    }
    return {0.0f, 0.0f};
}

glm::vec2 RectTransform::ParentPivot() const
{
    if (const RectTransform* above = RectParent())
    {
        return above->pivot();
    }
    return {0.5f, 0.5f};
}

glm::vec2 RectTransform::AnchorReference() const
{
    const glm::vec2 parentSize = ParentSize();
    const glm::vec2 parentMin = -ParentPivot() * parentSize;
    // The reference lies between the anchors at the pivot's fraction. With a centred parent 200
    // wide, anchors 0 and 1 and pivot 0.25, it is -100 + 200 * 0.25 = -50.
    const glm::vec2 anchor = minAnchor + (maxAnchor - minAnchor) * pivotPoint;
    return parentMin + parentSize * anchor;
}

Rect RectTransform::FreshRect() const
{
    // Anchors held apart add their share of the parent's size: 0 and 1 under a width of 200 with a
    // size delta of -20 give 180. Equal anchors leave the size delta alone.
    const glm::vec2 size = (maxAnchor - minAnchor) * ParentSize() + sizeDeltaValue;
    return {-pivotPoint.x * size.x, -pivotPoint.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const
{
    const Rect r = rect();
    corners[0] = TransformPoint({r.x, r.y, 0.0f});
    corners[1] = TransformPoint({r.x, r.y + r.height, 0.0f});
    corners[2] = TransformPoint({r.x + r.width, r.y + r.height, 0.0f});
    corners[3] = TransformPoint({r.x + r.width, r.y, 0.0f});
}

void RectTransform::ApplyLayout()
{
    // The parent cache comes first, because FreshRect and AnchorReference read the parent through
    // it.
    laidParent = parent();
    rectParent = ComponentCast<RectTransform>(parent());
    current = FreshRect();
    const glm::vec2 reference = AnchorReference();
    const uint64_t before = Version();
    // The base method is called on purpose: the override would write anchoredPos back from the
    // position.
    Transform::SetLocalPosition(
        {reference.x + anchoredPos.x, reference.y + anchoredPos.y, localPosition().z});
    const Rect now = current;
    if (now.x != laidOut.x || now.y != laidOut.y || now.width != laidOut.width ||
        now.height != laidOut.height)
    {
        laidOut = now;
        TouchSubtree();
        // An unchanged version means that nothing so far has recorded the new size or pivot, so it
        // is marked here.
        if (Version() == before)
        {
            MarkDirty();
        }
    }
    RelayoutChildren();
}

void RectTransform::RelayoutChildren()
{
    for (Transform* child : Children())
    {
        if (auto* rectChild = ComponentCast<RectTransform>(child))
        {
            rectChild->ApplyLayout();
        }
    }
}

void RectTransform::SetLocalPosition(const glm::vec3& value)
{
    const glm::vec2 reference = AnchorReference();
    anchoredPos = {value.x - reference.x, value.y - reference.y};
    Transform::SetLocalPosition(value);
}

void RectTransform::OnParentChanged()
{
    ApplyLayout();
}

void RectTransform::SetAnchorMin(const glm::vec2& value)
{
    minAnchor = value;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(const glm::vec2& value)
{
    maxAnchor = value;
    ApplyLayout();
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max)
{
    minAnchor = min;
    maxAnchor = max;
    ApplyLayout();
}

void RectTransform::SetPivot(const glm::vec2& value)
{
    pivotPoint = value;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(const glm::vec2& value)
{
    anchoredPos = value;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(const glm::vec2& value)
{
    sizeDeltaValue = value;
    ApplyLayout();
}

void RectTransform::SetSize(const glm::vec2& size)
{
    // Solves FreshRect's sum for the size delta, using the parent's size as it is now; with
    // anchors held apart, a later parent resize changes the size again.
    SetSizeDelta(size - (maxAnchor - minAnchor) * ParentSize());
}
