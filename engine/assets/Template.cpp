/*
 * Turns JSON node trees into expanded templates, and those into live GameObjects. Load and
 * FromText parse the text, then Expand replaces a node that names a template with a patched copy
 * of that template's tree, going back through Load for nested references. Templates loaded by path
 * are shared through Cache, while LoadingStack holds the paths still in progress. TemplateBuilder
 * works in three passes that must keep their order: BuildNode creates objects and reads fields,
 * Finish clears the constructing flag, and Activate starts components once the whole tree is in
 * place.
 */
#include "engine/assets/Template.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TransformReader.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <map>
#include <vector>

namespace
{
// Owns the loaded templates; the plain pointers Load gives out hold until ClearCache. The
// std::less<> comparator allows lookup by string_view without building a string.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Cache()
{
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> cache;
    return cache;
}

// Paths being expanded right now, to catch a template that contains itself.
std::vector<std::string>& LoadingStack()
{
    static std::vector<std::string> stack;
    return stack;
}

// The text at `key` of an object node; `fallback` when the node is not an object or the field not text.
std::string TextField(const nlohmann::json& node, const char* key, const std::string& fallback = {})
{
    if (!node.is_object())
    {
        return fallback;
    }
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Walks down by child name, one step per slash: "Body/Arm" finds Body among the node's children,
// then Arm among Body's. The first child with a matching name wins, an empty path gives the node
// itself, and a missing step gives null. The result points into the tree, so it must be used
// before the arrays on the way change.
nlohmann::json* FindChildNode(nlohmann::json& node, std::string_view path)
{
    nlohmann::json* current = &node;
    while (!path.empty() && current)
    {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        nlohmann::json* next = nullptr;
        if (current->contains("children") && (*current)["children"].is_array())
        {
            for (nlohmann::json& child : (*current)["children"])
            {
                if (child.is_object() && TextField(child, "name") == step)
                {
                    next = &child;
                    break;
                }
            }
        }
        current = next;
    }
    return current;
}

// Declared ahead because Expand and ExpandChildren call each other.
void Expand(nlohmann::json& node, const std::string& where);

void ExpandChildren(nlohmann::json& node, const std::string& where)
{
    if (!node.contains("children"))
    {
        return;
    }
    if (!node["children"].is_array())
    {
        Log::Error(where + "/children: expected an array");
        node.erase("children");
        return;
    }
    nlohmann::json& children = node["children"];
    for (size_t i = 0; i < children.size(); ++i)
    {
        Expand(children[i], where + "/children/" + std::to_string(i));
    }
}

// Expands the node where it lies. A copy of each subtree at every level above it (the parsed file
// copied once per depth) was a fifth of loading the templates; now only a base template's tree is
// copied, into the node that names it.
void Expand(nlohmann::json& node, const std::string& where)
{
    if (!node.is_object())
    {
        Log::Error(where + ": expected an object node");
        // A placeholder takes the bad node's place, so its siblings keep their indices in the
        // array and in error paths.
        node = nlohmann::json::object({{"name", "Invalid"}});
        return;
    }
    if (!node.contains("template"))
    {
        ExpandChildren(node, where);
        return;
    }
    if (!node["template"].is_string())
    {
        Log::Error(where + "/template: expected a template path");
        node = nlohmann::json::object({{"name", "Invalid"}});
        return;
    }
    const std::string path = node["template"].get<std::string>();
    // The tree behind this pointer is already expanded. Null also comes back for a path still
    // being expanded further up, which is how a cycle ends.
    const Template* base = Template::Load(path);
    if (!base)
    {
        Log::Error(where + "/template: cannot load template \"" + path + "\"");
        // Keeps only the node's name; its other fields and children are dropped with the failed
        // reference.
        node = nlohmann::json::object({{"name", TextField(node, "name", "Missing")}});
        return;
    }
    // A copy, because the cached base is shared. Layers follow in rising priority: the base tree,
    // its file name, the node's own fields, then the overrides. A node with template "a/Orc" and
    // name "Boss" starts out as Orc and ends as Boss.
    nlohmann::json result = base->root();
    result["name"] = base->name();
    nlohmann::json& own = node; // what the node says of itself, used up here
    // Both keys must go before patching, since ApplyPatch would store them as plain fields. A
    // template key left on an expanded node would be expanded again when a parent's children are
    // walked.
    own.erase("template");
    nlohmann::json overrides =
        own.contains("overrides") ? std::move(own["overrides"]) : nlohmann::json::object();
    own.erase("overrides");
    Template::ApplyPatch(result, own, where);
    if (!overrides.is_object())
    {
        Log::Error(where + "/overrides: expected an object of child path -> patch");
    }
    else
    {
        for (auto& [childPath, patch] : overrides.items())
        {
            // Runs after the node's own patch, so children the node added can be targeted too.
            // Those that are references are not expanded yet, so only what is written on them can
            // be found.
            nlohmann::json* target = FindChildNode(result, childPath);
            if (!target)
            {
                Log::Error(where + "/overrides/" + childPath + ": no such child in \"" + path + "\"");
                continue;
            }
            Template::ApplyPatch(*target, patch, where + "/overrides/" + childPath);
        }
    }
    // Children from the base are already expanded and are merely walked; this is for the ones
    // added by the node or its overrides, which may name templates themselves.
    ExpandChildren(result, where);
    node = std::move(result);
}
} // namespace

Template::Template(std::string name, std::string path, nlohmann::json root)
    : templateName(std::move(name)), assetPath(std::move(path)), expanded(std::move(root))
{
}

// Changes node in place, one key at a time, for both a node's own fields and its overrides. With
// components [{type A, x 1}], the patch [{type A, x 2}, {type B}] gives [{type A, x 2}, {type B}].
// The node must be an object, as its fields are reached by key.
void Template::ApplyPatch(nlohmann::json& node, const nlohmann::json& patch, const std::string& where)
{
    if (!patch.is_object())
    {
        Log::Error(where + ": expected a patch object");
        return;
    }
    for (auto& [key, value] : patch.items())
    {
        if (key == "components" && value.is_array())
        {
            nlohmann::json& components = node["components"];
            // Access by key creates a null when the field is absent, so this covers a node without
            // components as well as one with a field of another kind.
            if (!components.is_array())
            {
                components = nlohmann::json::array();
            }
            for (size_t i = 0; i < value.size(); ++i)
            {
                const nlohmann::json& component = value[i];
                if (!component.is_object())
                {
                    Log::Error(where + "/components/" + std::to_string(i) + ": expected a component object");
                    continue;
                }
                const std::string type = TextField(component, "type");
                // Only the first component of the type is patched; a second one of the same type
                // keeps its values.
                auto it = std::find_if(components.begin(), components.end(),
                                       [&](const nlohmann::json& c) { return TextField(c, "type") == type; });
                if (it != components.end())
                {
                    // Nested objects merge, arrays are replaced whole, and a null in the patch
                    // removes the inherited field.
                    it->merge_patch(component);
                }
                else
                {
                    components.push_back(component);
                }
            }
        }
        else if (key == "children" && value.is_array())
        {
            nlohmann::json& children = node["children"];
            if (!children.is_array())
            {
                children = nlohmann::json::array();
            }
            for (const nlohmann::json& child : value)
            {
                children.push_back(child);
            }
        }
        else if ((key == "transform" || key == "rect") && value.is_object() && node.contains(key))
        {
            // Fields the patch leaves out keep their values. When the node has no such key yet,
            // the last branch stores the patch value whole.
            node[key].merge_patch(value);
        }
        else
        {
            node[key] = value;
        }
    }
}

// The cache key is the path as written. Failures are not cached, so a missing or malformed file is
// tried again at the next call.
const Template* Template::Load(std::string_view path)
{
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
    {
        return it->second.get();
    }
    std::optional<std::filesystem::path> file = Resources::Resolve(path, {".json"});
    if (!file)
    {
        return nullptr;
    }
    auto& stack = LoadingStack();
    // A template enters the cache only after expansion, so a path met again during its own
    // expansion gets this far. If A names B and B names A, the inner Load of A gives null, B
    // receives a placeholder there, and both still finish loading.
    if (std::find(stack.begin(), stack.end(), path) != stack.end())
    {
        Log::Error(std::string(path) + ".json: the template contains itself");
        return nullptr;
    }
    nlohmann::json parsed;
    if (!Resources::ReadJson(*file, std::string(path) + ".json: ", parsed))
    {
        return nullptr;
    }
    stack.emplace_back(path);
    Expand(parsed, std::string(path) + ".json: ");
    stack.pop_back();
    auto created = std::make_unique<Template>(file->stem().string(), std::string(path), std::move(parsed));
    // Taken before the move below hands ownership to the cache.
    const Template* result = created.get();
    cache.emplace(std::string(path), std::move(created));
    return result;
}

// The result belongs to the caller and enters neither the cache nor LoadingStack. The name doubles
// as the path, so it labels errors and names the copies.
std::unique_ptr<Template> Template::FromText(std::string_view name, std::string_view text)
{
    nlohmann::json parsed;
    if (!Resources::ParseJson(text, std::string(name) + ": ", parsed))
    {
        return nullptr;
    }
    Expand(parsed, std::string(name) + ": ");
    return std::make_unique<Template>(std::string(name), std::string(name), std::move(parsed));
}

GameObject* Template::BuildCopy(Transform* parent) const
{
    const std::string cloneName = templateName + "(Clone)";
    // The expanded tree is only read, so one template can serve many copies.
    return TemplateBuilder::Build(expanded, parent, assetPath + ".json: ", &cloneName);
}

void Template::ClearCache()
{
    // Destroys the cached templates, so pointers obtained from Load must not be used afterwards.
    Cache().clear();
}

// The root is renamed before Finish and Activate, so components that start up see the final name.
// When the root is inactive, by itself or through its parent, no component is activated here.
GameObject* TemplateBuilder::Build(const nlohmann::json& node, Transform* parent, const std::string& where,
                                   const std::string* rootName)
{
    GameObject* root = BuildNode(node, parent, where);
    if (rootName)
    {
        root->name = *rootName;
    }
    Finish(root);
    if (root->activeInHierarchy())
    {
        Activate(root);
    }
    return root;
}

GameObject* TemplateBuilder::BuildNode(const nlohmann::json& node, Transform* parent,
                                       const std::string& where)
{
    // Bound to a kept empty object: a conditional between `node` and a temporary would copy the whole
    // node, children and all, for every object of every copy built.
    static const nlohmann::json noFields = nlohmann::json::object();
    const nlohmann::json& fields = node.is_object() ? node : noFields;
    // A rect field decides first, then the parent: under a RectTransform, a node with neither
    // field becomes a rect too, while one with a transform field does not. If both fields are
    // present, rect is read and transform is ignored.
    const bool rect = fields.contains("rect") ||
                      (parent && dynamic_cast<RectTransform*>(parent) && !fields.contains("transform"));
    if (!node.is_object())
    {
        Log::Error(where + ": expected an object node");
    }
    if (fields.contains("name") && !fields["name"].is_string())
    {
        Log::Error(where + "/name: expected text");
    }
    // The object joins its parent before its own children are built, so the recursion below can
    // pass its transform on. A node that is not an object still yields one, named GameObject.
    GameObject* object =
        Scene::Active().CreateObject(TextField(fields, "name", "GameObject"), parent, rect, true);
    FieldReader reader(fields, where);
    reader.Get("tag", object->tag);
    reader.Get("layer", object->layer);
    bool active = true;
    reader.Get("active", active);
    object->SetActive(active);
    if (fields.contains("transform") || fields.contains("rect"))
    {
        TransformReader::Read(*object->transform(), reader.Child(rect ? "rect" : "transform"));
    }
    if (fields.contains("components"))
    {
        const nlohmann::json& components = fields["components"];
        for (size_t i = 0; components.is_array() && i < components.size(); ++i)
        {
            const std::string at = where + "/components/" + std::to_string(i);
            if (!components[i].is_object())
            {
                Log::Error(at + ": expected a component object");
                // A bad entry is skipped alone; the remaining components are still added.
                continue;
            }
            const std::string type = TextField(components[i], "type");
            std::unique_ptr<Component> component = ComponentRegistry::Create(type);
            if (!component)
            {
                Log::Error(at + ": unknown component type \"" + type + "\"");
                continue;
            }
            // The component is attached before its fields are read. The returned pointer is needed
            // because ownership has moved to the object.
            Component* added = object->AddComponent(std::move(component));
            added->Read(FieldReader(components[i], at));
        }
    }
    if (fields.contains("children") && fields["children"].is_array())
    {
        const nlohmann::json& children = fields["children"];
        for (size_t i = 0; i < children.size(); ++i)
        {
            BuildNode(children[i], object->transform(), where + "/children/" + std::to_string(i));
        }
    }
    return object;
}

// Covers the whole tree before the first Activate, so no component starts while a relative is
// still marked as constructing.
void TemplateBuilder::Finish(GameObject* object)
{
    object->constructing = false;
    for (size_t i = 0; i < object->ChildCount(); ++i)
    {
        Finish(object->ChildObject(i));
    }
}

// Starts an object's own components before those of its children, depth first, leaving out
// inactive branches.
void TemplateBuilder::Activate(GameObject* object)
{
    // Starting a component can run code that destroys this object; the weak reference shows that
    // before the object is touched again.
    WeakRef<GameObject> self(object);
    // The size, the reference and the active state are checked before each step, so components
    // added meanwhile are included and a deactivated object stops at once.
    for (size_t i = 0; i < object->components.size() && self && object->activeInHierarchy(); ++i)
    {
        object->ActivateComponent(object->components[i].get());
    }
    // The reference is tested before ChildCount, as activating a child may also destroy the
    // parent.
    for (size_t i = 0; self && i < object->ChildCount(); ++i)
    {
        GameObject* child = object->ChildObject(i);
        if (child->activeInHierarchy())
        {
            Activate(child);
        }
    }
}
