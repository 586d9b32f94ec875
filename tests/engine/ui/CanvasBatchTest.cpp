#include "UiTestScene.h"

#include "engine/core/FrameLoop.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

#include <glm/geometric.hpp>

using namespace uitest;

namespace
{
class CanvasBatchTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        icon.texture = &iconTexture;
        icon.size = {32.0f, 32.0f};
        canvas = ScreenCanvas("Canvas");
    }

    // World x of a graphic's left edge: which graphic a batch's vertices come from.
    static float LeftEdge(const Image* image)
    {
        glm::vec3 c[4];
        image->rectTransform()->GetWorldCorners(c);
        return c[0].x;
    }

    Texture iconTexture{4, 4};
    Sprite icon;
    Canvas* canvas = nullptr;
};
} // namespace

TEST_F(CanvasBatchTest, ConsecutiveGraphicsOfOneTextureMergeAndDrawOrderIsKept)
{
    Transform* root = canvas->transform();
    Image* a = ImageNode("A", root, {-300, 0});
    Image* b = ImageNode("B", root, {-200, 0});
    Image* c = ImageNode("C", root, {-100, 0});
    c->SetSprite(&icon);
    Image* d = ImageNode("D", root, {0, 0});
    Image* e = ImageNode("E", d->transform(), {100, 0}); // child: drawn after its parent
    e->SetSprite(&icon);
    Image* hidden = ImageNode("Hidden", root, {200, 0});
    hidden->gameObject()->SetActive(false);
    Image* off = ImageNode("Off", root, {300, 0});
    off->SetEnabled(false);

    const std::vector<UIDrawBatch>& batches = canvas->Batches();
    ASSERT_EQ(batches.size(), 4u);
    Texture* atlas = GlyphAtlas::Instance().texture();
    EXPECT_EQ(batches[0].texture, atlas);
    EXPECT_EQ(batches[1].texture, &iconTexture);
    EXPECT_EQ(batches[2].texture, atlas);
    EXPECT_EQ(batches[3].texture, &iconTexture);
    EXPECT_EQ(batches[0].vertices.size(), 8u);
    EXPECT_EQ(batches[0].indices.size(), 12u);
    EXPECT_NEAR(batches[0].vertices[0].position.x, LeftEdge(a), 1e-5f);
    EXPECT_NEAR(batches[0].vertices[4].position.x, LeftEdge(b), 1e-5f);
    EXPECT_NEAR(batches[1].vertices[0].position.x, LeftEdge(c), 1e-5f);
    EXPECT_NEAR(batches[2].vertices[0].position.x, LeftEdge(d), 1e-5f);
    EXPECT_NEAR(batches[3].vertices[0].position.x, LeftEdge(e), 1e-5f);
    for (const UIDrawBatch& batch : batches)
    {
        for (uint32_t index : batch.indices)
        {
            ASSERT_LT(index, batch.vertices.size());
        }
        EXPECT_NEAR(batch.vertices[0].position.z, 100.0f, 1e-4f);
    }

    // Moving C first lets A and B merge with D: atlas [A B] is now after C.
    c->transform()->SetAsFirstSibling();
    const std::vector<UIDrawBatch>& reordered = canvas->Batches();
    ASSERT_EQ(reordered.size(), 3u);
    EXPECT_EQ(reordered[0].texture, &iconTexture);
    EXPECT_EQ(reordered[1].vertices.size(), 12u);
    EXPECT_NEAR(reordered[1].vertices[8].position.x, LeftEdge(d), 1e-5f);
}

