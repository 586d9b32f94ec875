/*
 * Turns numbers, seconds and colour codes into what the interface shows, and adds small maths,
 * screen conversion, a pop-in animation and delayed calls. The amount formatters scale a number by
 * thousands, leave the digits to FormatFixed and append the text GetUnit gets through the
 * installed lookup; until SetUnitText has run, that text is empty. WorldPosToUI goes through
 * ScreenToUI, which relies on curWindowScaleY. The pop-in is a chain: ActiveAnim starts the first
 * leg and each finished leg starts the next.
 */
#include "core/ToolMgr.h"

#include "engine/ui/EventSystem.h"

#include "core/CoDelegator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/tween/Tween.h"

#include "engine/core/HexDigit.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

namespace
{
// A double holds 15 decimal digits reliably, so binary noise is gone before the visible rounding:
// 1.005 is stored slightly low, becomes 1.00500000000000 and shows as 1.01 with two decimals.
constexpr int SignificantDigits = 15;

// A plain pointer, set before main by the table that installs it, so it needs no construction order.
ToolMgr::UnitText unitText = nullptr;

// Text of a number that has no digits to show; the abbreviation loop would never end on these.
std::string NonFinite(double num)
{
    if (std::isnan(num))
    {
        return "NaN";
    }
    return num > 0 ? "∞" : "-∞";
}

// Drops trailing zeros of the decimals and then the point itself; the first character stays.
void TrimDecimals(std::string& text)
{
    // Needs a text with a decimal point, since the zeros of a plain 100 would go too. 1.50 becomes
    // 1.5; 2.00 loses both zeros, then the point, and stops at 2.
    while (text.size() > 1)
    {
        const char last = text.back();
        if (last == '0')
        {
            text.pop_back();
            continue;
        }
        if (last < '0' || last > '9')
        {
            text.pop_back();
        }
        break;
    }
}
} // namespace

