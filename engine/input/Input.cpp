/*
 * Collects input events in a queue and turns them into a state that stays fixed for a frame. The
 * Inject functions offer each event to InputTap and queue it if it passes; BeginFrame, run in the
 * frame loop's Input phase, clears last frame's marks and replays the queue in order. Queries read
 * only that state, so all callers within a frame see the same answer. When a press and its release
 * arrive together, the rest of the queue is held back for the next frame.
 */
#include "engine/input/Input.h"

#include "engine/core/FrameLoop.h"
#include "engine/input/InputTap.h"

#include <algorithm>
#include <array>

namespace
{
enum class EventKind
{
    MouseMove,
    MouseButton,
    Scroll,
    Key,
    TouchDown,
    TouchMove,
    TouchUp,
};

// `index` holds the button, the key code or the finger id, depending on `kind`; `amount` is used
// by scrolling alone.
struct Event
{
    EventKind kind;
    int index = 0;
    bool down = false;
    glm::vec2 position{0.0f};
    float amount = 0.0f;
};

constexpr size_t KeyCodes = static_cast<size_t>(KeyCode::Count);

bool ValidKey(int key)
{
    return key >= 0 && key < static_cast<int>(KeyCodes);
}

// The held arrays, mouse position and touches carry over from frame to frame, while the pressed
// and released marks and the scroll last for one.
struct InputState
{
    std::vector<Event> queue;
    std::array<bool, 3> held{};
    std::array<bool, 3> pressed{};
    std::array<bool, 3> released{};
    glm::vec2 mouse{0.0f};
    float scroll = 0.0f;
    std::array<bool, KeyCodes> keyHeld{};
    std::array<bool, KeyCodes> keyPressed{};
    std::array<bool, KeyCodes> keyReleased{};
    std::vector<Touch> touches;
    bool hooked = false;
};

// Hooks BeginFrame into the frame loop on first use, so any query or accepted event is enough to
// start input.
InputState& State()
{
    static InputState state;
    if (!state.hooked)
    {
        // Set before AddStep, so a call back into State during registration could not add the step
        // twice.
        state.hooked = true;
        FrameLoop::AddStep(FramePhase::Input, &state, [] { Input::BeginFrame(); });
    }
    return state;
}

bool ValidButton(int button)
{
    return button >= 0 && button < 3;
}

// The pointer goes into the vector, so it holds only until a touch is added or removed.
Touch* FindTouch(std::vector<Touch>& touches, int fingerId)
{
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}
} // namespace