TEST_F(CanvasBatchTest, BatchesRebuildOnlyWhenSomethingChanged)
{
    Image* image = ImageNode("Image", canvas->transform());
    canvas->Batches();
    const int built = canvas->rebuildCount();
    canvas->Batches();
    canvas->Batches();
    EXPECT_EQ(canvas->rebuildCount(), built);

    image->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(canvas->Batches()[0].vertices[0].color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(canvas->rebuildCount(), built + 1);

    image->transform()->SetLocalPosition({50.0f, 0.0f, 0.0f});
    EXPECT_NEAR(canvas->Batches()[0].vertices[0].position.x, 0.0f, 1e-5f); // left edge at 50 - 50
    image->rectTransform()->SetSizeDelta({300.0f, 100.0f});
    EXPECT_NEAR(canvas->Batches()[0].vertices[0].position.x, -1.0f, 1e-5f);
    image->gameObject()->SetActive(false);
    EXPECT_TRUE(canvas->Batches().empty());
}

TEST_F(CanvasBatchTest, NestedCanvasGroupsMultiplyAlpha)
{
    GameObject* outer = Node("Outer", canvas->transform());
    CanvasGroup* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->alpha = 0.5f;
    GameObject* inner = Node("Inner", outer->transform());
    CanvasGroup* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Image* deep = ImageNode("Deep", inner->transform());
    deep->SetColor({1.0f, 1.0f, 1.0f, 0.8f});
    Image* shallow = ImageNode("Shallow", outer->transform());
    shallow->SetSprite(&icon); // its own batch

    const std::vector<UIDrawBatch>* batches = &canvas->Batches();
    ASSERT_EQ(batches->size(), 2u);
    EXPECT_NEAR((*batches)[0].vertices[0].color.a, 0.8f * 0.25f, 1e-6f);
    EXPECT_NEAR((*batches)[1].vertices[0].color.a, 0.5f, 1e-6f);

    innerGroup->ignoreParentGroups = true;
    batches = &canvas->Batches();
    EXPECT_NEAR((*batches)[0].vertices[0].color.a, 0.8f * 0.5f, 1e-6f);

    // A group at zero draws nothing below it.
    outerGroup->alpha = 0.0f;
    innerGroup->ignoreParentGroups = false;
    EXPECT_TRUE(canvas->Batches().empty());
}

TEST_F(CanvasBatchTest, FadeTweensDriveGroupsAndGraphics)
{
    GameObject* panel = Node("Panel", canvas->transform());
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    Image* image = panel->AddComponent<Image>();
    Tween::Fade(group, 0.0f, 0.5f);
    Tween::Fade(image, 0.25f, 0.5f);
    for (int i = 0; i < 40; ++i)
    {
        FrameLoop::RunFrame(1.0f / 60.0f);
    }
    EXPECT_NEAR(group->alpha, 0.0f, 1e-5f);
    EXPECT_NEAR(image->color().a, 0.25f, 1e-5f);
    Tween::KillAll();
}

TEST_F(CanvasBatchTest, ShadowAndOutlineDrawCopiesBehindTheGraphic)
{
    Image* image = ImageNode("Image", canvas->transform(), {0, 0}, {100, 100});
    Shadow* shadow = image->gameObject()->AddComponent<Shadow>();
    shadow->SetEffectColor({0.0f, 0.0f, 1.0f, 0.5f});
    shadow->SetEffectDistance({4.0f, -6.0f});
    const UIMesh& mesh = image->Mesh(1.0f);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // The first triangle drawn is the shadow's, offset and in the effect colour.
    const UIVertex& first = mesh.vertices[mesh.indices[0]];
    EXPECT_EQ(first.color, Color(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_NEAR(first.position.x, -46.0f, 1e-5f);
    EXPECT_NEAR(first.position.y, -56.0f, 1e-5f);
    EXPECT_EQ(mesh.vertices[mesh.indices[6]].color, Color::White());

    // Colour changes reach the canvas.
    canvas->Batches();
    shadow->SetEffectColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(canvas->Batches()[0].vertices[4].color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    Object::Destroy(shadow);
    FrameLoop::RunFrame(1.0f / 60.0f);
    Outline* outline = image->gameObject()->AddComponent<Outline>();
    outline->SetEffectDistance({2.0f, 2.0f});
    const UIMesh& outlined = image->Mesh(1.0f);
    EXPECT_EQ(outlined.vertices.size(), 20u);
    EXPECT_EQ(outlined.indices.size(), 30u);
    // The original quad is drawn last.
    EXPECT_EQ(outlined.indices[24], 0u);
}

TEST_F(CanvasBatchTest, ButtonTintAndTextShareTheCanvasBuild)
{
    // Untextured images and texts both sample the glyph atlas, so a panel with its label is one batch.
    Image* panel = ImageNode("Panel", canvas->transform(), {0, 0}, {300, 100});
    GameObject* label = Node("Label", panel->transform(), {0, 0}, {300, 100});
    Text* text = label->AddComponent<Text>();
    text->SetText("Gold");
    text->SetFontSize(30.0f);
    const std::vector<UIDrawBatch>& batches = canvas->Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].vertices.size(), 4u + 4u * 4u);
    panel->SetTintColor({0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_NEAR(canvas->Batches()[0].vertices[0].color.r, 0.5f, 1e-6f);
}

TEST_F(CanvasBatchTest, WorldSpaceCanvasKeepsItsOwnPlacement)
{
    GameObject* object = GameObject::Create("Bar", nullptr, true);
    Canvas* world = object->AddComponent<Canvas>();
    world->renderMode = Canvas::RenderMode::WorldSpace;
    object->transform()->SetPosition({3.0f, 1.0f, 2.0f});
    object->transform()->SetLocalScale(glm::vec3(0.01f));
    static_cast<RectTransform*>(object->transform())->SetSizeDelta({200.0f, 40.0f});
    ImageNode("Fill", object->transform(), {0, 0}, {200, 40});
    const std::vector<UIDrawBatch>& batches = world->Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_LT(glm::distance(batches[0].vertices[0].position, glm::vec3(2.0f, 0.8f, 2.0f)), 1e-5f);
    EXPECT_FALSE(world->isScreenSpace());
}

TEST_F(CanvasBatchTest, AnOverridingCanvasInsideAScaledOneKeepsItsScaleAndGroups)
{
    // The interface root's shape: one scaled canvas with layer canvases of their own inside.
    GameObject* group = Node("Group", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* layerObject = Node("ModalPanel", group->transform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    Canvas* layer = layerObject->AddComponent<Canvas>();
    layer->overrideSorting = true;
    layer->sortingOrder = 20;
    Image* image = ImageNode("Dialog", layerObject->transform(), {100, 0}, {200, 100});
    ImageNode("Behind", canvas->transform());

    EXPECT_EQ(Canvas::ActiveCanvases().back(), layer);
    EXPECT_TRUE(layer->isScreenSpace());
    EXPECT_NEAR(layer->pixelScale(), 450.0f / 750.0f, 1e-6f);
    // The outer canvas draws only its own image; the layer draws the dialog, in interface units.
    ASSERT_EQ(canvas->Batches().size(), 1u);
    EXPECT_EQ(canvas->Batches()[0].vertices.size(), 4u);
    const std::vector<UIDrawBatch>& batches = layer->Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NEAR(batches[0].vertices[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(batches[0].vertices[0].position.z, 100.0f, 1e-4f);
    EXPECT_NEAR(batches[0].vertices[0].color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(image->transform()->lossyScale().x, 0.01f, 1e-7f);
}
