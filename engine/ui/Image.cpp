/*
 * Builds the mesh of an image as a plain quad, a nine-part sliced sprite, a partly filled shape or
 * a rounded rectangle with a border. The setters store a value and mark the mesh dirty;
 * OnPopulateMesh later picks the builder from the type, the shape and the sprite. Filled and
 * rounded shapes start from a counter-clockwise convex outline, which is cut or ringed and then
 * turned into triangles around a hub. Intermediate points live in buffers shared by all images, so
 * a builder must finish with a list before anything else refills it.
 */
#include "engine/ui/Image.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GlyphAtlas.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

REGISTER_COMPONENT(Image)

namespace
{
constexpr float Pi = std::numbers::pi_v<float>;

struct RimPoint
{
    float along;
    glm::vec2 p;
};

// Point lists the geometry is worked out in, kept between rebuilds: an image whose fill moves every
// frame rebuilds without allocating. The interface is built on one thread.
struct Scratch
{
    std::vector<glm::vec2> outline, part, points, outer, core, grown;
    std::vector<RimPoint> rim;
};

Scratch& Buffers()
{
    // Not freed, so it outlives the images that use it. Steps that read one list while filling
    // another need separate members.
    static auto* scratch = new Scratch();
    return *scratch;
}

// Counter-clockwise outline of a rectangle with round corners (radius 0: the four corners), into `points`.
void RoundedOutline(const Rect& r, float radius, int segments, std::vector<glm::vec2>& points)
{
    points.clear();
    // Half the shorter side is the most that fits, so opposite arcs cannot overlap: a 100 x 40
    // rect asked for radius 30 gets 20.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0.0f)
    {
        const glm::vec2 corners[4] = {
            {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}, {r.x, r.y}};
        if (segments <= 1)
        {
            points.assign({corners[3], corners[0], corners[1], corners[2]});
            return;
        }
        // As many points as a rounded outline, so that rings between the two line up.
        for (const glm::vec2& corner : corners)
        {
            // Repeats each corner to reach 4 * (segments + 1) points, 20 for 4 segments. The
            // triangles between repeated points have no area.
            points.insert(points.end(), static_cast<size_t>(segments) + 1, corner);
        }
        return;
    }
    const glm::vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                                  {r.x + r.width - radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
    {
        // The first arc belongs to the bottom right corner and runs from -90 degrees to 0; the
        // following ones start 90 degrees further on, matching the order of the centres.
        const float start = -Pi * 0.5f + Pi * 0.5f * static_cast<float>(corner);
        // Both ends of the arc are included; the straight sides come from joining the end of one
        // arc to the start of the next.
        for (int i = 0; i <= segments; ++i)
        {
            const float a = start + Pi * 0.5f * static_cast<float>(i) / static_cast<float>(segments);
            points.push_back(centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
}

// About one segment for three pixels of radius, from 2 to 16: a radius of 20 at scale 1 gives 7.
// The floor on the scale keeps a tiny or zero scale from deciding the count.
int SegmentsFor(float radius, float pixelScale)
{
    return std::clamp(static_cast<int>(std::ceil(radius * std::max(pixelScale, 0.25f) / 3.0f)), 2, 16);
}

// Keeps the part of a convex polygon where (p[axis] - value) * side >= 0, into `out`.
void Clip(const std::vector<glm::vec2>& poly, int axis, float value, float side, std::vector<glm::vec2>& out)
{
    // Cleared before the polygon is read, so the output must be a different list from the input.
    out.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
        const glm::vec2& a = poly[i];
        const glm::vec2& b = poly[(i + 1) % n];
        const float da = (a[axis] - value) * side;
        const float db = (b[axis] - value) * side;
        if (da >= 0.0f)
        {
            out.push_back(a);
        }
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            // The edge crosses the line, so the two distances lie on different sides and their
            // difference is not 0. With da = 3 and db = -1 the crossing is at 0.75 of the edge.
            const float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
}

// Where a ray from inside a convex polygon leaves it.
glm::vec2 Exit(const std::vector<glm::vec2>& poly, const glm::vec2& from, const glm::vec2& dir)
{
    float best = 0.0f;
    bool found = false;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
        const glm::vec2 a = poly[i];
        const glm::vec2 e = poly[(i + 1) % n] - a;
        const float denom = dir.x * e.y - dir.y * e.x;
        // Skips edges parallel to the ray, and with them the zero-length edges that repeated
        // points make.
        if (std::abs(denom) < 1e-9f)
        {
            continue;
        }
        const glm::vec2 d = a - from;
        const float t = (d.x * e.y - d.y * e.x) / denom;
        const float u = (d.x * dir.y - d.y * dir.x) / denom;
        // The small tolerance on u keeps a ray aimed at a corner from slipping between its two
        // edges. If no edge is met, the starting point is returned.
        if (t >= 0.0f && u >= -1e-5f && u <= 1.0f + 1e-5f && (!found || t > best))
        {
            best = t;
            found = true;
        }
    }
    return from + dir * best;
}

float WrapAngle(float a)
{
    // The remainder keeps the sign of its input, so a negative angle gets a full turn added: -90
    // degrees becomes 270.
    a = std::fmod(a, 2.0f * Pi);
    return a < 0.0f ? a + 2.0f * Pi : a;
}
} // namespace

void Image::Read(const FieldReader& in)
{
    // Runs first and already marks the mesh dirty, but the fields below change after it, so the
    // mesh is marked again at the end.
    Graphic::Read(in);
    std::string spritePath;
    if (in.Get("sprite", spritePath) && !spritePath.empty())
    {
        // A failed load leaves the sprite null, and the image then draws from the white block.
        spriteValue = Sprite::Load(spritePath);
        if (!spriteValue)
        {
            in.ReportError("sprite", "no sprite \"" + spritePath + "\"");
        }
    }
    int value = 0;
    if (in.GetEnum("imageType", value, {"Simple", "Sliced", "Filled"}))
    {
        typeValue = static_cast<Type>(value);
    }
    if (in.GetEnum("fillMethod", value, {"Horizontal", "Vertical", "Radial360"}))
    {
        method = static_cast<FillMethod>(value);
    }
    if (in.Get("fillAmount", amount))
    {
        amount = std::clamp(amount, 0.0f, 1.0f);
    }
    // Must come after fillMethod, because a name maps to a number by method. Horizontal uses 0 for
    // left and 1 for right, Vertical 0 for bottom and 1 for top, and the radial fill 0 to 3 for
    // bottom, right, top and left.
    if (in.Has("fillOrigin") && in.Json()["fillOrigin"].is_string())
    {
        const std::string name = in.Json()["fillOrigin"].get<std::string>();
        const bool horizontal = method == FillMethod::Horizontal;
        if (name == "Left")
        {
            origin = horizontal ? 0 : 3;
        }
        else if (name == "Right")
        {
            origin = 1;
        }
        else if (name == "Bottom")
        {
            origin = 0;
        }
        else if (name == "Top")
        {
            origin = method == FillMethod::Vertical ? 1 : 2;
        }
        else
        {
            in.ReportError("fillOrigin", "expected Left, Right, Bottom or Top");
        }
    }
    else
    {
        // The number is not checked here. Filled clamps it to 0 to 3 for radial fills, and for
        // straight ones treats anything but 1 as the low end.
        in.Get("fillOrigin", origin);
    }
    in.Get("fillClockwise", clockwise);
    in.Get("fillCenter", center);
    in.Get("preserveAspect", keepAspect);
    in.Get("pixelsPerUnitMultiplier", pixelsPerUnit);
    // Sprite sizes and borders are divided by this value, so it has to stay above 0.
    if (pixelsPerUnit <= 0.0f)
    {
        in.ReportError("pixelsPerUnitMultiplier", "must be above 0");
        pixelsPerUnit = 1.0f;
    }
    if (in.GetEnum("shape", value, {"Rectangle", "RoundedRect"}))
    {
        shapeValue = static_cast<Shape>(value);
    }
    in.Get("cornerRadius", radius);
    in.Get("borderWidth", border);
    in.Get("borderColor", borderColour);
    bool nativeSize = false;
    // Comes after the sprite and the multiplier, as the size is worked out from both.
    if (in.Get("nativeSize", nativeSize) && nativeSize)
    {
        SetNativeSize();
    }
    SetVerticesDirty();
}

Texture* Image::mainTexture() const
{
    return spriteValue && spriteValue->texture ? spriteValue->texture : GlyphAtlas::Instance().texture();
}

void Image::SetSprite(const Sprite* value)
{
    spriteValue = value;
    SetVerticesDirty();
}

void Image::SetType(Type value)
{
    typeValue = value;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod value)
{
    method = value;
    SetVerticesDirty();
}

void Image::SetFillAmount(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so driving a full image further past 1 does not rebuild it.
    if (value != amount)
    {
        amount = value;
        SetVerticesDirty();
    }
}

void Image::SetFillOrigin(int value)
{
    origin = value;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool value)
{
    clockwise = value;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool value)
{
    center = value;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value)
{
    keepAspect = value;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value)
{
    pixelsPerUnit = value > 0.0f ? value : 1.0f;
    SetVerticesDirty();
}

void Image::SetShape(Shape value)
{
    shapeValue = value;
    SetVerticesDirty();
}

void Image::SetCornerRadius(float value)
{
    radius = std::max(0.0f, value);
    SetVerticesDirty();
}

void Image::SetBorderWidth(float value)
{
    border = std::max(0.0f, value);
    SetVerticesDirty();
}

void Image::SetBorderColor(const Color& value)
{
    borderColour = value;
    SetVerticesDirty();
}

void Image::SetNativeSize()
{
    if (spriteValue && rectTransform())
    {
        // A 200 x 100 sprite with a multiplier of 2 makes the rect 100 x 50. Without a sprite the
        // size is left alone.
        rectTransform()->SetSize(spriteValue->size / pixelsPerUnit);
        SetVerticesDirty();
    }
}

// Maps a point of the rect linearly onto the sprite's part of its texture: halfway across a sprite
// spanning 0.5 to 0.75 gives 0.625. A side of length 0 maps to the sprite's lower edge instead of
// dividing by 0.
glm::vec2 Image::UvAt(const glm::vec2& p, const Rect& rect) const
{
    if (!spriteValue)
    {
        return GlyphAtlas::Instance().whiteUv();
    }
    const glm::vec4& uv = spriteValue->uvRect;
    const float tx = rect.width != 0.0f ? (p.x - rect.x) / rect.width : 0.0f;
    const float ty = rect.height != 0.0f ? (p.y - rect.y) / rect.height : 0.0f;
    return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

void Image::OnPopulateMesh(UIMesh& mesh, const Rect& rect, float pixelScale)
{
    // Tested first, so a filled image draws neither its border nor sliced parts. Corners are
    // rounded here only without a sprite.
    if (typeValue == Type::Filled)
    {
        const bool rounded = shapeValue == Shape::RoundedRect && !spriteValue;
        std::vector<glm::vec2>& outline = Buffers().outline;
        RoundedOutline(rect, rounded ? radius : 0.0f, rounded ? SegmentsFor(radius, pixelScale) : 1, outline);
        Filled(mesh, rect, outline);
        return;
    }
    if (!spriteValue && shapeValue == Shape::RoundedRect)
    {
        Rounded(mesh, rect, pixelScale);
        return;
    }
    // A sprite without borders has nothing to keep unstretched and goes on to the single quad.
    if (typeValue == Type::Sliced && spriteValue && spriteValue->border != glm::vec4(0.0f))
    {
        Sliced(mesh, rect);
        return;
    }
    Simple(mesh, rect);
}

void Image::Simple(UIMesh& mesh, Rect rect) const
{
    if (keepAspect && spriteValue && spriteValue->size.x > 0.0f && spriteValue->size.y > 0.0f &&
        rect.height > 0.0f)
    {
        const float spriteRatio = spriteValue->size.x / spriteValue->size.y;
        const glm::vec2 pivot = rectTransform() ? rectTransform()->pivot() : glm::vec2(0.5f);
        // The rect is a copy, so shrinking it leaves the transform alone. The pivot shares out the
        // freed space: a square sprite in a 200 x 100 rect with a centred pivot becomes 100 wide
        // and moves 50 to the right.
        if (rect.width / rect.height > spriteRatio)
        {
            const float old = rect.width;
            rect.width = rect.height * spriteRatio;
            rect.x += (old - rect.width) * pivot.x;
        }
        else
        {
            const float old = rect.height;
            rect.height = rect.width / spriteRatio;
            rect.y += (old - rect.height) * pivot.y;
        }
    }
    glm::vec2 uvMin = GlyphAtlas::Instance().whiteUv();
    glm::vec2 uvMax = uvMin;
    if (spriteValue)
    {
        uvMin = {spriteValue->uvRect.x, spriteValue->uvRect.y};
        uvMax = {spriteValue->uvRect.z, spriteValue->uvRect.w};
    }
    mesh.AddQuad(rect.min(), rect.max(), uvMin, uvMax, colorValue);
}

void Image::Sliced(UIMesh& mesh, const Rect& rect) const
{
    // Borders in interface units, shrunk together when the rect is smaller than both of them.
    glm::vec4 b = spriteValue->border / pixelsPerUnit; // left, bottom, right, top
    for (int axis = 0; axis < 2; ++axis)
    {
        const float size = axis == 0 ? rect.width : rect.height;
        const float sum = b[axis] + b[axis + 2];
        // The borders sit at index axis and axis + 2. Two of 30 in a width of 40 are scaled by 2/3
        // to 20 each, which keeps the inner lines from crossing.
        if (sum > size && sum > 0.0f)
        {
            const float f = std::max(size, 0.0f) / sum;
            b[axis] *= f;
            b[axis + 2] *= f;
        }
    }
    const glm::vec4& uv = spriteValue->uvRect;
    const glm::vec2 px = spriteValue->size;
    const glm::vec4& pb = spriteValue->border;
    const float xs[4] = {rect.x, rect.x + b.x, rect.x + rect.width - b.z, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + b.y, rect.y + rect.height - b.w, rect.y + rect.height};
    // Uses the sprite's own border in pixels, not the shrunk one, so the texture is cut at the
    // same places however small the rect gets. A border of 16 in 64 pixels cuts at a quarter of
    // the sprite.
    const float us[4] = {uv.x, uv.x + (uv.z - uv.x) * (px.x > 0 ? pb.x / px.x : 0.0f),
                         uv.z - (uv.z - uv.x) * (px.x > 0 ? pb.z / px.x : 0.0f), uv.z};
    const float vs[4] = {uv.y, uv.y + (uv.w - uv.y) * (px.y > 0 ? pb.y / px.y : 0.0f),
                         uv.w - (uv.w - uv.y) * (px.y > 0 ? pb.w / px.y : 0.0f), uv.w};
    // Indices are relative to what the mesh already holds. The 16 vertices are shared by the nine
    // parts and stored row by row from the bottom.
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            mesh.AddVertex({xs[x], ys[y]}, {us[x], vs[y]}, colorValue);
        }
    }
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            if (!center && x == 1 && y == 1)
            {
                continue;
            }
            // Adding 4 moves to the same column one row up: the part at x = 1, y = 2 uses vertices
            // 9 and 10 below, 13 and 14 above.
            const uint32_t bl = first + static_cast<uint32_t>(y * 4 + x);
            const uint32_t tl = bl + 4;
            mesh.AddTriangle(bl, tl, tl + 1);
            mesh.AddTriangle(tl + 1, bl + 1, bl);
        }
    }
}

