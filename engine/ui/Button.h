// Button: calls its click listeners when tapped, and tints its target graphic by state.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ClickEvent.h"
#include "engine/ui/PointerHandlers.h"

#include <string>

class Graphic;

struct ColorBlock
{
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f; // seconds of unscaled time
};

class Button : public Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler
{
public:
    enum class Transition
    {
        None,
        ColorTint,
    };
    enum class State
    {
        Normal,
        Highlighted,
        Pressed,
        Disabled,
    };

    void Read(const FieldReader& in) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    ClickEvent onClick;

    bool interactable() const { return interactableValue; }
    void SetInteractable(bool value);
    // Interactable itself and not turned off by a canvas group above it.
    bool IsInteractable() const;

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by state: the graphic on the button's own object unless set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    State currentState() const;
    // Tapping the button in code: the same as a click (nothing when not interactable).
    void Press();

    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    Color TargetTint(State state) const;
    Graphic* ResolveTarget() const;
    void ApplyTint(bool instant);

    bool interactableValue = true;
    bool hovered = false;
    bool held = false;
    mutable WeakRef<Graphic> target;
    bool targetSet = false; // chosen by the template or in code, never guessed again
    std::string targetPath; // from the template, resolved on Awake
    Color fadeFrom{1.0f, 1.0f, 1.0f, 1.0f};
    Color fadeTo{1.0f, 1.0f, 1.0f, 1.0f};
    float fadeElapsed = 0.0f;
    bool fading = false;
};