std::string ToolMgr::FormatFixed(double num, int decimals)
{
    if (!std::isfinite(num))
    {
        return NonFinite(num);
    }
    decimals = std::max(decimals, 0);
    const bool negative = std::signbit(num);
    // 15 significant digits, exactly rounded: "d.dddddddddddddde+XX".
    std::array<char, 32> sci{};
    const auto written = std::to_chars(sci.data(), sci.data() + sci.size(), std::fabs(num),
                                       std::chars_format::scientific, SignificantDigits - 1);
    const char* e = std::find(sci.data(), written.ptr, 'e');
    // One spare slot in front for a carry out of the first digit.
    std::array<char, SignificantDigits + 1> digitStore{};
    char* digits = digitStore.data() + 1;
    int count = 0;
    for (const char* c = sci.data(); c < e; ++c)
    {
        if (*c != '.')
        {
            digits[count++] = *c;
        }
    }
    int exponent = 0;
    // from_chars reads a minus but rejects a plus, so only the plus is stepped over.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    // The value is 0.digits * 10^intDigits.
    int intDigits = exponent + 1;

    // Number of digits that stay, counted from the first. 999.999 with one decimal has intDigits
    // 3, so keep is 4 and the fifth digit decides the rounding.
    const int keep = intDigits + decimals;
    if (keep < 0)
    {
        // The first digit lies more than one place past the last one shown, as in 0.04 without
        // decimals, so the result is zero.
        digits[0] = '0';
        count = 1;
        intDigits = 1;
    }
    else if (keep < count)
    {
        const bool roundUp = digits[keep] >= '5';
        count = keep;
        int i = keep - 1;
        // Carries leftwards through nines and stops at the first digit that can take the one; i
        // drops below 0 when all were nines or no digit was kept.
        for (; roundUp && i >= 0; --i)
        {
            if (digits[i] != '9')
            {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
        if (roundUp && i < 0)
        {
            // The carry becomes a new leading digit in the spare slot: 9999 turns into 10000 with
            // intDigits 4, giving 1000.0. With keep at 0 the same step turns 0.5 into 1.
            --digits;
            digits[0] = '1';
            ++count;
            ++intDigits;
        }
    }

    // Positions outside the kept digits read as 0, which fills the gap after the point in 0.05 and
    // the tail of numbers longer than 15 digits.
    auto digitAt = [&](int position) { return position >= 0 && position < count ? digits[position] : '0'; };
    std::string text;
    text.reserve(static_cast<std::size_t>(std::max(intDigits, 1) + decimals + 2));
    if (negative)
    {
        text.push_back('-');
    }
    if (intDigits <= 0)
    {
        text.push_back('0');
    }
    for (int i = 0; i < intDigits; ++i)
    {
        text.push_back(digitAt(i));
    }
    if (decimals > 0)
    {
        text.push_back('.');
        for (int i = 0; i < decimals; ++i)
        {
            text.push_back(digitAt(intDigits + i));
        }
    }
    // A value that rounds to zero shows without a sign.
    if (negative && text.find_first_not_of("-0.") == std::string::npos)
    {
        text.erase(text.begin());
    }
    return text;
}

std::string ToolMgr::ACNum(double num, bool getFloat, int unitCount) const
{
    if (!std::isfinite(num))
    {
        return NonFinite(num);
    }
    // The clamp keeps the limit finite and at least 1, so the division loop below ends. Negative
    // numbers are below it and are not abbreviated.
    const double limit = std::pow(10.0, std::clamp(unitCount, 0, 308));
    if (num < limit)
    {
        return FormatFixed(num, getFloat ? 1 : 0);
    }
    int u = 0;
    do
    {
        num /= 1000.0;
        ++u;
    } while (num >= limit);

    int decimals = 2;
    // From 100 up one decimal is enough, and it is dropped when the tenths digit is 0: 123.456
    // shows 123.5 and 123.04 shows 123.
    if (num >= 100.0)
    {
        const int d = static_cast<int>((num - std::trunc(num)) * 10.0);
        decimals = d > 0 ? 1 : 0;
    }
    std::string text = FormatFixed(num, decimals);
    if (decimals > 0)
    {
        TrimDecimals(text);
    }
    text += GetUnit(u);
    return text;
}

std::string ToolMgr::ACNumDown(double num, int unitCount) const
{
    if (!std::isfinite(num) || num < 0.0)
    {
        return ACNum(num, false, unitCount);
    }
    const double limit = std::pow(10.0, std::clamp(unitCount, 0, 308));
    if (num < limit)
    {
        return FormatFixed(std::floor(num), 0);
    }
    int u = 0;
    do
    {
        num /= 1000.0;
        ++u;
    } while (num >= limit);
    // The scale matches the decimals shown, one from 100 up and two below: 123456 with unitCount 5
    // becomes 123.456, then 1234, then 123.4, where ACNum gives 123.5.
    const double scale = num >= 100.0 ? 10.0 : 100.0;
    // A hair above the quotient keeps an exact 4.99 (stored as 4.98999...) at 4.99.
    num = std::floor(num * scale * (1.0 + 1e-12)) / scale;
    std::string text = FormatFixed(num, scale == 10.0 ? 1 : 2);
    TrimDecimals(text);
    return text + GetUnit(u);
}

std::string ToolMgr::ACNumToRound(double num, int unitCount) const
{
    if (!std::isfinite(num))
    {
        return NonFinite(num);
    }
    const double limit = std::pow(10.0, std::clamp(unitCount, 0, 308));
    int u = 0;
    while (num >= limit)
    {
        num /= 1000.0;
        ++u;
    }
    return FormatFixed(num, 0) + GetUnit(u);
}

std::string ToolMgr::GetUnit(int Units) const
{
    return unitText ? unitText(Units) : std::string();
}

void ToolMgr::SetUnitText(UnitText lookup)
{
    unitText = lookup;
}

std::string ToolMgr::GetTimeDesc(float _second, bool containZero) const
{
    if (_second == 0.0f && !containZero)
    {
        return "--:--";
    }
    // A timer that overshoots below zero in its last frame shows 00:00, not negative fields.
    const float clamped =
        std::isnan(_second) ? 0.0f : std::clamp(_second, 0.0f, static_cast<float>(INT_MAX / 2));
    // The cast drops fractions, so 59.9 shows 00:59; the upper bound keeps the value within int,
    // where the cast is defined. 3725 gives 1, 2 and 5, shown as 01:02:05.
    const int t = static_cast<int>(clamped);
    const int hours = t / 3600;
    const int minutes = (t - hours * 3600) / 60;
    const int seconds = t % 60;
    // Fields below 10 get a leading "0"; hours below 10 exactly when t < 36000.
    if (t < 3600)
    {
        return fmt::format("{:02}:{:02}", minutes, seconds);
    }
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

Color ToolMgr::HexToColor(const std::string& hex) const
{
    const std::size_t length = hex.size();
    const bool shapeOk =
        length >= 1 && hex[0] == '#' && (length == 4 || length == 5 || length == 7 || length == 9);
    if (shapeOk)
    {
        std::array<int, 4> channels{0, 0, 0, 255};
        const bool shortForm = length <= 5;
        const std::size_t count = shortForm ? length - 1 : (length - 1) / 2;
        bool ok = true;
        for (std::size_t i = 0; i < count && ok; ++i)
        {
            if (shortForm)
            {
                const std::optional<int> d = HexDigit(hex[1 + i]);
                ok = d.has_value();
                // Times 17 repeats the digit: F is 15 and 15 * 17 is 255, so #F80 equals #FF8800.
                channels[i] = ok ? *d * 17 : 0;
            }
            else
            {
                const std::optional<int> high = HexDigit(hex[1 + 2 * i]);
                const std::optional<int> low = HexDigit(hex[2 + 2 * i]);
                ok = high.has_value() && low.has_value();
                channels[i] = ok ? *high * 16 + *low : 0;
            }
        }
        if (ok)
        {
            return Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
        }
    }
    Log::Error("Hex " + hex + " To Color Failed!");
    return Color::Clear();
}

int ToolMgr::RangeWithMax(int min, int max) const
{
    // The bounds may come in either order. The draw excludes its upper end, hence the + 1 below: 5
    // and 2 draw from Range(2, 6).
    const int lo = std::min(min, max);
    const int hi = std::max(min, max);
    if (hi < INT_MAX)
    {
        return Random::Range(lo, hi + 1);
    }
    // hi + 1 would overflow: draw from one below and shift up.
    if (lo > INT_MIN)
    {
        return Random::Range(lo - 1, hi) + 1;
    }
    return Random::Range(lo, hi);
}

int ToolMgr::Lerp(int a, int b, float t) const
{
    // Written as a negation so that a NaN t also returns a.
    if (!(t > 0.0f))
    {
        return a;
    }
    if (t >= 1.0f)
    {
        return b;
    }
    // The 64-bit difference cannot overflow even between the int extremes. The cast then cuts
    // towards zero: from 10 to 0 at 0.25 the step -2.5 becomes -2, giving 8.
    const double step = static_cast<double>(static_cast<int64_t>(b) - a) * static_cast<double>(t);
    return static_cast<int>(a + static_cast<int64_t>(step));
}

glm::vec3 ToolMgr::GetRotPos(glm::vec3 pos1, glm::vec3 centerPos, float angle, bool yAxis) const
{
    const float radians = angle * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float dx = pos1.x - centerPos.x;
    if (yAxis)
    {
        const float dz = pos1.z - centerPos.z;
        // A positive angle turns +x towards +z. The height is taken from centerPos, not from pos1.
        return {centerPos.x + dx * c - dz * s, centerPos.y, centerPos.z + dx * s + dz * c};
    }
    const float dy = pos1.y - centerPos.y;
    return {centerPos.x + dx * c - dy * s, centerPos.y + dx * s + dy * c, centerPos.z};
}

float ToolMgr::curWindowScaleY()
{
    return 750.0f / static_cast<float>(Screen::width()) * static_cast<float>(Screen::height());
}

glm::vec2 ToolMgr::ScreenToUI(glm::vec2 p) const
{
    const float height = curWindowScaleY();
    // Both axes end up with the factor 750 / width, so shapes keep their proportions; x runs from
    // -375 at the left edge to 375 at the right.
    return {750.0f / static_cast<float>(Screen::width()) * p.x - 375.0f,
            height / static_cast<float>(Screen::height()) * p.y - height / 2.0f};
}

glm::vec3 ToolMgr::WorldPosToUI(glm::vec3 pos, const Camera* camera) const
{
    if (!camera)
    {
        return {0.0f, 0.0f, 0.0f};
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(pos);
    const glm::vec2 ui = ScreenToUI({screen.x, screen.y});
    return {ui.x, ui.y, 0.0f};
}

namespace
{
// One leg of the pop-in, then the legs after it.
void PopLeg(Transform* target, glm::vec3 scale, std::vector<float> muls, float scaleTime)
{
    if (muls.empty())
    {
        return;
    }
    // scale stays the original on each leg, so the multipliers do not compound; the shortened list
    // carries the remaining legs into the callback.
    const float mul = muls.front();
    muls.erase(muls.begin());
    // The floor of 1 lets the multiplier shorten a leg but never lengthen it, and rules out a
    // division by zero.
    const float boost = std::max(ToolMgr::Instance().GameSpeed(), 1.0f);
    // The target may be destroyed while the leg runs; the chain then ends without touching it.
    WeakRef<Transform> ref(target);
    Tween::Scale(target, scale * mul, scaleTime / boost)
        .OnComplete(
            [ref, scale, muls, scaleTime]
            {
                if (Transform* alive = ref.Get())
                {
                    PopLeg(alive, scale, muls, scaleTime);
                }
            });
}
} // namespace

void ToolMgr::ActiveAnim(Transform* target, float scaleTime)
{
    if (!target)
    {
        return;
    }
    Tween::Kill(target);
    // Read before the scale is zeroed, because each leg multiplies this value.
    const glm::vec3 scale = target->localScale();
    target->SetLocalScale(glm::vec3(0.0f));
    PopLeg(target, scale, {maxMul, backMul, 1.0f}, scaleTime);
}

void ToolMgr::DelayCallBack(std::function<void()> callBack, float delayTime)
{
    CoDelegator::StartRoutine(CoDelayCallBack(std::move(callBack), delayTime));
}

// callBack is taken by value so that the coroutine's own frame holds it across the wait; a
// referenced function could be gone by then.
Routine ToolMgr::CoDelayCallBack(std::function<void()> callBack, float delayTime)
{
    co_await WaitForSeconds{delayTime};
    if (callBack)
    {
        callBack();
    }
}

bool ToolMgr::IsPointerOverUI() const
{
    const EventSystem* events = EventSystem::current();
    return events && events->IsPointerOverGameObject(1u << 5);
}

bool ToolMgr::IsPointerOverObject() const
{
    const EventSystem* events = EventSystem::current();
    return events && events->IsPointerOverGameObject();
}