bool Input::GetMouseButtonDown(int button)
{
    // The range check comes first and short-circuits, so a bad button never indexes the array.
    return ValidButton(button) && State().pressed[button];
}
bool Input::GetMouseButton(int button)
{
    return ValidButton(button) && State().held[button];
}
bool Input::GetMouseButtonUp(int button)
{
    return ValidButton(button) && State().released[button];
}
glm::vec2 Input::mousePosition()
{
    return State().mouse;
}
float Input::mouseScrollDelta()
{
    return State().scroll;
}
bool Input::GetKey(KeyCode key)
{
    return ValidKey(static_cast<int>(key)) && State().keyHeld[static_cast<size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key)
{
    return ValidKey(static_cast<int>(key)) && State().keyPressed[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key)
{
    return ValidKey(static_cast<int>(key)) && State().keyReleased[static_cast<size_t>(key)];
}
int Input::touchCount()
{
    return static_cast<int>(State().touches.size());
}
Touch Input::GetTouch(int index)
{
    const auto& touches = State().touches;
    // An index out of range gives a default Touch instead of an error.
    return index >= 0 && index < static_cast<int>(touches.size()) ? touches[index] : Touch{};
}
const std::vector<Touch>& Input::touches()
{
    // A reference to the live list, whose contents change at the next BeginFrame.
    return State().touches;
}

void Input::InjectMousePosition(const glm::vec2& pixels)
{
    // An event that InputTap does not pass never reaches the queue and leaves no trace in the
    // state.
    if (InputTap::Pass({InputEventKind::MouseMove, 0, false, pixels}))
    {
        State().queue.push_back({EventKind::MouseMove, 0, false, pixels});
    }
}
void Input::InjectMouseButton(int button, bool down)
{
    if (InputTap::Pass({InputEventKind::MouseButton, button, down, {}}))
    {
        State().queue.push_back({EventKind::MouseButton, button, down, {}});
    }
}
void Input::InjectScroll(float steps)
{
    if (InputTap::Pass({InputEventKind::Scroll, 0, false, {}, steps}))
    {
        State().queue.push_back({EventKind::Scroll, 0, false, {}, steps});
    }
}
void Input::InjectKey(KeyCode key, bool down)
{
    if (InputTap::Pass({InputEventKind::Key, static_cast<int>(key), down, {}}))
    {
        State().queue.push_back({EventKind::Key, static_cast<int>(key), down});
    }
}
void Input::InjectTouchDown(int fingerId, const glm::vec2& pixels)
{
    if (InputTap::Pass({InputEventKind::TouchDown, fingerId, true, pixels}))
    {
        State().queue.push_back({EventKind::TouchDown, fingerId, true, pixels});
    }
}
void Input::InjectTouchMove(int fingerId, const glm::vec2& pixels)
{
    if (InputTap::Pass({InputEventKind::TouchMove, fingerId, true, pixels}))
    {
        State().queue.push_back({EventKind::TouchMove, fingerId, true, pixels});
    }
}
void Input::InjectTouchUp(int fingerId, const glm::vec2& pixels)
{
    if (InputTap::Pass({InputEventKind::TouchUp, fingerId, false, pixels}))
    {
        State().queue.push_back({EventKind::TouchUp, fingerId, false, pixels});
    }
}

void Input::BeginFrame()
{
    InputState& s = State();
    s.pressed = {};
    s.released = {};
    s.scroll = 0.0f;
    s.keyPressed = {};
    s.keyReleased = {};
    // Touches that ended last frame are gone; the rest are stationary unless they move below.
    std::erase_if(s.touches, [](const Touch& t)
                  { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches)
    {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }

    std::vector<Event> events;
    // The swap leaves s.queue empty, so held-back events can be put there while the loop reads
    // from its own list.
    events.swap(s.queue);
    for (size_t i = 0; i < events.size(); ++i)
    {
        const Event& e = events[i];
        switch (e.kind)
        {
        case EventKind::MouseMove:
            s.mouse = e.position;
            break;
        case EventKind::MouseButton:
            if (!ValidButton(e.index))
            {
                break;
            }
            // A press and a release of one button in one frame: the release waits a frame, so
            // that both are seen.
            if (!e.down && s.pressed[e.index])
            {
                // Everything from the release onwards goes back, not just the release, so order is
                // kept. For down, up, move: this frame handles the down, the next one the up and
                // the move.
                s.queue.insert(s.queue.end(), events.begin() + static_cast<long>(i), events.end());
                return;
            }
            // A repeated down while the button is held is not a new press, and below, an up for a
            // button not held is not a release.
            if (e.down && !s.held[e.index])
            {
                s.pressed[e.index] = true;
            }
            if (!e.down && s.held[e.index])
            {
                s.released[e.index] = true;
            }
            s.held[e.index] = e.down;
            break;
        case EventKind::Scroll:
            // Several scroll events in one frame add up.
            s.scroll += e.amount;
            break;
        case EventKind::Key:
        {
            if (!ValidKey(e.index))
            {
                break;
            }
            const auto k = static_cast<size_t>(e.index);
            // As with buttons, a press and a release in one frame: the release waits a frame.
            if (!e.down && s.keyPressed[k])
            {
                s.queue.insert(s.queue.end(), events.begin() + static_cast<long>(i), events.end());
                return;
            }
            // Marks already set this frame are kept. A held key that is released and pressed again
            // in one frame reports both, and ends up held.
            s.keyPressed[k] = s.keyPressed[k] || (e.down && !s.keyHeld[k]);
            s.keyReleased[k] = s.keyReleased[k] || (!e.down && s.keyHeld[k]);
            s.keyHeld[k] = e.down;
            break;
        }
        case EventKind::TouchDown:
            // A finger already listed is updated in place, so an id does not get a second entry
            // that FindTouch would not reach.
            if (Touch* t = FindTouch(s.touches, e.index))
            {
                t->deltaPosition = e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Moved;
            }
            else
            {
                s.touches.push_back({e.index, e.position, glm::vec2(0.0f), TouchPhase::Began});
            }
            break;
        case EventKind::TouchMove:
            if (Touch* t = FindTouch(s.touches, e.index))
            {
                // Moves within a frame add up: from x = 10 to 14 and then 19 gives a delta of 9.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // A touch that began this frame stays Began even if it moves, so its start is not
                // missed.
                if (t->phase != TouchPhase::Began)
                {
                    t->phase = TouchPhase::Moved;
                }
            }
            break;
        case EventKind::TouchUp:
            if (Touch* t = FindTouch(s.touches, e.index))
            {
                if (t->phase == TouchPhase::Began)
                {
                    // Seen as began this frame; it ends on the next.
                    s.queue.insert(s.queue.end(), events.begin() + static_cast<long>(i), events.end());
                    return;
                }
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // Stays listed for this frame so callers can see the end; the next BeginFrame
                // removes it.
                t->phase = TouchPhase::Ended;
            }
            break;
        }
    }
}

// Forgets held buttons, keys and touches without reporting releases. Queued events go too, or they
// would be replayed into the fresh state. The frame loop hook remains, so it is not registered
// again.
void Input::Reset()
{
    InputState& s = State();
    s.queue.clear();
    s.held = {};
    s.pressed = {};
    s.released = {};
    s.scroll = 0.0f;
    s.keyHeld = {};
    s.keyPressed = {};
    s.keyReleased = {};
    s.touches.clear();
    s.mouse = glm::vec2(0.0f);
}
