#include "TempAssets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>

// Templates with fields of the wrong kind, broken text or absurd nesting: each names its file and
// place in the log and yields a usable object tree or nothing, never an abort.
TEST(TemplateFaults, WrongKindsAreReportedWithTheirJsonPathAndGetDefaults)
{
    struct Case
    {
        const char* text;
        const char* error;
        const char* childName; // the first child's name once built, when there is one
    };
    const Case cases[] = {
        {R"({"name": 5})", "Prefab/T.json: /name: expected text", nullptr},
        {R"({"name": "R", "children": [{"name": 5}]})", "Prefab/T.json: /children/0/name: expected text",
         "GameObject"},
        {R"({"name": "R", "components": [7]})", "Prefab/T.json: /components/0: expected a component object",
         nullptr},
        {R"({"name": "R", "components": [{"type": 3}]})",
         "Prefab/T.json: /components/0: unknown component type \"\"", nullptr},
        {R"({"name": "R", "template": "Prefab/Base", "overrides": {"Kid": {"name": "K"}}})",
         "Prefab/T.json: /overrides/Kid: no such child in \"Prefab/Base\"", "GameObject"},
        {R"({"name": "R", "template": "Prefab/Base", "components": ["x"]})",
         "Prefab/T.json: /components/0: expected a component object", "GameObject"},
    };
    for (const Case& c : cases)
    {
        TempAssets assets("template-faults");
        // A child whose name is not text must not stop an override from looking for another child.
        assets.Write("Prefab/Base.json", R"({"name": "Base", "children": [{"name": 5}, {"name": "Other"}]})");
        assets.Write("Prefab/T.json", c.text);
        LogCapture log;
        const Template* loaded = Template::Load("Prefab/T");
        ASSERT_NE(loaded, nullptr) << c.text;
        GameObject* made = Object::Instantiate(loaded);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.text << "\n" << log.Dump();
        if (c.childName)
        {
            ASSERT_GE(made->ChildCount(), 1u) << c.text;
            EXPECT_EQ(made->ChildObject(0)->name, c.childName) << c.text;
        }
        Scene::Active().Clear(true);
    }
}

TEST(TemplateFaults, BrokenTextNamesLineAndColumnAndDeepNestingIsRefused)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{\n  \"name\": \"R\",\n  \"children\": [}\n",
         "Prefab/T.json: malformed JSON at line 3, column 16: syntax "
         "error while parsing value - unexpected '}'; expected '[', '{', "
         "or a literal"},
        {std::string(200000, '['), "Prefab/T.json: nested deeper than 128 levels"},
        {"{\"a\":" + std::string(129, '[') + std::string(129, ']') + "}",
         "Prefab/T.json: nested deeper than 128 levels"},
    };
    for (const Case& c : cases)
    {
        TempAssets assets("template-text");
        assets.Write("Prefab/T.json", c.text);
        LogCapture log;
        EXPECT_EQ(Template::Load("Prefab/T"), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << log.Dump();
    }
    // Brackets inside texts are not nesting.
    TempAssets assets("template-text");
    assets.Write("Prefab/T.json", "{\"name\": \"" + std::string(300, '[') + "\\\"{\"}");
    EXPECT_NE(Template::Load("Prefab/T"), nullptr);
}
