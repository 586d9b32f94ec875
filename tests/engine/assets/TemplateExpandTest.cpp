/*
 * Builds a small chain of template files in a temporary asset folder, loads the outermost and
 * compares its expanded tree with the one written out by hand. The two inner templates are loaded
 * afterwards, so changes leaking back from the expansion would show in them.
 */
#include "TempAssets.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

// Templates named inside templates are expanded where they stand, with their overrides, at any
// depth; the templates they were copied from keep their own trees.
TEST(TemplateExpand, NestedTemplatesTakeTheirOverridesAndLeaveTheirSourcesAlone)
{
    TempAssets assets("template-expand");
    assets.Write("Prefab/Hand.json", R"({"name": "Hand", "children": [{"name": "Finger"}]})");
    assets.Write("Prefab/Base.json",
                 R"({"name": "Base", "children": [{"name": "Arm", "children": [{"template": "Prefab/Hand"}]},
                                                  {"name": "Leg"}]})");
    // Override keys are paths of child names. "Arm/Hand" reaches through Base into the Hand that
    // Base itself pulls in, while "Finger" starts directly below the inserted Hand.
    assets.Write("Prefab/T.json", R"({"name": "R", "children": [
        {"template": "Prefab/Base", "overrides": {"Arm/Hand": {"name": "Grip"}}},
        {"name": "Tail", "children": [{"template": "Prefab/Hand", "overrides": {"Finger": {"name": "Claw"}}}]}]})");

    const Template* made = Template::Load("Prefab/T");
    ASSERT_NE(made, nullptr);
    // The whole tree is compared, so a leftover "template" or "overrides" key would fail as well.
    EXPECT_EQ(made->root(), nlohmann::json::parse(R"({"name": "R", "children": [
        {"name": "Base", "children": [{"name": "Arm", "children": [{"name": "Grip", "children": [{"name": "Finger"}]}]},
                                      {"name": "Leg"}]},
        {"name": "Tail", "children": [{"name": "Hand", "children": [{"name": "Claw"}]}]}]})"));

    const Template* base = Template::Load("Prefab/Base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->root(), nlohmann::json::parse(R"({"name": "Base", "children": [
        {"name": "Arm", "children": [{"name": "Hand", "children": [{"name": "Finger"}]}]}, {"name": "Leg"}]})"));
    const Template* hand = Template::Load("Prefab/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->root(), nlohmann::json::parse(R"({"name": "Hand", "children": [{"name": "Finger"}]})"));
}
