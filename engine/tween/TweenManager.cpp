/*
 * Runs all tweens from a pool of records that go from Free to Running to Dead and back to Free.
 * Create fills a record; each frame Advance waits out its delay, reads the start values once
 * through StartUp, turns elapsed time into progress and applies the eased value, then calls Finish
 * at the end. Callbacks may create or kill tweens in the middle of a pass, so ending a tween only
 * marks it Dead. Recycle returns such records to the pool once passDepth is back at 0.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Fadeable.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Float sums of frame times land a hair short of round durations; this much short still finishes.
constexpr float finishSlack = 1e-5f;
const glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
} // namespace

TweenManager& TweenManager::Instance()
{
    static TweenManager* manager = new TweenManager(); // lives for the whole run, like the frame loop
    return *manager;
}

TweenManager::TweenManager()
{
    // The step captures this, which stays valid because Instance never deletes the manager.
    FrameLoop::AddStep(FramePhase::Tweens, this, [this] { Advance(); });
}

TweenHandle TweenManager::Create(Kind kind, Component* target, float duration)
{
    uint32_t slot = 0;
    // A path tween takes a record that last ran a path, whose points and curve keep their room;
    // other tweens take those only when nothing else is free.
    std::vector<uint32_t>& preferred = kind == Kind::Path ? freePathSlots : freeSlots;
    std::vector<uint32_t>& others = kind == Kind::Path ? freeSlots : freePathSlots;
    std::vector<uint32_t>& from = preferred.empty() ? others : preferred;
    if (!from.empty())
    {
        slot = from.back();
        from.pop_back();
    }
    else
    {
        // Records are never removed, so a slot number stays valid for the whole run and handles
        // can store it.
        slot = static_cast<uint32_t>(records.size());
        records.push_back(std::make_unique<Record>());
    }
    Record& r = *records[slot];
    // A new serial for each use makes old handles to the slot fail: if slot 3 ran as serial 7 and
    // now runs as 12, a handle holding 3 and 7 finds nothing.
    r.serial = nextSerial++;
    r.state = Record::State::Running;
    r.kind = kind;
    r.target = target;
    r.alive = WeakRef<Component>(target);
    r.fadeable = nullptr;
    // A reused record still holds its last tween's values, so they are reset here. The callbacks
    // were already cleared by Recycle, and the curve is rebuilt at start-up.
    r.from = r.to = r.lookTarget = glm::vec3(0.0f);
    r.fromRotation = r.toRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    r.duration = duration;
    r.elapsed = 0.0f;
    r.delay = 0.0f;
    r.delayElapsed = 0.0f;
    r.loops = 1;
    r.yoyo = false;
    r.unscaled = false;
    r.startedUp = false;
    r.orientToPath = false;
    r.ease = Ease::OutQuad;
    r.pathPoints.clear();
    r.pathResolution = 10;
    active.push_back(slot);
    return TweenHandle(slot, r.serial);
}

TweenManager::Record* TweenManager::Find(const TweenHandle& handle) const
{
    if (handle.serial == 0 || handle.index >= records.size())
    {
        return nullptr;
    }
    Record* r = records[handle.index].get();
    // Dead records stay in the active list until they are recycled, but are hidden from handles at
    // once by the state check.
    return r->serial == handle.serial && r->state == Record::State::Running ? r : nullptr;
}

// A record without a target counts as alive, so it runs until done or killed. A target that is
// being destroyed already counts as gone.
bool TweenManager::TargetAlive(const Record& record) const
{
    if (!record.target)
    {
        return true;
    }
    const Component* target = record.alive.Get();
    return target && !target->IsDestroying();
}

namespace
{
// Fade targets are canvas groups and graphics, and float or delay tweens may watch any component:
// only the transform kinds may be treated as transforms.
Transform* TransformOf(const TweenManager::Record& r)
{
    switch (r.kind)
    {
    case TweenManager::Kind::LocalMove:
    case TweenManager::Kind::Move:
    case TweenManager::Kind::Scale:
    case TweenManager::Kind::Rotate:
    case TweenManager::Kind::LookAt:
    case TweenManager::Kind::Path:
        return static_cast<Transform*>(r.target);
    // A new kind that drives a transform must be listed above, or StartUp and Apply would get null
    // for it.
    default:
        return nullptr;
    }
}
} // namespace

// Runs once per tween, after its delay, so the start is the target's value at that moment and not
// at creation. It needs a live target.
void TweenManager::StartUp(Record& r)
{
    r.startedUp = true;
    Transform* transform = TransformOf(r);
    switch (r.kind)
    {
    case Kind::LocalMove:
        r.from = transform->localPosition();
        break;
    case Kind::Move:
        r.from = transform->position();
        break;
    case Kind::Scale:
        r.from = transform->localScale();
        break;
    case Kind::Rotate:
        r.fromRotation = transform->localRotation();
        break;
    case Kind::LookAt:
    {
        r.fromRotation = transform->rotation();
        const glm::vec3 towards = r.lookTarget - transform->position();
        // Closer than about 1e-6 units there is no usable direction, so the goal is the present
        // rotation and the tween turns nothing.
        r.toRotation = glm::dot(towards, towards) > 1e-12f ? EulerAngles::LookRotation(towards, worldUp)
                                                           : r.fromRotation;
        break;
    }
    case Kind::Fade:
        r.from.x = r.fadeable->GetAlpha();
        break;
    case Kind::Path:
    {
        const glm::vec3 start = transform->position();
        // The start is put in front unless the first point already lies within 1e-5 of it, which
        // would make a section of almost no length.
        if (r.pathPoints.empty() || glm::distance(r.pathPoints.front(), start) > 1e-5f)
        {
            r.pathPoints.insert(r.pathPoints.begin(), start);
        }
        r.path.Build(r.pathPoints, r.pathResolution);
        break;
    }
    case Kind::Float:
    case Kind::Delay:
        break;
    }
}

// Finds the loop that the elapsed time falls in and the position inside it; odd yoyo loops are
// mirrored. With duration 2, 3 loops and yoyo, elapsed 2.5 is loop 1 at 0.25, so the result is
// 0.75.
float TweenManager::Progress(Record& r, bool& finished) const
{
    finished = false;
    // An even number of yoyo loops ends on a backward one: 2 loops finish at 0, the start value,
    // and 3 finish at 1.
    const bool endsBackwards = r.yoyo && r.loops > 0 && (r.loops - 1) % 2 == 1;
    // Ends at once, which also keeps zero out of the divisions below; even an endless tween
    // finishes here.
    if (r.duration <= 0.0f)
    {
        finished = true;
        return endsBackwards ? 0.0f : 1.0f;
    }
    int loop = 0;
    if (r.loops < 0)
    {
        // Forever: keep the clock within one period so that it never loses precision.
        const float period = r.yoyo ? 2.0f * r.duration : r.duration;
        // A yoyo period spans two durations so that the wrap keeps the direction: with duration 2,
        // elapsed 4.5 becomes 0.5, in the forward loop.
        if (r.elapsed >= period)
        {
            r.elapsed = std::fmod(r.elapsed, period);
        }
        loop = r.elapsed >= r.duration ? 1 : 0;
    }
    else
    {
        const float total = r.duration * static_cast<float>(r.loops);
        if (r.elapsed >= total - finishSlack)
        {
            finished = true;
            return endsBackwards ? 0.0f : 1.0f;
        }
        // Rounding in the division could reach the loop count just before the end, so the index
        // stops at the last loop.
        loop = std::min(static_cast<int>(r.elapsed / r.duration), r.loops - 1);
    }
    const float t = std::clamp((r.elapsed - static_cast<float>(loop) * r.duration) / r.duration, 0.0f, 1.0f);
    return r.yoyo && loop % 2 == 1 ? 1.0f - t : t;
}

void TweenManager::Apply(Record& r, float linear)
{
    // Back and elastic curves take e outside 0..1, so positions, scales, rotations and numbers may
    // pass their goals, while alpha is clamped below.
    const float e = EaseValue(r.ease, linear);
    Transform* transform = TransformOf(r);
    switch (r.kind)
    {
    case Kind::LocalMove:
        transform->SetLocalPosition(r.from + (r.to - r.from) * e);
        break;
    case Kind::Move:
        transform->SetPosition(r.from + (r.to - r.from) * e);
        break;
    case Kind::Scale:
        transform->SetLocalScale(r.from + (r.to - r.from) * e);
        break;
    case Kind::Rotate:
        transform->SetLocalRotation(glm::slerp(r.fromRotation, r.toRotation, e));
        break;
    case Kind::LookAt:
        transform->SetRotation(glm::slerp(r.fromRotation, r.toRotation, e));
        break;
    case Kind::Fade:
        r.fadeable->SetAlpha(std::clamp(r.from.x + (r.to.x - r.from.x) * e, 0.0f, 1.0f));
        break;
    case Kind::Path:
        transform->SetPosition(r.path.Evaluate(e));
        if (r.orientToPath)
        {
            const glm::vec3 direction = r.path.Tangent(std::clamp(e, 0.0f, 1.0f));
            // A zero tangent gives no direction to face, so the rotation is left as it was.
            if (glm::dot(direction, direction) > 0.0f)
            {
                transform->SetRotation(EulerAngles::LookRotation(direction, worldUp));
            }
        }
        break;
    case Kind::Float:
        if (r.setter)
        {
            r.setter(r.from.x + (r.to.x - r.from.x) * e);
        }
        break;
    case Kind::Delay:
        break;
    }
}

void TweenManager::Finish(Record& r)
{
    // Marked before the completion runs, so inside it the handle is already inactive and another
    // kill skips this record.
    r.state = Record::State::Dead;
    // Moved out first: the completion may start tweens that reuse nothing of this record, but it
    // must never run twice.
    std::function<void()> completion = std::move(r.onComplete);
    // A moved-from function has an unspecified state, so it is emptied explicitly.
    r.onComplete = nullptr;
    if (completion)
    {
        completion();
    }
}

void TweenManager::Kill(Record& r, bool complete)
{
    if (r.state != Record::State::Running)
    {
        return;
    }
    // Completing needs a target to write to; if that is gone, the tween ends without its
    // completion.
    if (!complete || !TargetAlive(r))
    {
        r.state = Record::State::Dead;
        return;
    }
    // A tween still waiting out its delay has no start values or curve yet, and Apply needs them.
    if (!r.startedUp)
    {
        StartUp(r);
    }
    // An endless tween has no last loop, so completing it puts it at the end of a forward one.
    r.elapsed = r.loops > 0 ? r.duration * static_cast<float>(r.loops) : r.duration;
    const bool endsBackwards = r.yoyo && r.loops > 0 && (r.loops - 1) % 2 == 1;
    Apply(r, endsBackwards ? 0.0f : 1.0f);
    Finish(r);
}

int TweenManager::KillTarget(const Component* target, bool complete)
{
    // Tweens without an owner store a null target, so a null argument would otherwise match them
    // all.
    if (!target)
    {
        return 0;
    }
    int killed = 0;
    // Completions may call KillEverything; the raised depth stops it from recycling, which would
    // shift the active list under this loop.
    ++passDepth;
    // The count is fixed up front, so tweens that completions start on the same target are left
    // running.
    const size_t count = active.size();
    for (size_t i = 0; i < count; ++i)
    {
        Record& r = *records[active[i]];
        if (r.state == Record::State::Running && r.target == target)
        {
            Kill(r, complete);
            ++killed;
        }
    }
    --passDepth;
    return killed;
}

void TweenManager::KillEverything()
{
    for (uint32_t slot : active)
    {
        records[slot]->state = Record::State::Dead;
    }
    // Inside a pass the records stay Dead in the list, and a later Recycle collects them.
    if (passDepth == 0)
    {
        Recycle();
    }
}

int TweenManager::ActiveCount() const
{
    int count = 0;
    for (uint32_t slot : active)
    {
        const Record& r = *records[slot];
        count += r.state == Record::State::Running && TargetAlive(r) ? 1 : 0;
    }
    return count;
}

bool TweenManager::IsTweening(const Component* target) const
{
    for (uint32_t slot : active)
    {
        const Record& r = *records[slot];
        // Another component could sit at a destroyed target's address, so the weak reference is
        // checked as well as the pointer.
        if (r.state == Record::State::Running && target && r.target == target && TargetAlive(r))
        {
            return true;
        }
    }
    return false;
}

void TweenManager::Advance()
{
    ++passDepth;
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Tweens created during the pass (by completions) wait for the next frame.
    const size_t count = active.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Indexed afresh each round, because a callback that creates a tween may reallocate the
        // active list.
        Record& r = *records[active[i]];
        if (r.state != Record::State::Running)
        {
            continue;
        }
        if (!TargetAlive(r))
        {
            r.state = Record::State::Dead; // silently: the target is gone
            continue;
        }
        float dt = r.unscaled ? unscaled : scaled;
        if (r.delayElapsed < r.delay)
        {
            r.delayElapsed += dt;
            if (r.delayElapsed < r.delay)
            {
                continue;
            }
            // With a delay of 0.5, 0.49 already waited and a step of 0.02, the remaining 0.01
            // moves the tween in this same frame.
            dt = r.delayElapsed - r.delay; // the rest of the frame counts towards the tween
            r.delayElapsed = r.delay;
        }
        // The first step goes on even when dt is 0, so the start values are read and applied
        // without waiting for time to pass.
        if (!r.startedUp)
        {
            StartUp(r);
        }
        else if (dt <= 0.0f && r.duration > 0.0f)
        {
            continue; // time stands still for this tween
        }
        r.elapsed += dt;
        bool finished = false;
        Apply(r, Progress(r, finished));
        if (r.onUpdate)
        {
            r.onUpdate();
        }
        // The setter or the update callback may have killed the tween during this step, and then
        // its completion must not run.
        if (finished && r.state == Record::State::Running)
        {
            Finish(r);
        }
    }
    --passDepth;
    if (passDepth == 0)
    {
        Recycle();
    }
}

// Call only at depth 0, since it shortens the list that passes index. Each Dead record drops its
// weak reference and callbacks, freeing what they captured, but keeps its serial and path storage.
void TweenManager::Recycle()
{
    for (uint32_t slot : active)
    {
        Record& r = *records[slot];
        if (r.state == Record::State::Dead)
        {
            r.state = Record::State::Free;
            r.target = nullptr;
            r.alive.Reset();
            r.fadeable = nullptr;
            r.setter = nullptr;
            r.onComplete = nullptr;
            r.onUpdate = nullptr;
            (r.kind == Kind::Path ? freePathSlots : freeSlots).push_back(slot);
        }
    }
    // Must follow the loop, which sets the Free state tested here; afterwards no slot is both
    // active and in a free list.
    std::erase_if(active, [this](uint32_t slot) { return records[slot]->state == Record::State::Free; });
}
