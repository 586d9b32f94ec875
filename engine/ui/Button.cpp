/*
 * Turns pointer events and interactability into a tint on one graphic, and into calls to the click
 * listeners. The pointer handlers only record hovered and held. The state is worked out from those
 * flags whenever it is needed, and ApplyTint either sets the matching colour at once or starts a
 * fade that Update carries on frame by frame. Update also calls ApplyTint itself, so that function
 * must be harmless to repeat.
 */
#include "engine/ui/Button.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRole.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

REGISTER_COMPONENT(Button)

namespace
{
Color Lerp(const Color& a, const Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

void Button::Read(const FieldReader& in)
{
    in.Get("interactable", interactableValue);
    int value = 0;
    // The names must stay in the order of the Transition enumerators, because the result is cast
    // straight to one.
    if (in.GetEnum("transition", value, {"None", "ColorTint"}))
    {
        transition = static_cast<Transition>(value);
    }
    in.Get("normalColor", colors.normalColor);
    in.Get("highlightedColor", colors.highlightedColor);
    in.Get("pressedColor", colors.pressedColor);
    in.Get("disabledColor", colors.disabledColor);
    in.Get("colorMultiplier", colors.colorMultiplier);
    in.Get("fadeDuration", colors.fadeDuration);
    in.Get("targetGraphic", targetPath);
}

void Button::Awake()
{
    if (!targetPath.empty())
    {
        Transform* found = transform()->Find(targetPath);
        Graphic* graphic = found ? found->gameObject()->GetComponent<Graphic>() : nullptr;
        if (!graphic)
        {
            Log::Warning("Button " + transform()->Path() + ": no graphic at \"" + targetPath + "\"");
        }
        target = WeakRef<Graphic>(graphic);
        // A path that leads to no graphic leaves this false, so ResolveTarget still falls back to
        // the button's own object.
        targetSet = graphic != nullptr;
    }
}

Graphic* Button::targetGraphic() const
{
    return ResolveTarget();
}

Graphic* Button::ResolveTarget() const
{
    // Once a graphic has been chosen, an empty reference stays empty instead of switching to the
    // button's own graphic. Without a choice, the lookup is repeated until it finds one.
    if (!target && !targetSet)
    {
        // The graphic on the button's own object, which may have been added after the button.
        target = WeakRef<Graphic>(GetComponent<Graphic>());
    }
    return target.Get();
}

void Button::OnEnable()
{
    ApplyTint(true);
}

void Button::OnDisable()
{
    // Both flags are dropped so that a button enabled again doesn't come back highlighted or
    // pressed from old events.
    hovered = false;
    held = false;
    // A disabled button shows its graphic untinted.
    if (Graphic* graphic = ResolveTarget(); graphic && transition == Transition::ColorTint)
    {
        graphic->SetTintColor(Color::White());
    }
    fading = false;
}

void Button::SetTargetGraphic(Graphic* graphic)
{
    if (Graphic* old = target.Get(); old && old != graphic)
    {
        old->SetTintColor(Color::White());
    }
    target = WeakRef<Graphic>(graphic);
    // Passing null clears the choice, so the ApplyTint below goes back to the graphic on the
    // button's own object.
    targetSet = graphic != nullptr;
    ApplyTint(true);
}

void Button::SetInteractable(bool value)
{
    if (interactableValue != value)
    {
        interactableValue = value;
        if (!value)
        {
            // If the button is turned on again with the pointer still down, it shows Highlighted,
            // not Pressed.
            held = false;
        }
        ApplyTint(false);
    }
}

bool Button::IsInteractable() const
{
    if (!interactableValue)
    {
        return false;
    }
    // Goes from the button's own object upwards. A group that ignores its parents ends the walk
    // only after the rest of its object's components are checked, so a non-interactable group
    // further up no longer counts.
    for (const GameObject* node = gameObject(); node; node = node->ParentObject())
    {
        bool stop = false;
        for (const auto& component : node->Components())
        {
            // Every frame for every button: the per-type role answers without a cast.
            if ((ComponentRole::Of(component.get()) & ComponentRole::CanvasGroup) && component->enabled())
            {
                const auto* group = static_cast<const CanvasGroup*>(component.get());
                if (!group->interactable)
                {
                    return false;
                }
                stop = stop || group->ignoreParentGroups;
            }
        }
        if (stop)
        {
            break;
        }
    }
    return true;
}

Button::State Button::currentState() const
{
    if (!IsInteractable())
    {
        return State::Disabled;
    }
    // Dragging off a held button shows Normal, and dragging back on shows Pressed again, since
    // leaving keeps held.
    if (held && hovered)
    {
        return State::Pressed;
    }
    if (hovered)
    {
        return State::Highlighted;
    }
    return State::Normal;
}

Color Button::TargetTint(State state) const
{
    Color c = colors.normalColor;
    switch (state)
    {
    case State::Normal:
        c = colors.normalColor;
        break;
    case State::Highlighted:
        c = colors.highlightedColor;
        break;
    case State::Pressed:
        c = colors.pressedColor;
        break;
    case State::Disabled:
        c = colors.disabledColor;
        break;
    }
    // The multiplier scales alpha too, and each channel is capped at 1: 0.5 with a multiplier of 3
    // gives 1, not 1.5.
    const float m = colors.colorMultiplier;
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f),
            std::min(c.a * m, 1.0f)};
}

