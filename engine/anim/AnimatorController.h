// AnimatorController: an animator's parameters, states with their clips, and the transitions between them.
#pragma once

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AnimatorController
{
public:
    enum class ParameterType
    {
        Bool,
        Trigger,
    };
    struct Parameter
    {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultValue = false; // triggers always start unset
    };
    // A bool parameter equal to `equals`, or a trigger that is set.
    struct Condition
    {
        int parameter = -1;
        bool equals = true;
    };
    struct State
    {
        std::string name;
        int clip = -1; // index into clips(); -1: no clip (the state holds the bound pose)
        float speed = 1.0f;
        bool loop = false;
    };
    static constexpr int anyState = -1;
    struct Transition
    {
        int from = anyState;
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;            // in normalized time of the source state
        float duration = 0.0f;            // cross-fade, seconds
        bool canTransitionToSelf = false; // any-state transitions only
    };

    // "Anim/Enemy" -> assets/Anim/Enemy.json, cached for the run. Missing gives nullptr silently;
    // malformed JSON logs "Anim/Enemy.json: malformed JSON" and gives nullptr; other faults log the file
    // and JSON path and leave the faulty part out.
    static const AnimatorController* Load(std::string_view path);
    // Builds a controller from JSON text (tests, tools); `name` stands for the file in error lines.
    static std::unique_ptr<AnimatorController> FromText(std::string_view name, std::string_view text);

    const std::string& path() const { return assetPath; }
    const std::vector<Parameter>& parameters() const { return parameterList; }
    const std::vector<State>& states() const { return stateList; }
    const std::vector<Transition>& transitions() const { return transitionList; }
    const std::vector<const AnimationClip*>& clips() const { return clipList; }
    // Indices into transitions() an animator in `state` tries, in order: those from any state, then the
    // state's own, each in file order.
    const std::vector<int>& TransitionsFrom(int state) const { return candidates[state]; }
    int defaultState() const { return defaultIndex; }

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

private:
    static std::unique_ptr<AnimatorController> Parse(std::string name, const nlohmann::json& json);
    void ReadParameters(const nlohmann::json& json, const std::string& where);
    void ReadClips(const nlohmann::json& json, const std::string& where);
    void ReadStates(const nlohmann::json& json, const std::string& where);
    void ReadTransitions(const nlohmann::json& json, const std::string& where);
    int ResolveClip(const std::string& name, const std::string& where);
    void ListCandidates();

    std::string assetPath;
    std::vector<Parameter> parameterList;
    std::vector<State> stateList;
    std::vector<Transition> transitionList;
    std::vector<std::vector<int>> candidates; // by state, see TransitionsFrom
    std::vector<const AnimationClip*> clipList;
    std::vector<std::string> clipNames; // inline clips by name, then files by path
    std::vector<std::unique_ptr<AnimationClip>> inlineClips;
    int defaultIndex = 0;
};
