/*
 * Loads a scene file and fills the active scene with its objects. The objects array is wrapped as
 * the children of a made-up template, so Template::FromText expands references just as in template
 * files, and TemplateBuilder then builds each child as a root object.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

bool SceneLoader::Load(std::string_view path)
{
    const std::string file = std::string(path) + ".json";
    std::optional<TextAsset> text = Resources::LoadText(path);
    if (!text)
    {
        Log::Error("Scene not found: " + file);
        return false;
    }
    // The scene file is itself a template whose children are the root objects.
    nlohmann::json parsed;
    if (!Resources::ParseJson(text->text, file + ": ", parsed))
    {
        return false;
    }
    if (!parsed.is_object() || !parsed.contains("objects") || !parsed["objects"].is_array())
    {
        Log::Error(file + ": expected {\"objects\": [...]}");
        return false;
    }
    // Clearing waits for the parse and shape checks, so a missing or malformed file leaves the
    // current scene alone.
    Scene::Active().Clear(true);
    nlohmann::json wrapper = {{"name", "scene"}, {"children", parsed["objects"]}};
    std::unique_ptr<Template> expanded = Template::FromText(path, wrapper.dump());
    if (!expanded)
    {
        return false;
    }
    // Refers into expanded, which must outlive the loop. The wrapper guarantees the children
    // array.
    const nlohmann::json& objects = expanded->root()["children"];
    for (size_t i = 0; i < objects.size(); ++i)
    {
        TemplateBuilder::Build(objects[i], nullptr, file + ": /objects/" + std::to_string(i));
    }
    return true;
}
