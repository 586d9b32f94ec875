// Animator: plays an animator controller's states on this object's children and blends between them.
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

class Animator : public Component
{
public:
    Animator() = default;
    ~Animator() override;

    bool WantsUpdate() const override { return false; }
    // Fields: "controller" ("Anim/<name>"), "speed", "keepStateOnDisable".
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    // Binds once to make the lists' room, then forgets the binding: the first play binds again (in
    // that room) to the pose it finds then.
    void Prepare() override;
    void OnDisable() override;

    // Playback speed of the whole animator; 0 freezes it where it stands.
    float speed = 1.0f;
    // Off (the default): turning the animator or its object off returns it to the default state and
    // the parameters to their defaults, so a pooled object starts fresh when it is used again.
    bool keepStateOnDisable = false;

    // Loads "Anim/<name>"; a missing or broken controller logs and leaves the object still.
    bool SetController(std::string_view path);
    // An already loaded controller (observed: it must outlive the animator); nullptr stops animating.
    void SetController(const AnimatorController* value);
    const AnimatorController* controller() const { return current; }

    // Unknown parameter names log a warning and change nothing.
    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;
    void SetTrigger(std::string_view parameter);
    void ResetTrigger(std::string_view parameter);

    // Back to the default state with default parameters; the bound children return to the pose they had
    // when they were bound, and are bound again at the next evaluation.
    void Rebind();

    // Layer 0 is the only layer; during a cross-fade the current state is the one being left.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // One step of `deltaTime` game seconds (before `speed`): advance, take transitions, pose the children.
    void Evaluate(float deltaTime);

private:
    friend class AnimationSystem;

    struct Playing
    {
        int state = -1;
        float time = 0.0f;     // seconds into the state, at its speed
        float previous = 0.0f; // time at the last step, for exit-time crossings
        bool fresh = true;     // entered this step
    };
    // One animated property of one bound transform, with the value it had when bound.
    struct Channel
    {
        WeakRef<Transform> target;
        AnimationClip::Property property = AnimationClip::Property::Position;
        glm::vec3 bindValue{0.0f};
        glm::quat bindRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The rotation channel of a position channel's target, or the position channel of a rotation
        // channel's (-1: none): the pair is set in one go, so the parts below are marked moved once.
        int partner = -1;
    };
    struct PoseValue
    {
        glm::vec3 value{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    int Parameter(std::string_view name, AnimatorController::ParameterType type) const;
    void ResetStateMachine();
    void Bind();
    void RestoreBindPose();
    int ChannelFor(Transform* target, AnimationClip::Property property);
    float StateLength(int state) const;
    float NormalizedTime(const Playing& playing) const;
    bool ExitTimeReached(const AnimatorController::Transition& transition) const;
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    void TakeTransitions();
    void Start(const AnimatorController::Transition& transition);
    void SamplePose(const Playing& playing, std::vector<PoseValue>& pose) const;
    void ApplyPose();
    AnimatorStateInfo Info(const Playing& playing) const;

    const AnimatorController* current = nullptr;
    std::vector<char> values; // parameters by index: bool value or trigger set
    Playing now;
    Playing next;
    bool inTransition = false;
    float transitionTime = 0.0f;
    float transitionDuration = 0.0f;

    bool bound = false;
    std::vector<Channel> channels;
    std::vector<std::vector<int>> curveChannels; // per controller clip, per curve: channel or -1
    std::vector<PoseValue> pose;
    std::vector<PoseValue> blendPose;
    int systemSlot = -1;
};
