// Template: an object tree described in JSON, with nested templates and overrides already expanded.
#pragma once

#include "engine/core/Instantiable.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

class GameObject;
class Transform;

class Template : public Instantiable
{
public:
    Template(std::string templateName, std::string assetPath, nlohmann::json expandedRoot);

    // The copy's root is named after the template followed by "(Clone)".
    GameObject* BuildCopy(Transform* parent) const override;

    // The asset's own name (its file name), which copies are named after.
    const std::string& name() const { return templateName; }
    const std::string& path() const { return assetPath; }
    const nlohmann::json& root() const { return expanded; }

    // Loads "Prefab/Enemy/Enemy_1" (.json below the assets root), expanding "template" references.
    // Cached: the same path gives the same object for the whole run. Missing gives nullptr silently;
    // malformed JSON or a bad reference logs an error naming the file and the JSON path.
    static const Template* Load(std::string_view path);
    // Builds a template from JSON text (tests, tools); nested references load from the assets root.
    static std::unique_ptr<Template> FromText(std::string_view name, std::string_view text);
    static void ClearCache();

    // Applies a node patch: scalars replace, "transform"/"rect" merge, "components" merge by type
    // (appended when the type is new), "children" append.
    static void ApplyPatch(nlohmann::json& node, const nlohmann::json& patch, const std::string& where);

private:
    std::string templateName;
    std::string assetPath;
    nlohmann::json expanded;
};

// Builds GameObjects from expanded template nodes.
class TemplateBuilder
{
public:
    // The whole tree is built before any Awake/OnEnable runs, so hooks can find every child.
    static GameObject* Build(const nlohmann::json& node, Transform* parent, const std::string& where,
                             const std::string* rootName = nullptr);

private:
    static GameObject* BuildNode(const nlohmann::json& node, Transform* parent, const std::string& where);
    static void Finish(GameObject* object);
    static void Activate(GameObject* object);
};
