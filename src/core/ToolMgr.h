// ToolMgr: shared helpers: number abbreviation, time texts, colours from text, small maths.
#pragma once

#include "core/Singleton.h"
#include "engine/core/Color.h"

#include "engine/routine/Routine.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>

#include <string>
#include <string_view>
#include <utility>

class Camera;
class Transform;

class ToolMgr : public Singleton<ToolMgr>
{
public:
    // Design size of the interface, width by height.
    static constexpr std::pair<float, float> windowScale{750.0f, 1334.0f};
    // Overshoot and undershoot of the pop-in animation.
    float maxMul = 1.2f;
    float backMul = 0.8f;

    // Every amount on screen: below 10^unitCount the number itself ("#0", or "#0.0" with
    // getFloat); above, divided by 1000 per unit with up to two decimals and the unit text.
    std::string ACNum(double num, bool getFloat, int unitCount) const;
    // ACNum's form of an amount the player has (a balance, an earned counter), rounded down at its
    // last shown digit, so that an amount short of a price never reads as that price (4999 -> 4.99K).
    std::string ACNumDown(double num, int unitCount) const;
    // Like ACNum but a whole number with its unit (floating damage and reward texts).
    std::string ACNumToRound(double num, int unitCount) const;
    // The unit text of a unit index (1 = thousands), empty outside the units table.
    std::string GetUnit(int Units) const;
    // Where GetUnit finds a unit's text: the units table installs its lookup (data/RefUnits);
    // without one numbers show without units.
    using UnitText = std::string (*)(int Units);
    static void SetUnitText(UnitText lookup);
    // "mm:ss", or "hh:mm:ss" from an hour on; "--:--" for 0 unless containZero.
    std::string GetTimeDesc(float _second, bool containZero) const;
    // "#RRGGBB" (also "#RGB", "#RGBA", "#RRGGBBAA"); transparent black, logged, otherwise.
    Color HexToColor(const std::string& hex) const;
    // Uniform random integer, both bounds included.
    int RangeWithMax(int min, int max) const;
    // a + the integer part of (b - a) * t, with t clamped to [0, 1].
    int Lerp(int a, int b, float t) const;
    // pos1 turned around centerPos by angle degrees, in the horizontal plane (yAxis) or in x-y.
    glm::vec3 GetRotPos(glm::vec3 pos1, glm::vec3 centerPos, float angle, bool yAxis) const;

    // num with exactly `decimals` digits after the point, in the invariant culture: the value is
    // first taken to 15 significant digits, then rounded half away from zero at the last digit
    // shown, so 999.999 with one decimal is "1000.0" and 2.5 with none is "3".
    static std::string FormatFixed(double num, int decimals);

    // Interface height at this screen's shape (the interface is always 750 wide).
    static float curWindowScaleY();
    // Screen pixels (origin bottom left) to interface units (origin at the centre).
    glm::vec2 ScreenToUI(glm::vec2 p) const;
    // A world point as seen by `camera`, in interface units (z = 0).
    glm::vec3 WorldPosToUI(glm::vec3 pos, const Camera* camera) const;

    // Pop-in of an object being shown: from scale 0 up to maxMul times the scale it had, down to
    // backMul times it, then back, each leg lasting scaleTime / the speed multiplier read as the leg
    // starts. Any tween still running on the target is stopped first.
    void ActiveAnim(Transform* target, float scaleTime);
    // The game's speed multiplier the pop-in divides by; the composition root sets the timed
    // rewards' (ADTimeMgr::GetBoost). Unset, the game runs at its normal speed.
    void SetGameSpeed(std::function<float()> speed) { gameSpeed = std::move(speed); }
    float GameSpeed() const { return gameSpeed ? gameSpeed() : 1.0f; }

    // Whether the pointer (the first touch, else the mouse) is over an interface graphic on the
    // interface layer (5), and over any interface graphic at all. False without an event system.
    bool IsPointerOverUI() const;
    bool IsPointerOverObject() const;

    // Runs callBack after delayTime seconds of game time (stops while the time scale is 0).
    void DelayCallBack(std::function<void()> callBack, float delayTime);
    Routine CoDelayCallBack(std::function<void()> callBack, float delayTime);

private:
    friend class Singleton<ToolMgr>;
    ToolMgr() = default;

    std::function<float()> gameSpeed;
};
