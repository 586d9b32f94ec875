// Image: a sprite (or a plain or rounded rectangle without art) drawn simple, nine-sliced or partly filled.
#pragma once

#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

class Sprite;

class Image : public Graphic
{
public:
    enum class Type
    {
        Simple,
        Sliced,
        Filled,
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial360,
    };
    // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum class Shape
    {
        Rectangle,
        RoundedRect,
    };

    void Read(const FieldReader& in) override;
    Texture* mainTexture() const override;

    const Sprite* sprite() const { return spriteValue; }
    void SetSprite(const Sprite* value);
    Type type() const { return typeValue; }
    void SetType(Type value);
    FillMethod fillMethod() const { return method; }
    void SetFillMethod(FillMethod value);
    float fillAmount() const { return amount; }
    void SetFillAmount(float value); // clamped to 0..1
    int fillOrigin() const { return origin; }
    void SetFillOrigin(int value);
    bool fillClockwise() const { return clockwise; }
    void SetFillClockwise(bool value);
    bool fillCenter() const { return center; }
    void SetFillCenter(bool value);
    bool preserveAspect() const { return keepAspect; }
    void SetPreserveAspect(bool value);
    // Sprite pixels per interface unit for sliced borders and the native size.
    float pixelsPerUnitMultiplier() const { return pixelsPerUnit; }
    void SetPixelsPerUnitMultiplier(float value);

    Shape shape() const { return shapeValue; }
    void SetShape(Shape value);
    float cornerRadius() const { return radius; }
    void SetCornerRadius(float value);
    float borderWidth() const { return border; }
    void SetBorderWidth(float value);
    const Color& borderColor() const { return borderColour; }
    void SetBorderColor(const Color& value);

    // Sizes the rect to the sprite's own size.
    void SetNativeSize();

protected:
    void OnPopulateMesh(UIMesh& mesh, const Rect& rect, float pixelScale) override;
    bool UsesPixelScale() const override { return shapeValue == Shape::RoundedRect && !spriteValue; }

private:
    void Simple(UIMesh& mesh, Rect rect) const;
    void Sliced(UIMesh& mesh, const Rect& rect) const;
    void Filled(UIMesh& mesh, const Rect& rect, const std::vector<glm::vec2>& outline) const;
    void Rounded(UIMesh& mesh, const Rect& rect, float pixelScale) const;
    glm::vec2 UvAt(const glm::vec2& p, const Rect& rect) const;
    // The radial fill's outline in its square space and the angle of each point there, worked out
    // again only when the outline or the rect changes: a sweeping fill changes only its amount.
    void RadialOutline(const std::vector<glm::vec2>& outline, const glm::vec2& centre,
                       const glm::vec2& half) const;

    struct RadialSpace
    {
        std::vector<glm::vec2> from; // the outline the rest was worked out from
        glm::vec2 centre{0.0f};
        glm::vec2 half{0.0f};
        std::vector<glm::vec2> unit;
        std::vector<float> angles;
        bool made = false;
    };

    const Sprite* spriteValue = nullptr;
    Type typeValue = Type::Simple;
    FillMethod method = FillMethod::Radial360;
    float amount = 1.0f;
    int origin = 0;
    bool clockwise = true;
    bool center = true;
    bool keepAspect = false;
    float pixelsPerUnit = 1.0f;
    Shape shapeValue = Shape::Rectangle;
    float radius = 0.0f;
    float border = 0.0f;
    Color borderColour{0.0f, 0.0f, 0.0f, 1.0f};
    mutable RadialSpace radial;
};
