/*
 * Checks how a canvas turns its graphics into draw batches: which graphics share one, in what
 * order they are drawn and when the batches are built again. Two textures do most of the work:
 * plain images and texts sample the glyph atlas, while images given the fixture's icon use a
 * texture of their own, so vertex counts and textures show what was merged. Batches returns a
 * reference into the canvas, and tests that need an earlier result after a change copy it. The
 * longer tests carry one canvas through a list of changes and compare it after each with a twin
 * built from nothing, or with a table of expected answers.
 */
#include "UiTestScene.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/InterfaceSpace.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
        // Corner 0 lies on the left edge only while the graphic is neither turned nor mirrored,
        // which holds for the tests that call this.
        glm::vec3 c[4];
        image->rectTransform()->GetWorldCorners(c);
        return c[0].x;
    }

    // Declared before the sprite that points at it, so it is destroyed after it. Tests recognise
    // icon batches by this object's address.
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
    // There are two ways of being left out, an inactive object and a disabled component, and
    // neither may leave vertices or split a batch.
    Image* hidden = ImageNode("Hidden", root, {200, 0});
    hidden->gameObject()->SetActive(false);
    Image* off = ImageNode("Off", root, {300, 0});
    off->SetEnabled(false);

    const std::vector<UIDrawBatch>& batches = canvas->Batches();
    // Hierarchy order A B C D E means atlas, atlas, icon, atlas, icon: four runs of one texture.
    // With no graphic free to move past its neighbour, each run is a batch.
    ASSERT_EQ(batches.size(), 4u);
    Texture* atlas = GlyphAtlas::Instance().texture();
    EXPECT_EQ(batches[0].texture, atlas);
    EXPECT_EQ(batches[1].texture, &iconTexture);
    EXPECT_EQ(batches[2].texture, atlas);
    EXPECT_EQ(batches[3].texture, &iconTexture);
    // Two plain quads, A and B, each with four vertices and six indices. B's quad therefore starts
    // at vertex 4.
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
            // Indices count from the start of their own batch, not from the start of the canvas.
            ASSERT_LT(index, batch.vertices.size());
        }
        EXPECT_NEAR(batch.vertices[0].position.z, 100.0f, 1e-4f);
    }

    // (Neighbours touch edge to edge, which counts as overlapping, so none may move past another.)
    // Moving C first lets A and B merge with D: atlas [A B] is now after C.
    c->transform()->SetAsFirstSibling();
    const std::vector<UIDrawBatch>& reordered = canvas->Batches();
    // The order is now C, A, B, D, E: icon, three atlas quads, icon. D's quad starts at vertex 8,
    // behind those of A and B.
    ASSERT_EQ(reordered.size(), 3u);
    EXPECT_EQ(reordered[0].texture, &iconTexture);
    EXPECT_EQ(reordered[1].vertices.size(), 12u);
    EXPECT_NEAR(reordered[1].vertices[8].position.x, LeftEdge(d), 1e-5f);
}

// The canvas builds on demand: a call with nothing changed must leave the rebuild count alone, and
// a call after a setter must already show the new value without a frame in between.
TEST_F(CanvasBatchTest, BatchesRebuildOnlyWhenSomethingChanged)
{
    Image* image = ImageNode("Image", canvas->transform());
    canvas->Batches();
    // Read after the first build, so that the checks depend only on the difference from here.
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
    // The image is centred at x = 50 and now 300 units wide, so its left edge is at 50 - 150 =
    // -100 units, which is -1 in the world at 0.01 per unit.
    EXPECT_NEAR(canvas->Batches()[0].vertices[0].position.x, -1.0f, 1e-5f);
    image->gameObject()->SetActive(false);
    // A canvas with nothing to draw gives an empty list, not a batch without vertices.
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

    // Held as a pointer so that it can be set anew from the later call.
    const std::vector<UIDrawBatch>* batches = &canvas->Batches();
    ASSERT_EQ(batches->size(), 2u);
    // Deep lies under both groups: 0.8 * 0.5 * 0.5 = 0.2. Shallow is white under the outer group
    // alone and keeps 0.5.
    EXPECT_NEAR((*batches)[0].vertices[0].color.a, 0.8f * 0.25f, 1e-6f);
    EXPECT_NEAR((*batches)[1].vertices[0].color.a, 0.5f, 1e-6f);

    // Group fields are assigned directly, without a setter, so the canvas has to notice the change
    // itself at the next call. Only the inner 0.5 then applies to Deep, giving 0.4.
    innerGroup->ignoreParentGroups = true;
    batches = &canvas->Batches();
    EXPECT_NEAR((*batches)[0].vertices[0].color.a, 0.8f * 0.5f, 1e-6f);

    // A group at zero draws nothing below it.
    outerGroup->alpha = 0.0f;
    // Needed for the check below: while the inner group ignores its parents, the zero above it
    // would not reach Deep.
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
    // Forty frames are about 0.67 s, past the end of both half-second fades. Group and image share
    // an object, yet each tween must change only its own alpha.
    for (int i = 0; i < 40; ++i)
    {
        FrameLoop::RunFrame(1.0f / 60.0f);
    }
    EXPECT_NEAR(group->alpha, 0.0f, 1e-5f);
    EXPECT_NEAR(image->color().a, 0.25f, 1e-5f);
    // Tweens are kept globally, so none may be left running into the next test.
    Tween::KillAll();
}

