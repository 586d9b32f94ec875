// GridLayoutGroup: places the active children of its rect in a grid of equal cells.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

class RectTransform;

class GridLayoutGroup : public Component
{
public:
    enum class Corner
    {
        UpperLeft,
        UpperRight,
        LowerLeft,
        LowerRight,
    };
    enum class Axis
    {
        Horizontal,
        Vertical,
    };
    enum class Constraint
    {
        Flexible,
        FixedColumnCount,
        FixedRowCount,
    };

    void Read(const FieldReader& in) override;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { ApplyIfChanged(); }

    // Padding inside the rect: left, right, top, bottom.
    glm::vec4 padding{0.0f};
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Places the children now.
    void Apply();
    // Places them when the children, the rect or a setting changed since the last time.
    void ApplyIfChanged();

private:
    std::vector<RectTransform*> LaidOutChildren() const;
    uint64_t CurrentKey() const;

    uint64_t appliedKey = 0;
};
