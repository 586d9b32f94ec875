// Materials from assets/Material/<name>.json: fields, the errors a bad asset causes, and the default.
#include "engine/render/Material.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Runs Material::Load and MeshRenderer against small JSON files in a temporary asset root, then
// compares the returned pointers, the fields and the captured log. SetUp points Resources at that
// root and TearDown puts the old one back, because Resources and the active Scene are shared by
// the whole process. Loads are cached by name, so a test writes a file before it first loads that
// name.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousRoot = Resources::Root();
        // The process id keeps test programs that run at the same time out of each other's files.
        root = std::filesystem::temp_directory_path() / ("riftguard-materials-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "Material");
        Resources::SetRoot(root);
        Scene::Active().Clear();
    }
    void TearDown() override
    {
        // The files go last, when Resources no longer points at their directory.
        Scene::Active().Clear();
        Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a Load that follows.
        std::ofstream(root / "Material" / (name + ".json")) << text;
    }

    std::filesystem::path previousRoot;
    std::filesystem::path root;
};
} // namespace

TEST_F(MaterialTest, ReadsEveryField)
{
    Write("TestGlow", R"({"color": "#FF8000", "emission": [0.2, 0.1, 0.0], "lit": false, "transparent": true,
                          "blend": "additive", "tiling": [2, 3], "doubleSided": true, "specular": 0.5, "rim": 0})");
    LogCapture log;
    const Material* glow = Material::Load("Material/TestGlow");
    ASSERT_NE(glow, nullptr);
    // A failed load also returns a usable pointer, the default, so the null check alone would not
    // notice one.
    EXPECT_NE(glow, Material::Default());
    EXPECT_EQ(glow->name, "Material/TestGlow");
    // 0x80 is 128, hence 128 / 255 for green; six digits carry no alpha, which then is 1.
    EXPECT_EQ(glow->color, Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(glow->emission.r, 0.2f);
    EXPECT_FALSE(glow->lit);
    EXPECT_TRUE(glow->transparent);
    EXPECT_TRUE(glow->doubleSided);
    EXPECT_EQ(glow->blend, BlendMode::Additive);
    EXPECT_EQ(glow->tiling, glm::vec2(2.0f, 3.0f));
    EXPECT_FLOAT_EQ(glow->specular, 0.5f);
    EXPECT_FLOAT_EQ(glow->rim, 0.0f);
    EXPECT_EQ(glow->texture, nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    EXPECT_EQ(Material::Load("Material/TestGlow"), glow) << "cached";
}

TEST_F(MaterialTest, MissingMaterialLogsOnceAndGivesTheDefault)
{
    LogCapture log;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    MeshRenderer* first = a->AddComponent<MeshRenderer>();
    MeshRenderer* second = b->AddComponent<MeshRenderer>();
    first->SetMaterial("Material/TestNoSuchThing");
    second->SetMaterial("Material/TestNoSuchThing");
    EXPECT_EQ(first->sharedMaterial(), Material::Default());
    EXPECT_EQ(second->sharedMaterial(), Material::Default());
    EXPECT_EQ(Material::Load("Material/TestNoSuchThing"), Material::Default());
    EXPECT_EQ(log.Count("Material not found: Material/TestNoSuchThing"), 1) << log.Dump();
    // With the count above, this rules out other messages too: three requests for the missing name
    // leave one entry in all.
    EXPECT_EQ(log.Entries().size(), 1u);

    const Material* fallback = Material::Default();
    EXPECT_TRUE(fallback->lit);
    EXPECT_FALSE(fallback->transparent);
    EXPECT_EQ(fallback->texture, nullptr);
    EXPECT_EQ(first->color(), fallback->color);
}

TEST_F(MaterialTest, BadFilesAndFieldsLogTheirPlaceAndKeepSafeValues)
{
    struct Case
    {
        const char* name;
        const char* text;
        // Compared as a prefix, so a case may give only the place, as "/blend" does, and leave the
        // rest of the message open.
        const char* error;
        bool wholeFileRefused; // the default material; else the file's other fields still count
    };
    // "[1, 2]" parses as JSON but is not an object, and it is refused with the same message as the
    // text that breaks off.
    const Case cases[] = {
        {"TestBroken", "{\"color\": [1, 0", "Material/TestBroken.json: malformed JSON", true},
        {"TestList", "[1, 2]", "Material/TestList.json: malformed JSON", true},
        {"TestBadColour", R"({"color": "red", "lit": false})",
         "Material/TestBadColour.json: /color: expected a colour \"#RRGGBB\" or [r, g, b, a]", false},
        {"TestBadBlend", R"({"blend": "glow", "lit": false})", "Material/TestBadBlend.json: /blend", false},
        {"TestNoTexture", R"({"texture": "Texture/TestNone", "lit": false})",
         "Texture not found: Texture/TestNone", false},
    };
    for (const Case& c : cases)
    {
        Write(c.name, c.text);
        // A new capture for each case, so an error from an earlier one cannot count as found.
        LogCapture log;
        const Material* material = Material::Load(std::string("Material/") + c.name);
        ASSERT_NE(material, nullptr) << c.name;
        bool found = false;
        for (const LogEntry& entry : log.Entries())
        {
            found = found || (entry.level == LogLevel::Error && entry.text.starts_with(c.error));
        }
        EXPECT_TRUE(found) << c.name << ": " << log.Dump();
        if (c.wholeFileRefused)
        {
            EXPECT_EQ(material, Material::Default()) << c.name;
        }
        else
        {
            // The default is lit, so false here shows that the field beside the bad one was still
            // read.
            EXPECT_FALSE(material->lit) << c.name;
            EXPECT_EQ(material->color, Color::White()) << c.name;
        }
        EXPECT_EQ(material->blend, BlendMode::Alpha) << c.name;
        EXPECT_EQ(material->texture, nullptr) << c.name;
    }
}

// A renderer made from template fields (every pooled copy) looks its mesh and material up while it
// is made; whatever names or pointers come after must still give what a fresh lookup gives.
TEST_F(MaterialTest, ARendererReadFromFieldsResolvesAtOnceAndFollowsEveryLaterChange)
{
    Write("TestSkinA", R"({"color": "#FF0000"})");
    Write("TestSkinB", R"({"color": "#0000FF"})");
    const Material* a = Material::Load("Material/TestSkinA");
    const Material* b = Material::Load("Material/TestSkinB");
    LogCapture log;
    MeshRenderer* skin = GameObject::Create("Skin")->AddComponent<MeshRenderer>();
    skin->Read(FieldReader(nlohmann::json{{"mesh", "Sphere(12,8)"}, {"material", "Material/TestSkinMissing"}},
                           "Prefab/TestSkin"));
    // Checked before sharedMaterial() is first called: a lookup put off until then would log the
    // same message and hide the delay.
    EXPECT_EQ(log.Count("Material not found: Material/TestSkinMissing"), 1)
        << "looked up when read, before any draw\n"
        << log.Dump();
    EXPECT_EQ(skin->sharedMesh(), Mesh::Get("Sphere(12,8)"));
    EXPECT_EQ(skin->sharedMaterial(), Material::Default());

    struct Step
    {
        const char* name;
        const Material* expected;
    };
    // Spawns set a copy's material on every life: a new name, then the same one again.
    for (const Step& step :
         {Step{"Material/TestSkinA", a}, Step{"Material/TestSkinA", a}, Step{"Material/TestSkinB", b},
          Step{"Material/TestSkinA", a}, Step{"", Material::Default()}})
    {
        // Going from A to A, to B and back to A catches a renderer that skips a changed name or
        // keeps the material of an earlier one.
        skin->SetMaterial(step.name);
        EXPECT_EQ(skin->sharedMaterial(), step.expected) << step.name;
    }

    // A material handed over by pointer under an asset's name is not the asset: naming the asset
    // afterwards gives the asset.
    Material tinted = *a;
    // The copy still has the asset's name and differs only in colour and address, so a renderer
    // comparing names alone would take it for the asset.
    tinted.color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    skin->SetSharedMaterial(&tinted);
    EXPECT_EQ(skin->sharedMaterial(), &tinted);
    // Also takes the renderer off the local copy, which is gone before TearDown clears the scene.
    skin->SetMaterial("Material/TestSkinA");
    EXPECT_EQ(skin->sharedMaterial(), a);

    Mesh handMade = *Mesh::Cube();
    skin->SetMesh(&handMade);
    skin->SetMesh(std::string_view("Cube"));
    EXPECT_EQ(skin->sharedMesh(), Mesh::Cube());
    // The first call by name followed a pointer; this one repeats the name already set, and both
    // must end at the shared cube.
    skin->SetMesh(std::string_view("Cube"));
    EXPECT_EQ(skin->sharedMesh(), Mesh::Cube());
}