TEST_F(CanvasBatchTest, ShadowAndOutlineDrawCopiesBehindTheGraphic)
{
    Image* image = ImageNode("Image", canvas->transform(), {0, 0}, {100, 100});
    Shadow* shadow = image->gameObject()->AddComponent<Shadow>();
    shadow->SetEffectColor({0.0f, 0.0f, 1.0f, 0.5f});
    shadow->SetEffectDistance({4.0f, -6.0f});
    // The mesh holds the image's own quad in vertices 0 to 3 and the shadow's copy behind it,
    // while the indices name the copy first. Vertex order and draw order therefore differ, which
    // is why the checks go through the indices.
    const UIMesh& mesh = image->Mesh(1.0f);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // The first triangle drawn is the shadow's, offset and in the effect colour.
    const UIVertex& first = mesh.vertices[mesh.indices[0]];
    EXPECT_EQ(first.color, Color(0.0f, 0.0f, 1.0f, 0.5f));
    // The image's lower left corner is (-50, -50); moved by (4, -6) it lands at (-46, -56).
    EXPECT_NEAR(first.position.x, -46.0f, 1e-5f);
    EXPECT_NEAR(first.position.y, -56.0f, 1e-5f);
    EXPECT_EQ(mesh.vertices[mesh.indices[6]].color, Color::White());

    // Colour changes reach the canvas.
    canvas->Batches();
    // The build just before this line holds the old colour, so the next call passes only if the
    // setter marked the canvas as changed. Vertex 4 is the first of the shadow's copy.
    shadow->SetEffectColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(canvas->Batches()[0].vertices[4].color, Color(1.0f, 0.0f, 0.0f, 1.0f));

    Object::Destroy(shadow);
    // The destroyed shadow is gone only after a frame. Without one it could still add its copy to
    // the vertex count of the outline.
    FrameLoop::RunFrame(1.0f / 60.0f);
    Outline* outline = image->gameObject()->AddComponent<Outline>();
    outline->SetEffectDistance({2.0f, 2.0f});
    const UIMesh& outlined = image->Mesh(1.0f);
    // Four copies and the original are five quads: 5 * 4 vertices and 5 * 6 indices. The fifth
    // quad starts at index 24 and refers to vertex 0, the original's first.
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
    // One quad for the panel and one for each of the four letters of "Gold", 20 vertices in all.
    // The panel is drawn first, so vertex 0 below is its own and shows its tint.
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
    // The cast relies on the object having been created with a RectTransform, as its last Create
    // argument requests.
    static_cast<RectTransform*>(object->transform())->SetSizeDelta({200.0f, 40.0f});
    ImageNode("Fill", object->transform(), {0, 0}, {200, 40});
    const std::vector<UIDrawBatch>& batches = world->Batches();
    ASSERT_EQ(batches.size(), 1u);
    // Half of 200 x 40 units at 0.01 is 1.0 x 0.2, so the lower left corner of a canvas at (3, 1,
    // 2) is (2, 0.8, 2).
    EXPECT_LT(glm::distance(batches[0].vertices[0].position, glm::vec3(2.0f, 0.8f, 2.0f)), 1e-5f);
    EXPECT_FALSE(world->isScreenSpace());
}

TEST_F(CanvasBatchTest, GraphicsThatOverlapNothingOfAnotherTextureShareABatch)
{
    // A window: a background, then rows of icon and label. Plain order alternates the glyph page and
    // the icon's texture; no label touches an icon, so the labels join the background's batch.
    Image* background = ImageNode("Background", canvas->transform(), {0, 0}, {600, 800});
    std::vector<Image*> icons;
    for (int row = 0; row < 5; ++row)
    {
        // Rows are 120 units apart and 80 high, which leaves a gap of 40 between them. Across a
        // row, icons span x from -240 to -160 and labels from -90 to 210, so the two never meet.
        const float y = 300.0f - row * 120.0f;
        Image* rowIcon = ImageNode("Icon", background->transform(), {-200, y}, {80, 80});
        rowIcon->SetSprite(&icon);
        icons.push_back(rowIcon);
        Text* label = Node("Label", background->transform(), {60, y}, {300, 80})->AddComponent<Text>();
        label->SetText("Row");
        label->SetFontSize(30.0f);
    }
    const std::vector<UIDrawBatch>& batches = canvas->Batches();
    // Plain order would alternate textures after the background and need 11 batches: one for it,
    // then an icon and a label for each of five rows.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].texture, GlyphAtlas::Instance().texture());
    EXPECT_EQ(batches[0].vertices.size(), 4u + 5u * 3u * 4u); // the background, then 5 x "Row"
    EXPECT_NEAR(batches[0].vertices[0].position.x, LeftEdge(background), 1e-5f);
    EXPECT_EQ(batches[1].texture, &iconTexture);
    EXPECT_EQ(batches[1].vertices.size(), 5u * 4u);

    // A badge over the first icon must be drawn after it: it starts a batch of its own behind the icons.
    Image* badge = ImageNode("Badge", icons[0]->transform(), {30, 30}, {30, 30});
    const std::vector<UIDrawBatch>& withBadge = canvas->Batches();
    // The badge spans x from -185 to -155 and the first icon ends at -160, so they overlap.
    // Joining the first atlas batch would put the badge under the icon.
    ASSERT_EQ(withBadge.size(), 3u);
    EXPECT_EQ(withBadge[2].texture, GlyphAtlas::Instance().texture());
    EXPECT_EQ(withBadge[2].vertices.size(), 4u);
    EXPECT_NEAR(withBadge[2].vertices[0].position.x, LeftEdge(badge), 1e-5f);
}