void Image::Filled(UIMesh& mesh, const Rect& rect, const std::vector<glm::vec2>& outline) const
{
    // An empty rect must stop here, as the radial path divides by half its size.
    if (amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f)
    {
        return;
    }
    // Emits triangles from the hub to neighbouring rim points, which covers the shape correctly
    // because the outlines are convex and the hub lies inside. A closed fan also joins the last
    // point to the first; an open one leaves the unfilled slice out.
    const auto emitFan = [&](const glm::vec2& hub, const std::vector<glm::vec2>& rim, bool closed)
    {
        if (rim.size() < 2)
        {
            return;
        }
        const uint32_t centre = mesh.AddVertex(hub, UvAt(hub, rect), colorValue);
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (const glm::vec2& p : rim)
        {
            mesh.AddVertex(p, UvAt(p, rect), colorValue);
        }
        const auto count = static_cast<uint32_t>(rim.size());
        for (uint32_t i = 0; i + 1 < count; ++i)
        {
            mesh.AddTriangle(centre, first + i, first + i + 1);
        }
        if (closed)
        {
            mesh.AddTriangle(centre, first + count - 1, first);
        }
    };

    if (method == FillMethod::Horizontal || method == FillMethod::Vertical)
    {
        const int axis = method == FillMethod::Horizontal ? 0 : 1;
        const float lo = axis == 0 ? rect.x : rect.y;
        const float size = axis == 0 ? rect.width : rect.height;
        std::vector<glm::vec2>& part = Buffers().part;
        if (amount < 1.0f)
        {
            // Origin 1 keeps the high end. For a rect from 0 to 100 filled to 0.25 it keeps x from
            // 75 up, and otherwise x up to 25.
            if (origin == 1)
            {
                Clip(outline, axis, lo + size * (1.0f - amount), 1.0f, part);
            }
            else
            {
                Clip(outline, axis, lo + size * amount, -1.0f, part);
            }
        }
        else
        {
            part.assign(outline.begin(), outline.end());
        }
        // Fewer than three points enclose no area.
        if (part.size() >= 3)
        {
            glm::vec2 hub(0.0f);
            for (const glm::vec2& p : part)
            {
                hub += p;
            }
            // The mean of a convex polygon's points lies within it, so it can serve as the hub.
            emitFan(hub / static_cast<float>(part.size()), part, true);
        }
        return;
    }

    // Radial: worked out in a square space so that the sweep reaches each corner at the same
    // fill whatever the rect's shape.
    const glm::vec2 centre = rect.center();
    const glm::vec2 half = rect.size() * 0.5f;
    RadialOutline(outline, centre, half);
    const std::vector<glm::vec2>& unit = radial.unit;
    // Start angles indexed by the fill origin: bottom, right, top, left.
    const float starts[4] = {-Pi * 0.5f, 0.0f, Pi * 0.5f, Pi};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 2.0f * Pi;
    const float sign = clockwise ? -1.0f : 1.0f;
    std::vector<RimPoint>& rim = Buffers().rim;
    rim.clear();
    // The fill begins where the start ray leaves the outline, which need not be one of its points.
    // A quarter fill of a plain rect from the top, clockwise, has the rim (0, 1), (1, 1), (1, 0)
    // and so two triangles.
    rim.push_back({0.0f, Exit(unit, {0.0f, 0.0f}, {std::cos(start), std::sin(start)})});
    for (size_t i = 0; i < unit.size(); ++i)
    {
        // The angle travelled from the start in the direction of filling: a corner at 45 degrees,
        // filled clockwise from 90, is 45 degrees along.
        const float along = WrapAngle((radial.angles[i] - start) * sign);
        // Points at the very start or end are dropped, since the two exit points already stand
        // there.
        if (along > 1e-5f && along < sweep - 1e-5f)
        {
            rim.push_back({along, unit[i]});
        }
    }
    const bool full = amount >= 1.0f;
    // A full turn ends where it began, so no end point is added and the fan is closed instead.
    if (!full)
    {
        const float end = start + sign * sweep;
        rim.push_back({sweep, Exit(unit, {0.0f, 0.0f}, {std::cos(end), std::sin(end)})});
    }
    // The outline has its own starting corner and direction, so the points must be put in filling
    // order before they are joined.
    std::sort(rim.begin(), rim.end(), [](const RimPoint& a, const RimPoint& b) { return a.along < b.along; });
    std::vector<glm::vec2>& points = Buffers().points;
    points.clear();
    for (const RimPoint& point : rim)
    {
        points.push_back(centre + point.p * half);
    }
    emitFan(centre, points, full);
}

