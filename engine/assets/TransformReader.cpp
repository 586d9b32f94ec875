/*
 * Copies the fields present in a template node into a transform, position, rotation and scale
 * first, then the rect layout if the object is a RectTransform. Each value goes through a setter,
 * and for rects one SetLayout call takes all five layout values together.
 */
#include "engine/assets/TransformReader.h"

#include "engine/assets/FieldReader.h"
#include "engine/core/RectTransform.h"

void TransformReader::Read(Transform& transform, const FieldReader& in)
{
    glm::vec3 value = transform.localPosition();
    if (in.Get("position", value))
    {
        transform.SetLocalPosition(value);
    }
    value = glm::vec3(0.0f);
    if (in.Get("rotation", value))
    {
        transform.SetLocalEulerAngles(value);
    }
    float uniform = 1.0f;
    if (in.Has("scale") && in.Json()["scale"].is_number() && in.Get("scale", uniform))
    {
        transform.SetLocalScale(glm::vec3(uniform));
    }
    else if (in.Get("scale", value = transform.localScale()))
    {
        transform.SetLocalScale(value);
    }

    auto* rect = dynamic_cast<RectTransform*>(&transform);
    if (!rect)
    {
        return;
    }
    // Read after the position: on a rect, setting it moved the anchored position.
    glm::vec2 anchorMin = rect->anchorMin();
    glm::vec2 anchorMax = rect->anchorMax();
    in.Get("anchorMin", anchorMin);
    in.Get("anchorMax", anchorMax);
    glm::vec2 anchor{};
    if (in.Get("anchor", anchor))
    {
        // Read after anchorMin and anchorMax, so "anchor" wins over both.
        anchorMin = anchorMax = anchor;
    }
    glm::vec2 pivot = rect->pivot();
    glm::vec2 size = rect->sizeDelta();
    glm::vec2 pos = rect->anchoredPosition();
    in.Get("pivot", pivot);
    in.Get("size", size);
    in.Get("pos", pos);
    rect->SetLayout(anchorMin, anchorMax, pivot, pos, size);
}