namespace
{
// Box of one graphic in the local units of its canvas, with the graphic's creation number.
struct Placed
{
    int index = 0;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};
} // namespace

// The expected order is worked out apart from the canvas: boxes come from world corners and draw
// positions from the vertices, and each pair is then compared in hierarchy order.
TEST_F(CanvasBatchTest, BatchingKeepsTheOrderOfEveryOverlappingPair)
{
    // Random layouts of three textures on a screen canvas and on a turned world-space one: whatever
    // the batches, each graphic is drawn once, and of two graphics that overlap the one later in the
    // hierarchy is drawn later. Each graphic is told apart by its red channel.
    Texture otherTexture{4, 4};
    Sprite other;
    other.texture = &otherTexture;
    GameObject* worldObject = GameObject::Create("World", nullptr, true);
    Canvas* world = worldObject->AddComponent<Canvas>();
    world->renderMode = Canvas::RenderMode::WorldSpace;
    worldObject->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    // On a turned canvas, boxes along the world axes would overlap where the graphics do not. This
    // is why corners are taken back into canvas space below.
    worldObject->transform()->SetEulerAngles({0.0f, 90.0f, 30.0f});
    worldObject->transform()->SetLocalScale(glm::vec3(0.01f));
    RectOf(worldObject)->SetSizeDelta({750.0f, 1000.0f});

    for (Canvas* target : {canvas, world})
    {
        for (int layout = 0; layout < 20; ++layout)
        {
            SCOPED_TRACE(std::string(target == canvas ? "screen" : "world") + " layout " +
                         std::to_string(layout));
            // Walks a copy of the child list, because detaching a child changes the list being
            // read.
            for (Transform* child : std::vector<Transform*>(target->transform()->Children()))
            {
                child->gameObject()->SetActive(false);
                child->SetParent(nullptr);
            }
            // Fixed seeds, 1 to 20, make a failing layout repeatable, and both canvases are given
            // the same layouts.
            Random::InitState(static_cast<uint64_t>(layout) + 1);
            constexpr int count = 40;
            std::vector<Placed> placed;
            std::vector<Transform*> parents{target->transform()};
            for (int i = 0; i < count; ++i)
            {
                // The upper bound of an integer range is exclusive, so the result is a valid
                // index. The list starts with the canvas itself and grows to six at most, which
                // nests some graphics in others.
                Transform* parent =
                    parents[static_cast<size_t>(Random::Range(0, static_cast<int>(parents.size())))];
                // Positions and sizes are multiples of 40, so many boxes share an edge exactly or
                // overlap by a full step; near misses by a rounding error are not what is tested
                // here.
                const glm::vec2 at{Random::Range(-6, 7) * 40.0f, Random::Range(-8, 9) * 40.0f};
                const glm::vec2 size{Random::Range(1, 5) * 40.0f, Random::Range(1, 5) * 40.0f};
                Image* image = ImageNode("G" + std::to_string(i), parent, at, size);
                const int kind = Random::Range(0, 3);
                image->SetSprite(kind == 0 ? nullptr : (kind == 1 ? &icon : &other));
                // Graphic i carries (i + 1) / 64 in red. Up to 40 / 64 this stays within range and
                // is exact in a float, and the + 1 keeps a red of zero from naming a graphic.
                image->SetColor({(i + 1) / 64.0f, 0.0f, 0.0f, 1.0f});
                if (parents.size() < 6 && Random::Range(0, 4) == 0)
                {
                    parents.push_back(image->transform());
                }
                const glm::mat4 toCanvas = target->transform()->worldToLocalMatrix();
                glm::vec3 corners[4];
                image->rectTransform()->GetWorldCorners(corners);
                // Starts with minimum and maximum the wrong way round, so the first corner
                // replaces both.
                Placed p{i, glm::vec2(1e9f), glm::vec2(-1e9f)};
                for (const glm::vec3& corner : corners)
                {
                    const glm::vec2 local{toCanvas * glm::vec4(corner, 1.0f)};
                    p.min = glm::min(p.min, local);
                    p.max = glm::max(p.max, local);
                }
                placed.push_back(p);
            }
            // Draw order of the graphics: where each one's first vertex comes in the batches.
            std::vector<int> drawnAt(count, -1);
            // Counts the vertices of each graphic, to catch one that was dropped or drawn twice as
            // batches were merged.
            std::vector<int> vertexCount(count, 0);
            int position = 0;
            for (const UIDrawBatch& batch : target->Batches())
            {
                for (const UIVertex& v : batch.vertices)
                {
                    // Undoes the colour code: a red of 3 / 64 rounds to 3 and names graphic 2. The
                    // two checks below come before the value is used as an index.
                    const int i = static_cast<int>(std::lround(v.color.r * 64.0f)) - 1;
                    ASSERT_GE(i, 0);
                    ASSERT_LT(i, count);
                    if (drawnAt[i] < 0)
                    {
                        drawnAt[i] = position;
                    }
                    ++vertexCount[i];
                    ++position;
                }
            }
            // Hierarchy order, which is not creation order once graphics nest.
            std::vector<int> order;
            // Children precede later siblings of their parent here, so a graphic created late may
            // still come early.
            for (const Canvas::Entry& entry : target->Graphics())
            {
                order.push_back(static_cast<int>(std::lround(entry.graphic->color().r * 64.0f)) - 1);
            }
            ASSERT_EQ(order.size(), static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
            {
                EXPECT_EQ(vertexCount[i], 4) << "graphic " << i;
            }
            for (size_t a = 0; a < order.size(); ++a)
            {
                for (size_t b = a + 1; b < order.size(); ++b)
                {
                    const Placed& first = placed[static_cast<size_t>(order[a])];
                    const Placed& second = placed[static_cast<size_t>(order[b])];
                    // Demands an overlap of more than 0.001 on both axes. Boxes 0 to 40 and 40 to
                    // 80 only touch, since 40 < 40 - 0.001 is false, and such a pair is not
                    // checked. The canvas may still keep its order.
                    const bool overlap =
                        first.min.x < second.max.x - 1e-3f && second.min.x < first.max.x - 1e-3f &&
                        first.min.y < second.max.y - 1e-3f && second.min.y < first.max.y - 1e-3f;
                    if (overlap)
                    {
                        // The first graphic comes earlier in the hierarchy, so its first vertex
                        // must come earlier in the batches as well.
                        EXPECT_LT(drawnAt[static_cast<size_t>(first.index)],
                                  drawnAt[static_cast<size_t>(second.index)])
                            << "G" << first.index << " must stay under G" << second.index;
                    }
                }
            }
        }
    }
}

TEST_F(CanvasBatchTest, OnAWorldSpaceCanvasOnlyGraphicsFlatOnItsPlaneMovePastOthers)
{
    GameObject* object = GameObject::Create("Board", nullptr, true);
    Canvas* world = object->AddComponent<Canvas>();
    world->renderMode = Canvas::RenderMode::WorldSpace;
    object->transform()->SetLocalScale(glm::vec3(0.01f));
    RectOf(object)->SetSizeDelta({600.0f, 200.0f});
    ImageNode("Left", object->transform(), {-200, 0});
    Image* right = ImageNode("Right", object->transform(), {200, 0});
    right->SetSprite(&icon);
    ImageNode("Middle", object->transform(), {0, 0});
    // Left ends at x = -150, Middle spans -50 to 50 and Right starts at 150. Middle can move ahead
    // of the icon without a visible difference.
    EXPECT_EQ(world->Batches().size(), 2u) << "apart on the plane: Middle joins Left";

    // Lifted off the plane towards a perspective camera, the icon may cover Middle on screen.
    right->transform()->SetLocalPosition({200.0f, 0.0f, -80.0f});
    const std::vector<UIDrawBatch>& lifted = world->Batches();
    // Boxes on the plane no longer settle what covers what, so the hierarchy order Left, Right,
    // Middle has to stand, one batch each.
    ASSERT_EQ(lifted.size(), 3u);
    EXPECT_EQ(lifted[1].texture, &iconTexture);
}

TEST_F(CanvasBatchTest, AnOverridingCanvasInsideAScaledOneKeepsItsScaleAndGroups)
{
    // The interface root's shape: one scaled canvas with layer canvases of their own inside.
    GameObject* group = Node("Group", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* layerObject = Node("ModalPanel", group->transform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    Canvas* layer = layerObject->AddComponent<Canvas>();
    // From here the layer draws its own graphics instead of leaving them to the outer canvas, yet
    // it still takes scale and group alpha from above.
    layer->overrideSorting = true;
    layer->sortingOrder = 20;
    Image* image = ImageNode("Dialog", layerObject->transform(), {100, 0}, {200, 100});
    ImageNode("Behind", canvas->transform());

    // The list is in draw order, so the canvas with sorting order 20 comes last.
    EXPECT_EQ(Canvas::ActiveCanvases().back(), layer);
    EXPECT_TRUE(layer->isScreenSpace());
    // A 450-pixel screen over the 750-unit reference width gives 0.6 pixels for a unit.
    EXPECT_NEAR(layer->pixelScale(), 450.0f / 750.0f, 1e-6f);
    // The outer canvas draws only its own image; the layer draws the dialog, in interface units.
    ASSERT_EQ(canvas->Batches().size(), 1u);
    EXPECT_EQ(canvas->Batches()[0].vertices.size(), 4u);
    const std::vector<UIDrawBatch>& batches = layer->Batches();
    ASSERT_EQ(batches.size(), 1u);
    // The dialog is centred at x = 100 and 200 wide, so its left edge falls on 0. The alpha of 0.5
    // below comes from the group that sits above the layer.
    EXPECT_NEAR(batches[0].vertices[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(batches[0].vertices[0].position.z, 100.0f, 1e-4f);
    EXPECT_NEAR(batches[0].vertices[0].color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(image->transform()->lossyScale().x, 0.01f, 1e-7f);
}

// A canvas that overrides sorting inside a scaled screen canvas keeps the outer placement: its
// graphics land on the same pixels as when the outer canvas draws them, only later in the order.
TEST_F(CanvasBatchTest, NestedOverrideSortingCanvasKeepsTheOuterPlacement)
{
    Screen::SetSize(900, 1600); // the outer canvas scales by the scaler's 750-unit reference
    // Sorting order 5 lies between the outer canvas and the nested one's 10, so the final order
    // shows that the nested canvas is sorted on its own and not drawn along with its parent.
    Canvas* middle = ScreenCanvas("Middle", 5);
    ImageNode("MiddleImage", middle->transform());
    GameObject* panel = Node("Panel", canvas->transform(), {120.0f, -40.0f}, {300.0f, 300.0f});
    panel->transform()->SetLocalScale(glm::vec3(0.5f));
    GameObject* nestedObject = Node("Nested", panel->transform(), {-30.0f, 60.0f}, {200.0f, 200.0f});
    Canvas* nested = nestedObject->AddComponent<Canvas>();
    // Has no effect yet: until overrideSorting is set, the outer canvas draws the nested image
    // too, and that result is the reference for the comparison.
    nested->sortingOrder = 10;
    Image* image = ImageNode("Image", nestedObject->transform(), {20.0f, 10.0f}, {80.0f, 40.0f});
    image->SetSprite(&icon);

    ASSERT_EQ(canvas->Batches().size(), 1u);
    // Copied, because the outer canvas is about to lose this batch and a reference into it would
    // no longer hold these vertices.
    const std::vector<UIVertex> inside = canvas->Batches()[0].vertices;
    ASSERT_EQ(inside.size(), 4u);

    nested->overrideSorting = true;
    // The nested image was the only graphic the outer canvas drew.
    EXPECT_TRUE(canvas->Batches().empty());
    const std::vector<UIDrawBatch>& own = nested->Batches();
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(own[0].vertices.size(), inside.size());
    for (size_t i = 0; i < inside.size(); ++i)
    {
        EXPECT_NEAR(own[0].vertices[i].position.x, inside[i].position.x, 1e-5f) << i;
        EXPECT_NEAR(own[0].vertices[i].position.y, inside[i].position.y, 1e-5f) << i;
        EXPECT_NEAR(own[0].vertices[i].position.z, inside[i].position.z, 1e-5f) << i;
    }
    // On screen: the panel's placement under the 750-unit scaling, centre at (120 - 30*0.5 + 20*0.5, ...).
    const glm::vec2 centre = PixelOf({120.0f + 0.5f * (-30.0f + 20.0f), -40.0f + 0.5f * (60.0f + 10.0f)});
    glm::vec3 corners[4];
    image->rectTransform()->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite, so their mean is the centre. In canvas units it is expected at
    // (115, -5): 120 + 0.5 * -10 and -40 + 0.5 * 70.
    const glm::vec3 mid = (corners[0] + corners[2]) * 0.5f;
    // World to pixels: the plane's width covers 900 pixels and its middle is at pixel 450. The
    // next line divides by the width as well, because a pixel has the same size on both axes; 800
    // is half the screen height.
    EXPECT_NEAR(mid.x / InterfaceSpace::PlaneSize().x * 900.0f + 450.0f, centre.x, 1e-2f);
    EXPECT_NEAR(mid.y / InterfaceSpace::PlaneSize().x * 900.0f + 800.0f, centre.y, 1e-2f);

    const std::vector<Canvas*>& order = Canvas::ActiveCanvases();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], canvas);
    EXPECT_EQ(order[1], middle);
    EXPECT_EQ(order[2], nested);
}

// A rebuild writes only the pieces that changed into the batches it kept when every piece still
// lands where it was; whatever changed, the kept canvas must match a twin built from nothing.
TEST_F(CanvasBatchTest, AKeptCanvasMatchesATwinBuiltFromScratchAfterEveryChange)
{
    canvas->gameObject()->SetActive(false);
    // Handles to the parts of one built copy, so that the same change can be applied to the kept
    // canvas and to each twin.
    struct Panel
    {
        Canvas* canvas = nullptr;
        Image* fill = nullptr;
        Image* badge = nullptr;
        Image* plain = nullptr;
        Text* label = nullptr;
        Image* after = nullptr;
        Text* second = nullptr;
    };
    auto make = [&](const std::string& name)
    {
        Panel p;
        p.canvas = ScreenCanvas(name);
        Transform* root = p.canvas->transform();
        ImageNode("back", root, {0, 0}, {600, 200});
        p.fill = ImageNode("fill", root, {-200, 0}, {120, 120});
        p.fill->SetType(Image::Type::Filled);
        p.fill->SetFillMethod(Image::FillMethod::Radial360);
        p.fill->SetFillOrigin(2);
        p.fill->SetFillAmount(1.0f);
        p.badge = ImageNode("badge", root, {0, 0}, {64, 64});
        p.badge->SetSprite(&icon);
        p.plain = ImageNode("plain", root, {200, 0}, {80, 80});
        p.label = Node("label", root, {0, -60}, {300, 40})->AddComponent<Text>();
        p.label->SetText("12");
        // Drawn after the label in its batch: a label changing length moves it along.
        p.after = ImageNode("after", root, {-200, -60}, {40, 40});
        p.after->SetColor({0.9f, 0.8f, 0.1f, 1.0f});
        p.second = Node("second", root, {0, 60}, {300, 40})->AddComponent<Text>();
        p.second->SetText("7");
        return p;
    };
    Panel kept = make("Kept");
    kept.canvas->Prepare(); // as a pooled copy: room made ahead, nothing built yet
    // The first full build. Each later one starts from the pieces kept here.
    kept.canvas->Batches();
    // Changes add up and their order matters: several of them undo or build on an earlier one,
    // such as the texture that is given and then taken back.
    const std::vector<std::pair<const char*, std::function<void(Panel&)>>> changes = {
        {"a colour",
         [](Panel& p) {
             p.plain->SetColor({1.0f, 0.2f, 0.2f, 1.0f});
         }},
        {"a fill tinted",
         [](Panel& p) {
             p.fill->SetColor({0.2f, 0.4f, 1.0f, 0.8f});
         }},
        {"a fill that sweeps", [](Panel& p) { p.fill->SetFillAmount(0.62f); }},
        {"a fill that sweeps on", [](Panel& p) { p.fill->SetFillAmount(0.61f); }},
        {"a moved graphic",
         [](Panel& p) {
             RectOf(p.plain->gameObject())->SetAnchoredPosition({210, 10});
         }},
        {"a graphic moved over another texture",
         [](Panel& p) {
             // At x = 10 the 80-unit square spans -30 to 50 and covers the badge, 32 units to each
             // side of 0. It is drawn later than the badge, so it can no longer sit in the atlas
             // batch before it.
             RectOf(p.plain->gameObject())->SetAnchoredPosition({10, 0});
         }},
        // Same box, another texture: the batch plan must be made again.
        {"a graphic given the texture of the one it covers", [this](Panel& p) { p.plain->SetSprite(&icon); }},
        {"a fill that sweeps after the plan changed", [](Panel& p) { p.fill->SetFillAmount(0.4f); }},
        {"the graphic given its own texture back", [](Panel& p) { p.plain->SetSprite(nullptr); }},
        {"the graphic moved off the other texture",
         [](Panel& p) {
             RectOf(p.plain->gameObject())->SetAnchoredPosition({200, 0});
         }},
        // Only graphics drawn after it meet it there: theirs is the batch that must change.
        {"a graphic moved under a later one of another texture",
         [](Panel& p) {
             // The badge now reaches up to y = -68, while the graphic named after reaches down to
             // y = -80 at the same x. That later graphic has to move behind the icon batch, though
             // it did not change itself.
             RectOf(p.badge->gameObject())->SetAnchoredPosition({-200, -100});
         }},
        {"the graphic moved over it again with a fill sweeping",
         [](Panel& p)
         {
             RectOf(p.plain->gameObject())->SetAnchoredPosition({20, 10});
             p.fill->SetFillAmount(0.3f);
         }},
        {"a text of the same length", [](Panel& p) { p.label->SetText("13"); }},
        {"a longer text", [](Panel& p) { p.label->SetText("1,300"); }},
        {"a shorter text", [](Panel& p) { p.label->SetText("9"); }},
        {"an empty text", [](Panel& p) { p.label->SetText(""); }},
        {"two texts changing length, a graphic between them recoloured",
         [](Panel& p)
         {
             // From no letters to five, and below from one to five: pieces between and behind the
             // two texts shift by different amounts, while the recoloured one also has new
             // contents.
             p.label->SetText("2.45K");
             p.after->SetColor({0.1f, 0.8f, 0.9f, 1.0f});
             p.second->SetText("12.5M");
         }},
        {"the later text shorter, the earlier the same length",
         [](Panel& p)
         {
             // Five letters as before, so this text can stay where it is while the later one
             // shrinks from five letters to one.
             p.label->SetText("2.46K");
             p.second->SetText("8");
         }},
        {"a graphic hidden",
         [](Panel& p) {
             p.badge->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
         }},
        {"a graphic shown again",
         [](Panel& p) {
             p.badge->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
         }},
        {"a graphic hidden and a new one drawn in the room it left",
         [this](Panel& p)
         {
             // One quad goes and one comes, so the number of vertices is the same as before
             // although the pieces differ. Comparing totals would not reveal this change.
             p.plain->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
             ImageNode("late", p.canvas->transform(), {-100, 60}, {40, 40})
                 ->SetColor({0.1f, 0.9f, 0.3f, 1.0f});
         }},
    };
    std::vector<std::function<void(Panel&)>> done;
    for (const auto& [what, change] : changes)
    {
        change(kept);
        done.push_back(change);
        // Taken before the call so that the check further down can tell a real rebuild from old
        // batches handed out again.
        const int before = kept.canvas->rebuildCount();
        const std::vector<UIDrawBatch> got = kept.canvas->Batches();
        Panel twin = make("Twin");
        // The twin receives all changes so far before its first build, so nothing in it can be
        // left over from an earlier state.
        for (const auto& step : done)
        {
            step(twin);
        }
        const std::vector<UIDrawBatch>& want = twin.canvas->Batches();
        EXPECT_GT(kept.canvas->rebuildCount(), before) << what;
        uitest::ExpectSameBatches(got, want, what);
        // Hidden so that twins of past steps do not pile up as active canvases.
        twin.canvas->gameObject()->SetActive(false);
    }
}

// A canvas remembers the canvases, groups and scaler above it between frames; every change above
// must show in its very next answers and draw.
TEST_F(CanvasBatchTest, ACanvasFollowsEveryChangeToTheCanvasesAndGroupsAboveIt)
{
    // A plain node between the two canvases: groups can be added to it and it can be moved
    // elsewhere while the inner canvas itself stays untouched.
    GameObject* holder = Node("Holder", canvas->transform(), {0, 0}, {300, 300});
    GameObject* innerObject = Node("Inner", holder->transform(), {0, 0}, {200, 200});
    Canvas* inner = innerObject->AddComponent<Canvas>();
    ImageNode("Image", innerObject->transform(), {0, 0}, {80, 40});
    GameObject* otherObject = GameObject::Create("Other", nullptr, true);
    otherObject->layer = 5;
    Canvas* other = otherObject->AddComponent<Canvas>();
    other->sortingOrder = 3;
    // Filled in by the second step and used by later ones, so the steps cannot be reordered or run
    // alone.
    CanvasGroup* group = nullptr;

    struct Step
    {
        const char* what;
        std::function<void()> change;
        // The root is the canvas that draws the inner one's graphics; the top is the outermost
        // canvas in effect above it. They part when the inner canvas overrides sorting: it is then
        // its own root, while the top stays the outer canvas.
        const Canvas* root;
        const Canvas* top;
        float alpha;      // of the image, as its root canvas draws it
        float pixelScale; // of the inner canvas
    };
    // The outer canvas is 750 units wide on a 450-pixel screen; Other has no scaler until given one.
    const float scaled = 450.0f / 750.0f;
    // Each row gives the answers expected after its change and all those before it. With the outer
    // canvas disabled, for instance, the scale falls back to 1 but the group, which is still
    // enabled, keeps alpha at 0.5.
    const std::vector<Step> steps = {
        {"as built", [] {}, canvas, canvas, 1.0f, scaled},
        {"a group added above", [&] { (group = holder->AddComponent<CanvasGroup>())->alpha = 0.5f; }, canvas,
         canvas, 0.5f, scaled},
        {"the inner canvas overrides sorting", [&] { inner->overrideSorting = true; }, inner, canvas, 0.5f,
         scaled},
        {"the group disabled", [&] { group->SetEnabled(false); }, inner, canvas, 1.0f, scaled},
        {"the group enabled again", [&] { group->SetEnabled(true); }, inner, canvas, 0.5f, scaled},
        {"the outer canvas disabled", [&] { canvas->SetEnabled(false); }, inner, inner, 0.5f, 1.0f},
        {"the outer canvas enabled, no override",
         [&]
         {
             canvas->SetEnabled(true);
             inner->overrideSorting = false;
         },
         canvas, canvas, 0.5f, scaled},
        {"the holder moved under another canvas", [&] { holder->transform()->SetParent(other->transform()); },
         other, other, 0.5f, 1.0f},
        {"a scaler given to that canvas", [&] { otherObject->AddComponent<CanvasScaler>(); }, other, other,
         0.5f, scaled},
        {"the group destroyed",
         [&]
         {
             Object::Destroy(group);
             // No frame runs in this loop, so the pending destruction is carried out by hand
             // before the answers are read.
             Scene::Active().FlushDestroyed();
         },
         other, other, 1.0f, scaled},
        {"the canvas above destroyed",
         [&]
         {
             // Destroys the canvas component alone. Its object, the scaler on it and the holder
             // below remain, and the inner canvas is left as its own root with a scale of 1.
             Object::Destroy(other);
             Scene::Active().FlushDestroyed();
         },
         inner, inner, 1.0f, 1.0f},
    };
    for (const Step& step : steps)
    {
        step.change();
        EXPECT_EQ(inner->rootCanvas(), step.root) << step.what;
        EXPECT_EQ(inner->topCanvas(), step.top) << step.what;
        EXPECT_EQ(inner->isRootCanvas(), step.root == inner) << step.what;
        // The table holds const pointers because it mostly compares them, while Batches is not
        // const. The canvases themselves were not created const.
        Canvas* drawer = const_cast<Canvas*>(step.root);
        const std::vector<UIDrawBatch>& batches = drawer->Batches(); // places a screen canvas first
        EXPECT_NEAR(inner->pixelScale(), step.pixelScale, 1e-6f) << step.what;
        ASSERT_EQ(batches.size(), 1u) << step.what;
        ASSERT_FALSE(batches[0].vertices.empty()) << step.what;
        EXPECT_NEAR(batches[0].vertices.back().color.a, step.alpha, 1e-6f) << step.what;
        const std::vector<Canvas*>& drawn = Canvas::ActiveCanvases();
        // A canvas appears in the draw list exactly once while it is its own root, and not at all
        // while another one draws its graphics.
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), inner), step.root == inner ? 1 : 0) << step.what;
    }
}

// A world-space canvas carried around as a whole (a bar over a walking enemy) keeps its pieces and
// only places them again; whatever moved or changed, and whether or not the frames between asked
// for vertices, it must match a twin built from nothing where it now stands.
TEST_F(CanvasBatchTest, AKeptWorldCanvasMatchesATwinBuiltFromScratchAsItIsCarriedAround)
{
    canvas->gameObject()->SetActive(false);
    struct Bar
    {
        // Moving this object changes where the canvas stands in the world but not where the
        // graphics sit on it, which is the case that must not cause a rebuild.
        GameObject* carrier = nullptr;
        Canvas* canvas = nullptr;
        Image* fill = nullptr;
        Image* back = nullptr;
        Image* icon = nullptr;
        Text* label = nullptr;
        Image* after = nullptr;
        Text* second = nullptr;
    };
    auto make = [&](const std::string& name)
    {
        Bar b;
        b.carrier = GameObject::Create(name, nullptr, true);
        b.carrier->transform()->SetPosition({2.0f, 0.0f, -3.0f});
        GameObject* object = Node("Bar", b.carrier->transform(), {0, 0}, {70, 12});
        object->transform()->SetLocalPosition({0.0f, 0.78f, 0.0f});
        // Tilted on two axes, so the twin comparison covers turned vertices and not just shifted
        // ones.
        object->transform()->SetLocalEulerAngles({50.0f, 45.0f, 0.0f});
        object->transform()->SetLocalScale(glm::vec3(0.005f));
        b.canvas = object->AddComponent<Canvas>();
        b.canvas->renderMode = Canvas::RenderMode::WorldSpace;
        b.back = ImageNode("Back", object->transform(), {0, 0}, {74, 16});
        b.back->SetShape(Image::Shape::RoundedRect);
        b.back->SetCornerRadius(5.0f);
        b.back->SetColor({0.1f, 0.08f, 0.12f, 0.8f});
        b.fill = ImageNode("Fill", object->transform(), {0, 0}, {68, 10});
        b.fill->SetType(Image::Type::Filled);
        b.fill->SetFillMethod(Image::FillMethod::Horizontal);
        b.fill->SetFillAmount(1.0f);
        // Drawn between graphics of the atlas: whether the label shares the first batch depends
        // on where the icon is.
        b.icon = ImageNode("Icon", object->transform(), {70, 0}, {12, 12});
        b.icon->SetSprite(&icon);
        b.label = Node("Label", object->transform(), {0, 12}, {80, 20})->AddComponent<Text>();
        b.label->SetText("120");
        return b;
    };
    // One step in a running sequence: the twin replays all steps up to the current one, so each
    // row depends on those above it.
    struct Change
    {
        const char* what;
        std::function<void(Bar&)> change;
        bool rebuilds;     // false: carried as a whole, the pieces are kept
        bool countedFirst; // a frame that only counts (headless) draws it first
    };
    const std::vector<Change> changes = {
        {"carried",
         [](Bar& b) {
             b.carrier->transform()->Translate({0.3f, 0.0f, 0.1f});
         },
         false, false},
        {"carried, counted first",
         [](Bar& b) {
             b.carrier->transform()->Translate({0.3f, 0.0f, 0.1f});
         },
         false, true},
        {"turned with its carrier",
         [](Bar& b) {
             b.carrier->transform()->Rotate({0.0f, 30.0f, 0.0f});
         },
         false, false},
        {"the canvas itself moved and scaled",
         [](Bar& b)
         {
             // Moves the canvas's own transform instead of the carrier's. Its graphics keep their
             // places relative to it, so this too counts as being carried.
             b.canvas->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
             b.canvas->transform()->SetLocalScale(glm::vec3(0.006f));
         },
         false, true},
        {"a fill that drops while carried",
         [](Bar& b)
         {
             // The sweep alters a piece and the move alters the placement of all of them. Handling
             // just one of the two would differ from the twin.
             b.fill->SetFillAmount(0.4f);
             b.carrier->transform()->Translate({-0.2f, 0.0f, 0.0f});
         },
         true, false},
        {"a graphic resized in place",
         [](Bar& b) {
             RectOf(b.fill->gameObject())->SetSizeDelta({60, 10});
         },
         true, true},
        {"a graphic moved on the canvas",
         [](Bar& b) {
             RectOf(b.label->gameObject())->SetAnchoredPosition({6, 14});
         },
         true, false},
        {"a new text while carried, counted first",
         [](Bar& b)
         {
             // The frame that only counts comes across both changes first; the vertices asked for
             // afterwards must still show the new text at the new place.
             b.label->SetText("7");
             b.carrier->transform()->Translate({0.0f, 0.0f, 0.5f});
         },
         true, true},
        {"a graphic moved over another texture",
         [](Bar& b) {
             // The icon now spans x from -26 to -14 and y from 4 to 16, inside the label's box.
             // The label is drawn later, so it has to leave the first batch and follow the icon.
             RectOf(b.icon->gameObject())->SetAnchoredPosition({-20, 10});
         },
         true, false},
        {"a graphic hidden",
         [](Bar& b) {
             b.back->SetColor({0.1f, 0.08f, 0.12f, 0.0f});
         },
         true, false},
        {"carried with a graphic hidden",
         [](Bar& b) {
             // The hidden graphic is part of what was kept. Carrying the bar must neither bring it
             // back nor force a rebuild.
             b.carrier->transform()->Translate({0.1f, 0.0f, 0.1f});
         },
         false, false},
        {"shown again far away",
         [](Bar& b)
         {
             b.back->SetColor({0.1f, 0.08f, 0.12f, 0.8f});
             b.carrier->transform()->SetPosition({-4.0f, 0.0f, 6.0f});
         },
         true, true},
    };
    Bar kept = make("Kept");
    kept.canvas->Prepare();
    kept.canvas->Batches();
    std::vector<std::function<void(Bar&)>> done;
    for (const Change& step : changes)
    {
        step.change(kept);
        done.push_back(step.change);
        // Read before the counting call as well, so a rebuild in either of the two calls is
        // noticed.
        const int before = kept.canvas->rebuildCount();
        if (step.countedFirst)
        {
            // Asks for the batches without vertices. The move may be taken in by this call, so the
            // full call after it must not mistake the vertices of the old place for current ones.
            kept.canvas->Batches(false);
        }
        const std::vector<UIDrawBatch> got = kept.canvas->Batches();
        // Checked in both directions: a changed piece has to raise the count, and a bar that was
        // merely carried has to leave it as it was.
        EXPECT_EQ(kept.canvas->rebuildCount() > before, step.rebuilds) << step.what;
        Bar twin = make("Twin");
        for (const auto& change : done)
        {
            change(twin);
        }
        const std::vector<UIDrawBatch>& want = twin.canvas->Batches();
        // The twin is built where the bar stands now, so its vertices were not moved there from an
        // earlier place.
        uitest::ExpectSameBatches(got, want, step.what);
        twin.carrier->SetActive(false);
    }
}