// Keeps the outline scaled to a unit square together with its angles. They do not depend on the
// fill amount, so an image whose fill alone moves reuses them and skips the arctangents.
void Image::RadialOutline(const std::vector<glm::vec2>& outline, const glm::vec2& centre,
                          const glm::vec2& half) const
{
    // Compared bit for bit: a zero of the other sign would give another angle.
    const auto sameBits = [](const void* a, const void* b, size_t bytes)
    { return std::memcmp(a, b, bytes) == 0; };
    // The counts are compared first, so the byte comparison does not run past the shorter list.
    if (radial.made && radial.from.size() == outline.size() &&
        sameBits(radial.from.data(), outline.data(), outline.size() * sizeof(glm::vec2)) &&
        sameBits(&radial.centre, &centre, sizeof(centre)) && sameBits(&radial.half, &half, sizeof(half)))
    {
        return;
    }
    radial.from.assign(outline.begin(), outline.end());
    radial.centre = centre;
    radial.half = half;
    radial.unit.clear();
    radial.angles.clear();
    for (const glm::vec2& p : outline)
    {
        // Puts a rect's corners at plus or minus 1, on the diagonals, whatever its proportions.
        // The caller has made sure that neither half is 0.
        const glm::vec2 u = (p - centre) / half;
        radial.unit.push_back(u);
        radial.angles.push_back(std::atan2(u.y, u.x));
    }
    radial.made = true;
}

