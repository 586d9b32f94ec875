/*
 * Plays a controller's states on a hierarchy of transforms by advancing clip time, choosing
 * transitions, blending two poses and writing the result. Evaluate drives one frame in that order.
 * Binding happens lazily on the first evaluation: it maps the clips' curves to channels, one for
 * each pair of target and property, and records the values the targets had at that moment. Those
 * bind values are the base of each sampled pose and are what RestoreBindPose puts back, so they
 * must be read before the animator moves anything. Parameter values are kept by index in the
 * controller's parameter order, and the channel and pose lists share one index as well.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(Animator)

using Property = AnimationClip::Property;
using ParameterType = AnimatorController::ParameterType;

namespace
{
// A state without a clip, or with an instant one, lasts this long for its normalized time.
constexpr float emptyStateLength = 1.0f;
} // namespace

// The system must not be left holding a pointer to a destroyed animator.
Animator::~Animator()
{
    AnimationSystem::Instance().Remove(this);
}

void Animator::Read(const FieldReader& in)
{
    in.Get("speed", speed);
    in.Get("keepStateOnDisable", keepStateOnDisable);
    std::string path;
    if (in.Get("controller", path))
    {
        // A failed load is reported and then installed as a null controller, which leaves the
        // animator idle.
        const AnimatorController* loaded = AnimatorController::Load(path);
        if (!loaded)
        {
            in.ReportError("controller", "cannot load animator controller \"" + path + "\"");
        }
        SetController(loaded);
    }
}

void Animator::OnEnable()
{
    AnimationSystem::Instance().Add(this);
}

// Only the state machine is reset. The targets keep the last pose written, and the binding stays,
// so enabling again continues from the same bind values.
void Animator::OnDisable()
{
    AnimationSystem::Instance().Remove(this);
    if (!keepStateOnDisable)
    {
        ResetStateMachine();
    }
}

// A failed load still replaces the earlier controller, with null, and returns false.
bool Animator::SetController(std::string_view path)
{
    const AnimatorController* loaded = AnimatorController::Load(path);
    if (!loaded)
    {
        Log::Error(std::string(path) + ".json: cannot load animator controller");
    }
    SetController(loaded);
    return loaded != nullptr;
}

// The old pose is undone first because that needs the old channels and their bind values. Clearing
// them before would leave the targets stuck in the last animated pose.
void Animator::SetController(const AnimatorController* value)
{
    if (bound)
    {
        RestoreBindPose();
    }
    current = value;
    bound = false;
    channels.clear();
    ResetStateMachine();
}

// Gives the parameter's index, or -1. A parameter of the wrong type counts as missing and gives
// the same warning, while having no controller gives none.
int Animator::Parameter(std::string_view name, ParameterType type) const
{
    if (!current)
    {
        return -1;
    }
    const int index = current->FindParameter(name);
    if (index < 0 || current->parameters()[index].type != type)
    {
        Log::Warning("Animator on " + transform()->Path() + ": no " +
                     (type == ParameterType::Bool ? "bool" : "trigger") + " parameter \"" +
                     std::string(name) + "\" in " + current->path());
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view parameter, bool value)
{
    if (const int index = Parameter(parameter, ParameterType::Bool); index >= 0)
    {
        values[index] = value ? 1 : 0;
    }
}

bool Animator::GetBool(std::string_view parameter) const
{
    const int index = Parameter(parameter, ParameterType::Bool);
    return index >= 0 && values[index] != 0;
}

// The trigger stays raised until a transition spends it, ResetTrigger lowers it or the state
// machine is reset. Raising it twice before that counts once.
void Animator::SetTrigger(std::string_view parameter)
{
    if (const int index = Parameter(parameter, ParameterType::Trigger); index >= 0)
    {
        values[index] = 1;
    }
}

void Animator::ResetTrigger(std::string_view parameter)
{
    if (const int index = Parameter(parameter, ParameterType::Trigger); index >= 0)
    {
        values[index] = 0;
    }
}

// Does the costly part early: Bind is run so that the lists get their room, and its result is then
// discarded.
void Animator::Prepare()
{
    AnimationSystem::Instance().Expect(this);
    if (current && !bound)
    {
        Bind(); // reads the targets, moves none
        // Left unbound on purpose, so the first Evaluate reads the bind values again. The targets
        // may have been moved between now and then.
        bound = false;
    }
}

// Puts the targets back before forgetting the binding, so the next Evaluate takes its bind values
// from the unanimated pose.
void Animator::Rebind()
{
    if (bound)
    {
        RestoreBindPose();
    }
    bound = false;
    ResetStateMachine();
}

// Returns parameters and playback to their starting values without touching channels or targets.
// With no controller, or one without states, now keeps its default state and Evaluate has nothing
// to play.
void Animator::ResetStateMachine()
{
    values.clear();
    now = Playing();
    next = Playing();
    inTransition = false;
    transitionTime = 0.0f;
    transitionDuration = 0.0f;
    if (!current)
    {
        return;
    }
    for (const AnimatorController::Parameter& parameter : current->parameters())
    {
        // Pushed in the controller's parameter order, since FindParameter's index is used directly
        // on this list. A trigger starts lowered whatever its default says.
        values.push_back(parameter.type == ParameterType::Bool && parameter.defaultValue ? 1 : 0);
    }
    if (!current->states().empty())
    {
        now.state = current->defaultState();
    }
}

// Finds or creates the channel for a target and property. Curves from different clips that drive
// the same thing share one channel, which is what lets two clips be blended index by index. A new
// channel records the target's present value as its bind value.
int Animator::ChannelFor(Transform* target, Property property)
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        if (channels[i].target.Get() == target && channels[i].property == property)
        {
            return static_cast<int>(i);
        }
    }
    Channel channel;
    channel.target = target;
    channel.property = property;
    switch (property)
    {
    case Property::Position:
        channel.bindValue = target->localPosition();
        break;
    case Property::Rotation:
        channel.bindRotation = target->localRotation();
        break;
    case Property::Scale:
        channel.bindValue = target->localScale();
        break;
    case Property::Active:
        channel.bindValue.x = target->gameObject()->activeSelf() ? 1.0f : 0.0f;
        break;
    }
    // The index this channel will have once it is pushed, needed beforehand so that the partner
    // can point to it.
    const int index = static_cast<int>(channels.size());
    // Position and rotation of one target are linked in both directions, so ApplyPose can set them
    // in a single call.
    if (property == Property::Position || property == Property::Rotation)
    {
        const Property other = property == Property::Position ? Property::Rotation : Property::Position;
        for (size_t i = 0; i < channels.size(); ++i)
        {
            if (channels[i].target.Get() == target && channels[i].property == other)
            {
                channel.partner = static_cast<int>(i);
                channels[i].partner = index;
                break;
            }
        }
    }
    channels.push_back(channel);
    return index;
}

// Builds curveChannels so that entry [c][k] is the channel of curve k in clip c, then sizes both
// poses to the number of channels. Requires a controller.
void Animator::Bind()
{
    // Lists are emptied, not dropped: a pooled copy binds again on every use and keeps its room.
    channels.clear();
    curveChannels.resize(current->clips().size());
    size_t curves = 0;
    for (size_t c = 0; c < current->clips().size(); ++c)
    {
        curveChannels[c].clear();
        curveChannels[c].reserve(current->clips()[c]->curves().size());
        curves += current->clips()[c]->curves().size();
    }
    channels.reserve(curves); // at most one channel a curve: the first bind allocates once
    for (size_t c = 0; c < current->clips().size(); ++c)
    {
        const AnimationClip* clip = current->clips()[c];
        for (const AnimationClip::Curve& curve : clip->curves())
        {
            Transform* target = curve.path.empty() ? transform() : transform()->Find(curve.path);
            if (!target)
            {
                Log::Error(curve.where + "/path: no child \"" + curve.path + "\" under " +
                           transform()->Path());
            }
            // A missing child still gets an entry, -1, because SamplePose uses the position in
            // this list as the curve's index.
            curveChannels[c].push_back(target ? ChannelFor(target, curve.property) : -1);
        }
    }
    pose.assign(channels.size(), PoseValue());
    blendPose.assign(channels.size(), PoseValue());
    bound = true;
}

// Writes the recorded values back and passes over targets that no longer exist. It leaves bound
// and the channels as they are, so callers clear those themselves.
void Animator::RestoreBindPose()
{
    for (const Channel& channel : channels)
    {
        Transform* target = channel.target.Get();
        if (!target)
        {
            continue;
        }
        switch (channel.property)
        {
        case Property::Position:
            target->SetLocalPosition(channel.bindValue);
            break;
        case Property::Rotation:
            target->SetLocalRotation(channel.bindRotation);
            break;
        case Property::Scale:
            target->SetLocalScale(channel.bindValue);
            break;
        case Property::Active:
            target->gameObject()->SetActive(channel.bindValue.x >= 0.5f);
            break;
        }
    }
}

// Always greater than zero, so it is usable as a divisor. A state with no clip or a clip of length
// 0 counts as 1 second.
float Animator::StateLength(int state) const
{
    const int clip = current->states()[state].clip;
    const float length = clip >= 0 ? current->clips()[clip]->length() : 0.0f;
    return length > 0.0f ? length : emptyStateLength;
}

// Not wrapped at 1: in a looping state 2.5 means halfway through the third pass.
float Animator::NormalizedTime(const Playing& playing) const
{
    return playing.time / StateLength(playing.state);
}

bool Animator::ExitTimeReached(const AnimatorController::Transition& transition) const
{
    const float exit = transition.exitTime;
    const float normalized = NormalizedTime(now);
    if (normalized < exit)
    {
        return false;
    }
    // Without looping, or with an exit at or beyond one full pass, the point is passed once and
    // then stays reached.
    if (!current->states()[now.state].loop || exit >= 1.0f)
    {
        return true;
    }
    // A looping state offers a fractional exit point once per loop: take it when this step crossed it.
    const float previous = now.previous / StateLength(now.state);
    // With an exit at 0.75, a step from 0.70 to 0.80 moves the floor from -1 to 0 and counts as
    // crossing. The next step, from 0.80 to 0.90, stays at 0 and does not. While fresh is set the
    // base is -1, so a point already passed before the first test, for example during a blend,
    // still counts.
    const float crossedBefore = now.fresh ? -1.0f : std::floor(previous - exit);
    return std::floor(normalized - exit) > crossedBefore;
}

// All conditions must hold, and an empty list holds. A trigger has to be raised and ignores
// equals, while a bool has to match it: with equals false, the condition holds when the value is
// 0.
bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const
{
    for (const AnimatorController::Condition& condition : transition.conditions)
    {
        const bool value = values[condition.parameter] != 0;
        if (current->parameters()[condition.parameter].type == ParameterType::Trigger
                ? !value
                : value != condition.equals)
        {
            return false;
        }
    }
    return true;
}

// Takes the first transition that qualifies, in the order TransitionsFrom gives, and at most one a
// call. Order therefore acts as priority.
void Animator::TakeTransitions()
{
    const auto& transitions = current->transitions();
    for (const int index : current->TransitionsFrom(now.state))
    {
        const AnimatorController::Transition& transition = transitions[index];
        // Without this, an any-state transition whose conditions stay true would restart its own
        // target on each evaluation.
        if (transition.from == AnimatorController::anyState && transition.to == now.state &&
            !transition.canTransitionToSelf)
        {
            continue;
        }
        // Nothing is changed by testing: a trigger stays raised while its transition is still
        // waiting for the exit time.
        if ((transition.hasExitTime && !ExitTimeReached(transition)) || !ConditionsHold(transition))
        {
            continue;
        }
        Start(transition);
        return;
    }
    // Reached only when nothing was taken. Exit points up to the present time have now been
    // tested, so from here on a new crossing is required.
    now.fresh = false;
}

// Spends the triggers involved, then either switches at once or opens a blend towards the target
// state.
void Animator::Start(const AnimatorController::Transition& transition)
{
    for (const AnimatorController::Condition& condition : transition.conditions)
    {
        if (current->parameters()[condition.parameter].type == ParameterType::Trigger)
        {
            values[condition.parameter] = 0; // a trigger is spent by the transition that takes it
        }
    }
    // Starts from a fresh record, since next may still hold the state of an earlier transition.
    next = Playing();
    next.state = transition.to;
    // An instant transition never sets inTransition, so the division by transitionDuration in
    // Evaluate does not meet a zero.
    if (transition.duration <= 0.0f)
    {
        now = next;
        return;
    }
    inTransition = true;
    transitionTime = 0.0f;
    transitionDuration = transition.duration;
}

// Fills out, which must be as long as channels, with the pose of one state. It touches no target,
// so two states can be sampled and blended before anything moves.
void Animator::SamplePose(const Playing& playing, std::vector<PoseValue>& out) const
{
    // Starting from the bind values means that a channel this clip does not drive goes back to its
    // original value instead of keeping what another state left there.
    for (size_t i = 0; i < channels.size(); ++i)
    {
        out[i].value = channels[i].bindValue;
        out[i].rotation = channels[i].bindRotation;
    }
    const AnimatorController::State& state = current->states()[playing.state];
    if (state.clip < 0)
    {
        return;
    }
    const AnimationClip* clip = current->clips()[state.clip];
    const float length = clip->length();
    float time = std::max(playing.time, 0.0f);
    // For a length of 2, time 5 becomes 1 when looping and 2 when not. The length test keeps fmod
    // from dividing by zero, which would give NaN. Time below zero, possible with a negative state
    // speed, was already held at 0.
    time = state.loop && length > 0.0f ? std::fmod(time, length) : std::min(time, length);
    const std::vector<int>& map = curveChannels[state.clip];
    for (size_t k = 0; k < map.size(); ++k)
    {
        if (map[k] < 0)
        {
            continue;
        }
        const AnimationClip::Curve& curve = clip->curves()[k];
        const glm::vec3 value = AnimationClip::Sample(curve, time);
        if (curve.property == Property::Rotation)
        {
            // The angles are interpolated first and converted afterwards, so a curve from 0 to 720
            // degrees really turns twice. Interpolating quaternions would lose the full turns.
            out[map[k]].rotation = EulerAngles::ToQuat(value);
        }
        else
        {
            out[map[k]].value = value;
        }
    }
}

// Writes the finished pose to the targets that still exist. Values that are unchanged are not set
// again, except for a linked position and rotation, which are handed over together without a
// comparison.
void Animator::ApplyPose()
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        Transform* target = channels[i].target.Get();
        if (!target)
        {
            continue;
        }
        const PoseValue& p = pose[i];
        switch (channels[i].property)
        {
        case Property::Position:
            if (const int turn = channels[i].partner; turn >= 0)
            {
                target->SetLocalPositionAndRotation(p.value, pose[static_cast<size_t>(turn)].rotation);
            }
            else if (target->localPosition() != p.value)
            {
                target->SetLocalPosition(p.value);
            }
            break;
        case Property::Rotation:
            if (channels[i].partner >= 0)
            {
                break; // set with its position
            }
            if (target->localRotation() != p.rotation)
            {
                target->SetLocalRotation(p.rotation);
            }
            break;
        case Property::Scale:
            if (target->localScale() != p.value)
            {
                target->SetLocalScale(p.value);
            }
            break;
        case Property::Active:
            // The comparison keeps SetActive for real changes, as switching an object can enable
            // or disable other components.
            if (target->gameObject()->activeSelf() != (p.value.x >= 0.5f))
            {
                target->gameObject()->SetActive(p.value.x >= 0.5f);
            }
            break;
        }
    }
}

// Runs one frame. Times advance first, then transitions are decided on the new times, and sampling
// comes last so that the pose shows the state just chosen.
void Animator::Evaluate(float deltaTime)
{
    if (!current || now.state < 0)
    {
        return;
    }
    if (!bound)
    {
        Bind();
    }
    // A negative animator speed counts as 0, which freezes both the states and the blend. A
    // state's own speed has no such limit and may run time backwards.
    const float step = deltaTime * std::max(speed, 0.0f);
    const auto advance = [this, step](Playing& playing)
    {
        // ExitTimeReached needs the time before this step to tell whether the exit point was
        // crossed.
        playing.previous = playing.time;
        playing.time += step * current->states()[playing.state].speed;
    };
    advance(now);
    if (inTransition)
    {
        advance(next);
        // The blend runs on the animator's step alone, so the speeds of the two states do not
        // change how long it lasts.
        transitionTime += step;
        if (transitionTime >= transitionDuration)
        {
            // The target state keeps the time it gathered during the blend, so its clip continues
            // instead of starting over.
            now = next;
            inTransition = false;
        }
    }
    // A running blend cannot be interrupted, but one that ended just above may be followed by a
    // new transition in the same frame.
    if (!inTransition)
    {
        TakeTransitions();
    }
    SamplePose(now, pose);
    if (inTransition)
    {
        SamplePose(next, blendPose);
        // After 0.05 s of a 0.2 s blend the weight is 0.25. A blend started in this frame has
        // weight 0 and still shows the old state.
        const float weight = std::clamp(transitionTime / transitionDuration, 0.0f, 1.0f);
        for (size_t i = 0; i < pose.size(); ++i)
        {
            // A flag cannot be mixed, so it switches from the old state to the new one at half
            // weight. The result is written over pose, which ApplyPose reads.
            pose[i].value = channels[i].property == Property::Active
                                ? (weight >= 0.5f ? blendPose[i].value : pose[i].value)
                                : glm::mix(pose[i].value, blendPose[i].value, weight);
            pose[i].rotation = glm::slerp(pose[i].rotation, blendPose[i].rotation, weight);
        }
    }
    ApplyPose();
}

// Gives default values when nothing is playing, so callers can ask at any time.
AnimatorStateInfo Animator::Info(const Playing& playing) const
{
    AnimatorStateInfo info;
    if (!current || playing.state < 0)
    {
        return info;
    }
    const AnimatorController::State& state = current->states()[playing.state];
    info.name = state.name;
    info.normalizedTime = NormalizedTime(playing);
    info.speed = state.speed;
    // The time a pass takes at the state's speed: a 2 s clip at speed 2, or at -2, gives 1. Speed
    // 0 would never finish and gives 0. The animator's own speed is left out.
    info.length = state.speed != 0.0f ? StateLength(playing.state) / std::abs(state.speed) : 0.0f;
    info.loop = state.loop;
    return info;
}

// Layer 0 is the only one that exists here, and any other number gives the default info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    return layer == 0 ? Info(now) : AnimatorStateInfo();
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    // Checked against inTransition because next keeps its old contents after a blend has ended.
    return layer == 0 && inTransition ? Info(next) : AnimatorStateInfo();
}

bool Animator::IsInTransition(int layer) const
{
    return layer == 0 && inTransition;
}
