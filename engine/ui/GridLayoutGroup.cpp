/*
 * Lays out a rect's active children in equal cells. Apply works out how many columns and rows
 * there are, how many of them are in use, where the used block starts, and then writes anchors,
 * size and position to the children. LateUpdate compares a hash of the inputs with the one stored
 * by the last Apply, so an unchanged grid costs one hash per frame. The children's order in the
 * hierarchy decides their cells.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

REGISTER_COMPONENT(GridLayoutGroup)

namespace
{
// The result depends on the order of the calls, so two siblings changing places gives another key.
uint64_t Mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

uint64_t Bits(float f)
{
    uint32_t b = 0;
    // Copying the bytes is the well-defined way to read a float's bits. By bits, 0 and -0 differ,
    // which at worst costs one extra layout.
    std::memcpy(&b, &f, sizeof b);
    return b;
}
} // namespace

void GridLayoutGroup::Read(const FieldReader& in)
{
    in.Get("padding", padding);
    in.Get("cellSize", cellSize);
    in.Get("spacing", spacing);
    int value = 0;
    if (in.GetEnum("startCorner", value, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}))
    {
        startCorner = static_cast<Corner>(value);
    }
    if (in.GetEnum("startAxis", value, {"Horizontal", "Vertical"}))
    {
        startAxis = static_cast<Axis>(value);
    }
    if (in.GetEnum("childAlignment", value, TEXT_ANCHOR_NAMES))
    {
        childAlignment = static_cast<TextAnchor>(value);
    }
    if (in.GetEnum("constraint", value, {"Flexible", "FixedColumnCount", "FixedRowCount"}))
    {
        constraint = static_cast<Constraint>(value);
    }
    in.Get("constraintCount", constraintCount);
    if (constraintCount < 1)
    {
        in.ReportError("constraintCount", "must be at least 1");
        constraintCount = 1;
    }
    // CurrentKey does not return 0, so this forces a layout at the next ApplyIfChanged.
    appliedKey = 0;
}

std::vector<RectTransform*> GridLayoutGroup::LaidOutChildren() const
{
    std::vector<RectTransform*> children;
    for (Transform* child : transform()->Children())
    {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (rt && rt->gameObject()->activeSelf() && !rt->gameObject()->IsDestroying())
        {
            children.push_back(rt);
        }
    }
    return children;
}

// Hashes what the layout is worked out from: the children and their active state, the rect's size
// and the settings. A child's own position, size and pivot are left out, so changing those alone
// does not start a new layout.
uint64_t GridLayoutGroup::CurrentKey() const
{
    uint64_t key = 1469598103934665603ull;
    for (Transform* child : transform()->Children())
    {
        key = Mix(key, reinterpret_cast<uintptr_t>(child));
        key = Mix(key, child->gameObject()->activeSelf() ? 1 : 2);
    }
    if (const auto* rt = dynamic_cast<const RectTransform*>(transform()))
    {
        // The rect's position is left out because children are placed relative to its top left
        // corner.
        const Rect r = rt->rect();
        key = Mix(key, Bits(r.width));
        key = Mix(key, Bits(r.height));
    }
    for (float f : {padding.x, padding.y, padding.z, padding.w, cellSize.x, cellSize.y, spacing.x, spacing.y})
    {
        key = Mix(key, Bits(f));
    }
    key = Mix(key, static_cast<uint64_t>(startCorner) | static_cast<uint64_t>(startAxis) << 4 |
                       static_cast<uint64_t>(childAlignment) << 8 | static_cast<uint64_t>(constraint) << 16 |
                       static_cast<uint64_t>(constraintCount) << 24);
    return key == 0 ? 1 : key;
}

void GridLayoutGroup::ApplyIfChanged()
{
    if (CurrentKey() != appliedKey)
    {
        Apply();
    }
}

void GridLayoutGroup::Apply()
{
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self)
    {
        return;
    }
    const std::vector<RectTransform*> children = LaidOutChildren();
    const int n = static_cast<int>(children.size());
    const Rect rect = self->rect();
    const float padH = padding.x + padding.y;
    const float padV = padding.z + padding.w;

    int cellsX = 1;
    int cellsY = 1;
    if (constraint == Constraint::FixedColumnCount)
    {
        // The field is public and can be set without passing through Read, so the divisor is kept
        // at 1 or more here too.
        cellsX = std::max(1, constraintCount);
        // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
        cellsY = n > 0 ? (n + cellsX - 1) / cellsX : 1;
    }
    else if (constraint == Constraint::FixedRowCount)
    {
        cellsY = std::max(1, constraintCount);
        cellsX = n > 0 ? (n + cellsY - 1) / cellsY : 1;
    }
    else
    {
        const float stepX = cellSize.x + spacing.x;
        const float stepY = cellSize.y + spacing.y;
        // A row of k cells has k - 1 gaps, so one spacing is added before dividing: width 320,
        // cells of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from being
        // rounded down. A step of 0 or less cannot be divided by, so the count of children is used
        // instead.
        cellsX =
            stepX > 0.0f
                ? std::max(1, static_cast<int>(std::floor((rect.width - padH + spacing.x + 0.001f) / stepX)))
                : std::max(1, n);
        cellsY =
            stepY > 0.0f
                ? std::max(1, static_cast<int>(std::floor((rect.height - padV + spacing.y + 0.001f) / stepY)))
                : std::max(1, n);
    }

    // The corner's number holds two flags: odd means right, 2 and above means lower. LowerLeft is
    // 2, giving 0 and 1.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis = 1;
    int actualX = 1;
    int actualY = 1;
    if (startAxis == Axis::Horizontal)
    {
        perMainAxis = cellsX;
        // Counts the columns in use, so that alignment moves the block of children and not empty
        // cells: 2 children in a grid 5 wide use 2.
        actualX = std::clamp(cellsX, 1, std::max(n, 1));
        actualY = std::clamp(cellsY, 1, std::max(1, (n + perMainAxis - 1) / perMainAxis));
        if (constraint == Constraint::FixedRowCount || constraint == Constraint::FixedColumnCount)
        {
            actualY = std::max(1, (n + perMainAxis - 1) / perMainAxis);
        }
    }
    else
    {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, std::max(n, 1));
        actualX = std::clamp(cellsX, 1, std::max(1, (n + perMainAxis - 1) / perMainAxis));
        if (constraint == Constraint::FixedRowCount || constraint == Constraint::FixedColumnCount)
        {
            actualX = std::max(1, (n + perMainAxis - 1) / perMainAxis);
        }
    }

    const glm::vec2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    // Offsets from the left and from the top, the surplus shared out by the child alignment.
    const float startX = padding.x + (rect.width - required.x - padH) * HorizontalFactor(childAlignment);
    // The surplus can be negative when the cells need more than the rect has; the block then
    // starts further up by the same share. With 60 to spare and a factor of 0.5 it starts 30 below
    // the top padding.
    const float startY = padding.z + (rect.height - required.y - padV) * VerticalFactor(childAlignment);

    for (int i = 0; i < n; ++i)
    {
        int posX = 0;
        int posY = 0;
        if (startAxis == Axis::Horizontal)
        {
            // With 3 cells to a row, child 4 lands in column 1 of row 1.
            posX = i % perMainAxis;
            posY = i / perMainAxis;
        }
        else
        {
            posX = i / perMainAxis;
            posY = i % perMainAxis;
        }
        if (cornerX == 1)
        {
            // Mirrored within the columns in use, so with 3 of them column 0 becomes column 2.
            posX = actualX - 1 - posX;
        }
        if (cornerY == 1)
        {
            posY = actualY - 1 - posY;
        }
        RectTransform* child = children[i];
        const float left = startX + (cellSize.x + spacing.x) * static_cast<float>(posX);
        const float top = startY + (cellSize.y + spacing.y) * static_cast<float>(posY);
        const glm::vec2 pivot = child->pivot();
        // Pinned to the parent's top left corner, which the offsets below are measured from. The
        // setters here run only on a difference, so a child already in place is not written to.
        if (child->anchorMin() != glm::vec2(0.0f, 1.0f) || child->anchorMax() != glm::vec2(0.0f, 1.0f))
        {
            child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        }
        if (child->sizeDelta() != cellSize)
        {
            child->SetSizeDelta(cellSize);
        }
        // Offsets run downwards while y runs upwards, hence the minus signs. A cell of 100 x 100
        // at left 110, top 0 with a centred pivot gives (160, -50).
        const glm::vec2 position{left + cellSize.x * pivot.x, -top - cellSize.y * (1.0f - pivot.y)};
        if (child->anchoredPosition() != position)
        {
            child->SetAnchoredPosition(position);
        }
    }
    // Taken after the children are written, so the next comparison starts from the state this
    // layout left.
    appliedKey = CurrentKey();
}