void Button::ApplyTint(bool instant)
{
    Graphic* graphic = ResolveTarget();
    if (!graphic || transition != Transition::ColorTint)
    {
        return;
    }
    const Color wanted = TargetTint(currentState());
    if (instant || colors.fadeDuration <= 0.0f || !isActiveAndEnabled())
    {
        graphic->SetTintColor(wanted);
        fading = false;
        fadeTo = wanted;
        return;
    }
    // Without this return, the call from Update would restart the fade every frame and it would
    // never finish. When no fade runs, the graphic's actual tint is compared, so a tint changed
    // elsewhere is faded back.
    if (wanted == fadeTo && (fading || graphic->tintColor() == wanted))
    {
        return;
    }
    // Starting from the tint now shown keeps a fade interrupted halfway from jumping; the new one
    // takes the full duration again.
    fadeFrom = graphic->tintColor();
    fadeTo = wanted;
    fadeElapsed = 0.0f;
    fading = true;
}

void Button::Update()
{
    // The state can change without an event (a canvas group above turning off interactivity).
    ApplyTint(false);
    if (!fading)
    {
        return;
    }
    Graphic* graphic = ResolveTarget();
    // ApplyTint returns early without a graphic and leaves fading set, so it is cleared here.
    if (!graphic)
    {
        fading = false;
        return;
    }
    fadeElapsed += Time::unscaledDeltaTime();
    // With a duration of 0.1 and frames of 0.03, t runs 0.3, 0.6, 0.9, then 1.2 clamped to 1,
    // which ends the fade without overshooting.
    const float t = std::clamp(fadeElapsed / colors.fadeDuration, 0.0f, 1.0f);
    graphic->SetTintColor(Lerp(fadeFrom, fadeTo, t));
    if (t >= 1.0f)
    {
        fading = false;
    }
}

void Button::Press()
{
    if (isActiveAndEnabled() && IsInteractable())
    {
        onClick.Invoke();
    }
}

void Button::OnPointerEnter(const PointerEventData& /*eventData*/)
{
    hovered = true;
    ApplyTint(false);
}

void Button::OnPointerExit(const PointerEventData& /*eventData*/)
{
    hovered = false;
    ApplyTint(false);
}

void Button::OnPointerDown(const PointerEventData& /*eventData*/)
{
    // A press that begins while the button is not interactable is not remembered if it becomes
    // interactable before release.
    if (IsInteractable())
    {
        held = true;
    }
    ApplyTint(false);
}

void Button::OnPointerUp(const PointerEventData& /*eventData*/)
{
    held = false;
    ApplyTint(false);
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/)
{
    Press();
}