void Image::Rounded(UIMesh& mesh, const Rect& rect, float pixelScale) const
{
    if (rect.width <= 0.0f || rect.height <= 0.0f)
    {
        return;
    }
    const glm::vec2 uv = GlyphAtlas::Instance().whiteUv();
    const float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    // One count serves every outline below, so point i of one ring faces point i of the next.
    const int segments = SegmentsFor(r, pixelScale);
    const float bw = std::clamp(border, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    const Rect inner{rect.x + bw, rect.y + bw, rect.width - 2.0f * bw, rect.height - 2.0f * bw};
    // Taking the border off the radius keeps both arcs on the same centre: radius 10 with a border
    // of 4 leaves 6. A border wider than the radius gives sharp inner corners.
    const float innerRadius = std::max(0.0f, r - bw);
    std::vector<glm::vec2>& outer = Buffers().outer;
    RoundedOutline(rect, r, segments, outer);
    std::vector<glm::vec2>& innerOutline = Buffers().core;
    if (bw > 0.0f)
    {
        RoundedOutline(inner, innerRadius, segments, innerOutline);
    }
    // The fill stops at the border's inner edge, or at the outer outline when there is no border.
    const std::vector<glm::vec2>& core = bw > 0.0f ? innerOutline : outer;
    // Every outline has the same point count when radius > 0; keep rings consistent when it is 0.
    const auto ring = [&](const std::vector<glm::vec2>& a, const Color& ca, const std::vector<glm::vec2>& b,
                          const Color& cb)
    {
        const size_t n = std::min(a.size(), b.size());
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (size_t i = 0; i < n; ++i)
        {
            // Points of the two outlines alternate: a sits at an even offset and b right after it.
            mesh.AddVertex(a[i], uv, ca);
            mesh.AddVertex(b[i], uv, cb);
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            // Wraps round, so the last pair is joined to the first and the ring closes.
            const uint32_t j = (i + 1) % static_cast<uint32_t>(n);
            mesh.AddTriangle(first + 2 * i, first + 2 * i + 1, first + 2 * j + 1);
            mesh.AddTriangle(first + 2 * j + 1, first + 2 * j, first + 2 * i);
        }
    };

    // Fill.
    if (inner.width > 0.0f && inner.height > 0.0f)
    {
        const uint32_t hub = mesh.AddVertex(rect.center(), uv, colorValue);
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (const glm::vec2& p : core)
        {
            mesh.AddVertex(p, uv, colorValue);
        }
        const auto n = static_cast<uint32_t>(core.size());
        for (uint32_t i = 0; i < n; ++i)
        {
            mesh.AddTriangle(hub, first + i, first + (i + 1) % n);
        }
    }
    // Border ring.
    if (bw > 0.0f)
    {
        // Both sides have the same colour, so the border is flat.
        ring(core, borderColour, outer, borderColour);
    }
    // A one-pixel fringe fading out, so that round edges look smooth.
    if (pixelScale > 0.0f && r > 0.0f)
    {
        // One pixel in interface units: at 2 pixels per unit this is 0.5.
        const float f = 1.0f / pixelScale;
        const Rect grown{rect.x - f, rect.y - f, rect.width + 2.0f * f, rect.height + 2.0f * f};
        // The fringe continues whatever lies at the outer edge, the border if there is one.
        const Color edge = bw > 0.0f ? borderColour : colorValue;
        std::vector<glm::vec2>& fringe = Buffers().grown;
        RoundedOutline(grown, r + f, segments, fringe);
        // Only alpha falls to 0 while the colour stays, so the edge does not drift towards another
        // colour as it fades.
        ring(outer, edge, fringe, edge.WithAlpha(0.0f));
    }
}
