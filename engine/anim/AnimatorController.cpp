/*
 * Turns controller JSON into an AnimatorController whose parts refer to one another by index
 * instead of by name. Load and FromText both hand parsed JSON to Parse, which fills the parameter,
 * clip, state and transition lists, then works out which transitions apply in each state. Names
 * are looked up in the lists read so far, so the reading order matters. A faulty entry is logged
 * and the rest is kept, so one mistake doesn't cost the whole controller. Load keeps its results
 * in a cache, while FromText gives ownership to the caller.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <map>

namespace
{
// Reads an optional field of one JSON type; a wrong type logs "<where>/<key>: expected <kind>".
template <class T>
void Optional(const nlohmann::json& json, const char* key, const std::string& where, const char* kind, T& out)
{
    // An absent key leaves out as it was, so callers set the default first and read over it.
    if (!json.contains(key))
    {
        return;
    }
    const nlohmann::json& value = json[key];
    // T picks the check: bool wants a JSON boolean, std::string a string and any other T a number,
    // so a float field takes 1 as well as 1.5.
    const bool fits = std::is_same_v<T, bool>          ? value.is_boolean()
                      : std::is_same_v<T, std::string> ? value.is_string()
                                                       : value.is_number();
    if (!fits)
    {
        Log::Error(where + "/" + key + ": expected " + kind);
        return;
    }
    // get throws when the JSON type can't be converted, for example a string read as float, so it
    // runs only after the check above.
    out = value.get<T>();
}
} // namespace

const AnimatorController* AnimatorController::Load(std::string_view path)
{
    // The map is allocated once and never deleted, so the returned pointers stay valid until the
    // program ends. std::less<> lets find take the string_view without building a std::string.
    static auto* cache = new std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>>();
    if (auto it = cache->find(path); it != cache->end())
    {
        return it->second.get();
    }
    std::optional<std::filesystem::path> file = Resources::Resolve(path, {".json"});
    // Failures are not cached: a later call with the same path looks for the file again.
    if (!file)
    {
        return nullptr;
    }
    nlohmann::json parsed;
    if (!Resources::ReadJson(*file, std::string(path) + ".json: ", parsed))
    {
        return nullptr;
    }
    // Parse returns a controller even for faulty JSON, so no null check is needed. The result is
    // cached too, so its faults are logged on the first load only.
    std::unique_ptr<AnimatorController> controller = Parse(std::string(path) + ".json", parsed);
    controller->assetPath = std::string(path);
    // Taken before the move below empties the unique_ptr; the controller itself keeps its address
    // inside the map.
    const AnimatorController* result = controller.get();
    cache->emplace(std::string(path), std::move(controller));
    return result;
}

std::unique_ptr<AnimatorController> AnimatorController::FromText(std::string_view name, std::string_view text)
{
    nlohmann::json parsed;
    if (!Resources::ParseJson(text, std::string(name) + ": ", parsed))
    {
        return nullptr;
    }
    // Nothing is cached here, so two calls with the same name build two separate controllers.
    std::unique_ptr<AnimatorController> controller = Parse(std::string(name), parsed);
    controller->assetPath = std::string(name);
    return controller;
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(std::string name, const nlohmann::json& json)
{
    auto controller = std::make_unique<AnimatorController>();
    const std::string where = name + ": ";
    if (!json.is_object())
    {
        Log::Error(where + "expected a controller object");
        return controller;
    }
    // States look up clips, and transitions look up states and parameters, so each list must be
    // complete before the one that refers to it. ListCandidates needs the final states and
    // transitions.
    controller->ReadParameters(json, where);
    controller->ReadClips(json, where);
    controller->ReadStates(json, where);
    controller->ReadTransitions(json, where);
    controller->ListCandidates();
    if (json.contains("defaultState"))
    {
        const nlohmann::json& value = json["defaultState"];
        // A value that isn't a string takes the same path as an unknown name: it is logged, and
        // defaultIndex stays 0, the first state that was kept.
        const int index = value.is_string() ? controller->FindState(value.get<std::string>()) : -1;
        if (index < 0)
        {
            Log::Error(where + "/defaultState: no state named " + value.dump());
        }
        else
        {
            controller->defaultIndex = index;
        }
    }
    return controller;
}

// Builds the lists behind TransitionsFrom once, so that nothing has to filter transitionList by
// state later. With transition 0 from state 1, transition 1 from any state and transition 2 from
// state 1, state 1 gets {1, 0, 2} and state 0 gets {1}. Any-state transitions come first, which
// puts them ahead of the state's own whatever their place in the JSON.
void AnimatorController::ListCandidates()
{
    candidates.assign(stateList.size(), {});
    for (int state = 0; state < static_cast<int>(stateList.size()); ++state)
    {
        for (const int from : {anyState, state})
        {
            for (size_t i = 0; i < transitionList.size(); ++i)
            {
                if (transitionList[i].from == from)
                {
                    candidates[state].push_back(static_cast<int>(i));
                }
            }
        }
    }
}

void AnimatorController::ReadParameters(const nlohmann::json& json, const std::string& where)
{
    if (!json.contains("parameters"))
    {
        return;
    }
    const nlohmann::json& list = json["parameters"];
    if (!list.is_array())
    {
        Log::Error(where + "/parameters: expected an array");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string at = where + "/parameters/" + std::to_string(i);
        const nlohmann::json& item = list[i];
        Parameter parameter;
        // Starts empty, so a missing type matches neither name below and the parameter is left
        // out.
        std::string type;
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
        {
            Log::Error(at + "/name: expected a parameter name");
            continue;
        }
        parameter.name = item["name"].get<std::string>();
        Optional(item, "type", at, "\"bool\" or \"trigger\"", type);
        if (type == "bool")
        {
            parameter.type = ParameterType::Bool;
        }
        else if (type == "trigger")
        {
            parameter.type = ParameterType::Trigger;
        }
        else
        {
            Log::Error(at + "/type: expected \"bool\" or \"trigger\"");
            continue;
        }
        // A trigger's "default" is not read, which keeps its defaultValue false.
        if (parameter.type == ParameterType::Bool)
        {
            Optional(item, "default", at, "a boolean", parameter.defaultValue);
        }
        // The first declaration wins. Names must be unique because conditions find their parameter
        // by name.
        if (FindParameter(parameter.name) >= 0)
        {
            Log::Error(at + "/name: parameter \"" + parameter.name + "\" is declared twice");
            continue;
        }
        parameterList.push_back(std::move(parameter));
    }
}

void AnimatorController::ReadClips(const nlohmann::json& json, const std::string& where)
{
    if (!json.contains("clips"))
    {
        return;
    }
    const nlohmann::json& clips = json["clips"];
    if (!clips.is_object())
    {
        Log::Error(where + "/clips: expected an object of clip name -> clip");
        return;
    }
    for (const auto& [clipName, clip] : clips.items())
    {
        // inlineClips owns the clip and clipList only points to it. Growing inlineClips moves the
        // unique_ptrs, not the clips, so those pointers stay good. clipList and clipNames must
        // grow together, since one index serves both.
        inlineClips.push_back(AnimationClip::FromJson(clip, clipName, where + "/clips/" + clipName));
        clipList.push_back(inlineClips.back().get());
        clipNames.push_back(clipName);
    }
}

int AnimatorController::ResolveClip(const std::string& name, const std::string& where)
{
    // Inline clips were added first, so an inline name wins over a file of the same name. Files
    // resolved earlier are found here as well, so two states naming one file share an index.
    for (size_t i = 0; i < clipNames.size(); ++i)
    {
        if (clipNames[i] == name)
        {
            return static_cast<int>(i);
        }
    }
    // A name that fails IsSafePath never reaches the loader and is reported like a missing file.
    const AnimationClip* file = Resources::IsSafePath(name) ? AnimationClip::Load(name) : nullptr;
    if (!file)
    {
        Log::Error(where + ": no clip \"" + name + "\" in the controller and no file " + name + ".json");
        return -1;
    }
    clipList.push_back(file);
    clipNames.push_back(name);
    return static_cast<int>(clipList.size()) - 1;
}

void AnimatorController::ReadStates(const nlohmann::json& json, const std::string& where)
{
    // Missing, wrongly typed and empty lists share one error, and the controller is then left with
    // no states.
    const nlohmann::json* list = json.contains("states") ? &json["states"] : nullptr;
    if (!list || !list->is_array() || list->empty())
    {
        Log::Error(where + "/states: expected a non-empty array of states");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i)
    {
        const std::string at = where + "/states/" + std::to_string(i);
        const nlohmann::json& item = (*list)[i];
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
        {
            Log::Error(at + "/name: expected a state name");
            continue;
        }
        State state;
        state.name = item["name"].get<std::string>();
        // Must run before the push_back below, or the state would find itself.
        if (FindState(state.name) >= 0)
        {
            Log::Error(at + "/name: state \"" + state.name + "\" is declared twice");
            continue;
        }
        std::string clip;
        Optional(item, "clip", at, "a clip name or path", clip);
        if (!clip.empty())
        {
            // If the clip can't be resolved, the state is still kept with clip -1, so transitions
            // that name it remain valid.
            state.clip = ResolveClip(clip, at + "/clip");
        }
        // The clip supplies the default and the state's own "loop" overrides it: a looping clip
        // with "loop": false gives a state that doesn't loop. A missing or wrongly typed "loop"
        // keeps the clip's setting.
        state.loop = state.clip >= 0 && clipList[state.clip]->loop();
        Optional(item, "loop", at, "a boolean", state.loop);
        Optional(item, "speed", at, "a number", state.speed);
        stateList.push_back(std::move(state));
    }
}

void AnimatorController::ReadTransitions(const nlohmann::json& json, const std::string& where)
{
    if (!json.contains("transitions"))
    {
        return;
    }
    const nlohmann::json& list = json["transitions"];
    if (!list.is_array())
    {
        Log::Error(where + "/transitions: expected an array");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string at = where + "/transitions/" + std::to_string(i);
        const nlohmann::json& item = list[i];
        if (!item.is_object())
        {
            Log::Error(at + ": expected a transition object");
            continue;
        }
        Transition transition;
        std::string from;
        std::string to;
        Optional(item, "from", at, "a state name or \"*\"", from);
        Optional(item, "to", at, "a state name", to);
        transition.from = from == "*" ? anyState : FindState(from);
        transition.to = FindState(to);
        // anyState and a failed FindState are both -1, so the text must be checked as well.
        // Without that, a misspelt source name would turn into a transition from any state.
        if (from != "*" && transition.from < 0)
        {
            Log::Error(at + "/from: no state named \"" + from + "\"");
            continue;
        }
        if (transition.to < 0)
        {
            Log::Error(at + "/to: no state named \"" + to + "\"");
            continue;
        }
        Optional(item, "hasExitTime", at, "a boolean", transition.hasExitTime);
        Optional(item, "exitTime", at, "a number", transition.exitTime);
        Optional(item, "duration", at, "a number of seconds", transition.duration);
        Optional(item, "canTransitionToSelf", at, "a boolean", transition.canTransitionToSelf);
        // One unknown parameter drops the whole transition. Keeping it without that condition
        // would let it fire more easily than the JSON asks.
        bool conditionsOk = true;
        // A named array, so that conditions can refer to either it or the JSON without a copy; it
        // has to live as long as that reference. A missing "conditions" simply gives none.
        const nlohmann::json empty = nlohmann::json::array();
        const nlohmann::json& conditions = item.contains("conditions") ? item["conditions"] : empty;
        if (!conditions.is_array())
        {
            Log::Error(at + "/conditions: expected an array");
            continue;
        }
        for (size_t c = 0; c < conditions.size(); ++c)
        {
            const std::string cat = at + "/conditions/" + std::to_string(c);
            const nlohmann::json& cond = conditions[c];
            std::string parameter;
            // An entry that isn't an object leaves the name empty, and the lookup below then
            // reports it.
            if (cond.is_object())
            {
                Optional(cond, "parameter", cat, "a parameter name", parameter);
            }
            Condition condition;
            condition.parameter = FindParameter(parameter);
            if (condition.parameter < 0)
            {
                Log::Error(cat + "/parameter: no parameter named \"" + parameter + "\"");
                conditionsOk = false;
                break;
            }
            // "equals" applies to bools only; for a trigger it is ignored and stays true.
            if (parameterList[condition.parameter].type == ParameterType::Bool)
            {
                Optional(cond, "equals", cat, "a boolean", condition.equals);
            }
            transition.conditions.push_back(condition);
        }
        if (conditionsOk)
        {
            transitionList.push_back(std::move(transition));
        }
    }
}

// Linear search by exact, case-sensitive name. The index also fits parameters(); -1 means no
// match.
int AnimatorController::FindParameter(std::string_view name) const
{
    for (size_t i = 0; i < parameterList.size(); ++i)
    {
        if (parameterList[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Works like FindParameter. During ReadStates it sees only the states kept so far, which is how
// duplicates are caught.
int AnimatorController::FindState(std::string_view name) const
{
    for (size_t i = 0; i < stateList.size(); ++i)
    {
        if (stateList[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
