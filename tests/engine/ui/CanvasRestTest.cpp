/*
 * Tests that a canvas may reuse its last walk of the tree without ever giving a stale answer.
 * RunChanges keeps one canvas alive through a growing series of changes and, after each, builds a
 * twin from nothing, replays the series on it and demands equal batches and graphics entries.
 * Asking again must then leave walkCount where it was. The last test runs two canvases side by
 * side and shows that work on one, or moving the other as a whole, costs the other no walk.
 */
#include "UiTestScene.h"

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace uitest;

namespace
{
class CanvasRestTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        icon.texture = &iconTexture;
        icon.size = {32.0f, 32.0f};
        other.texture = &otherTexture;
        other.size = {16.0f, 16.0f};
    }

    // A panel with something of every kind a walk reads: a canvas group, a nested canvas, a text
    // with an outline, sprites, a stretched child of a sized parent, a node with no graphic.
    struct Panel
    {
        Canvas* canvas = nullptr;
        GameObject* holder = nullptr; // carries the group
        CanvasGroup* group = nullptr;
        Image* stretched = nullptr; // anchored to the holder's corners
        Text* label = nullptr;
        Outline* outline = nullptr;
        Image* badge = nullptr;
        GameObject* inner = nullptr;
        // Starts under inner, so switching inner off hides it, until a later step moves it under
        // holder.
        Image* deep = nullptr;
        Canvas* nested = nullptr;
        GameObject* empty = nullptr;
    };

    // Two calls with the same flag must build the same tree in the same order, since ExpectSame
    // pairs entries by index and compares node names. The name passed in goes to the root, which
    // has no graphic, so it may differ.
    Panel Make(const std::string& name, bool world)
    {
        Panel p;
        if (world)
        {
            GameObject* object = GameObject::Create(name, nullptr, true);
            p.canvas = object->AddComponent<Canvas>();
            p.canvas->renderMode = Canvas::RenderMode::WorldSpace;
            object->transform()->SetPosition({3.0f, 1.0f, 2.0f});
            object->transform()->SetLocalScale(glm::vec3(0.01f));
            RectOf(object)->SetSizeDelta({400.0f, 300.0f});
        }
        else
        {
            p.canvas = ScreenCanvas(name);
        }
        Transform* root = p.canvas->transform();
        ImageNode("back", root, {0, 0}, {600, 400});
        p.holder = Node("holder", root, {-100, 0}, {200, 160});
        p.group = p.holder->AddComponent<CanvasGroup>();
        // Its size comes from the holder: 200 - 20 = 180 by 160 - 20 = 140. It has to change when
        // the holder is resized although nothing on this node is touched.
        p.stretched = Node("stretched", p.holder->transform(), {0, 0}, {-20, -20}, {0, 0}, {1, 1})
                          ->AddComponent<Image>();
        p.stretched->SetColor({0.3f, 0.6f, 0.9f, 1.0f});
        p.label = Node("label", p.holder->transform(), {0, -40}, {180, 40})->AddComponent<Text>();
        p.label->SetText("1,250");
        p.outline = p.label->gameObject()->AddComponent<Outline>();
        p.badge = ImageNode("badge", root, {150, 0}, {64, 64});
        p.badge->SetSprite(&icon);
        p.inner = Node("inner", root, {150, -100}, {100, 60});
        p.deep = ImageNode("deep", p.inner->transform(), {0, 0}, {80, 40});
        p.deep->SetColor({0.9f, 0.2f, 0.2f, 1.0f});
        GameObject* nestedNode = Node("nested", root, {-150, 150}, {120, 60});
        p.nested = nestedNode->AddComponent<Canvas>();
        ImageNode("inNested", nestedNode->transform(), {0, 0}, {100, 40})->SetColor({0.2f, 0.9f, 0.2f, 1.0f});
        p.empty = Node("empty", root, {100, 150}, {50, 50});
        return p;
    }

    // Every batch, vertex for vertex, and every entry of the graphics list must be what a canvas
    // built from nothing in the same state gives.
    static void ExpectSame(Canvas* kept, Canvas* twin, const std::string& what)
    {
        // Copied before the twin is asked, so the comparison uses what the kept canvas gave at
        // this moment.
        const std::vector<UIDrawBatch> got = kept->Batches();
        const std::vector<UIDrawBatch>& want = twin->Batches();
        uitest::ExpectSameBatches(got, want, what);
        const std::vector<Canvas::Entry> gotEntries = kept->Graphics();
        const std::vector<Canvas::Entry>& wantEntries = twin->Graphics();
        // Guards the indexing below. It leaves only this function, so RunChanges still goes on to
        // the next change.
        ASSERT_EQ(gotEntries.size(), wantEntries.size()) << what;
        for (size_t e = 0; e < wantEntries.size(); ++e)
        {
            EXPECT_EQ(gotEntries[e].graphic->gameObject()->name, wantEntries[e].graphic->gameObject()->name)
                << what << " entry " << e;
            // Exact equality is intended: both canvases should reach the value by the same
            // arithmetic, so even a rounding difference counts.
            EXPECT_EQ(gotEntries[e].alpha, wantEntries[e].alpha) << what << " entry " << e;
            EXPECT_EQ(gotEntries[e].blocked, wantEntries[e].blocked) << what << " entry " << e;
            EXPECT_EQ(gotEntries[e].depth, wantEntries[e].depth) << what << " entry " << e;
        }
    }

    void RunChanges(bool world)
    {
        Panel kept = Make("Kept", world);
        // Makes the first walk now, so that the first change meets a canvas with a result to
        // reuse.
        kept.canvas->Batches();
        using Change = std::function<void(Panel&)>;
        // The changes add up, so their order matters: enabling follows disabling, and a step
        // placed after a destroying one must not use the destroyed object. Some steps write a
        // group's fields directly, so noticing changes cannot depend on setters alone.
        const std::vector<std::pair<const char*, Change>> changes = {
            {"a text", [](Panel& p) { p.label->SetText("12,500"); }},
            {"a colour",
             [](Panel& p) {
                 p.deep->SetColor({0.1f, 0.1f, 0.8f, 1.0f});
             }},
            {"a tint",
             [](Panel& p) {
                 p.badge->SetTintColor({0.5f, 0.5f, 0.5f, 1.0f});
             }},
            {"an outline's colour",
             [](Panel& p) {
                 p.outline->SetEffectColor({1.0f, 0.0f, 0.0f, 1.0f});
             }},
            {"an outline disabled", [](Panel& p) { p.outline->SetEnabled(false); }},
            {"a sprite swapped", [this](Panel& p) { p.badge->SetSprite(&other); }},
            {"a graphic disabled", [](Panel& p) { p.deep->SetEnabled(false); }},
            {"a graphic enabled again", [](Panel& p) { p.deep->SetEnabled(true); }},
            {"a parent deactivated", [](Panel& p) { p.inner->SetActive(false); }},
            {"a parent activated again", [](Panel& p) { p.inner->SetActive(true); }},
            {"a graphic reparented",
             [](Panel& p) { p.deep->transform()->SetParent(p.holder->transform(), false); }},
            {"a sibling moved first", [](Panel& p) { p.label->transform()->SetAsFirstSibling(); }},
            {"an ancestor's size",
             [](Panel& p) {
                 // The stretched child must follow to 260 - 20 = 240 by 200 - 20 = 180.
                 RectOf(p.holder)->SetSizeDelta({260, 200});
             }},
            {"an ancestor's pivot",
             [](Panel& p) {
                 RectOf(p.holder)->SetPivot({0.0f, 1.0f});
             }},
            {"an ancestor's anchors",
             [](Panel& p) {
                 RectOf(p.holder)->SetAnchors({0.1f, 0.1f}, {0.4f, 0.6f});
             }},
            {"an ancestor's scale",
             [](Panel& p) {
                 p.holder->transform()->SetLocalScale({1.5f, 0.75f, 1.0f});
             }},
            {"a graphic moved",
             [](Panel& p) {
                 RectOf(p.badge->gameObject())->SetAnchoredPosition({170, 20});
             }},
            {"a group faded", [](Panel& p) { p.group->SetAlpha(0.5f); }},
            {"a group's alpha written directly", [](Panel& p) { p.group->alpha = 0.25f; }},
            {"a group's raycast blocking written directly",
             [](Panel& p) { p.group->blocksRaycasts = false; }},
            {"a group disabled", [](Panel& p) { p.group->SetEnabled(false); }},
            {"a nested canvas drawn on its own", [](Panel& p) { p.nested->overrideSorting = true; }},
            {"a nested canvas drawn inside again", [](Panel& p) { p.nested->overrideSorting = false; }},
            {"a graphic added",
             [](Panel& p) {
                 // The node had no graphic before, so a canvas that remembered only nodes with
                 // graphics would miss this.
                 p.empty->AddComponent<Image>()->SetColor({1, 1, 0, 1});
             }},
            {"a graphic destroyed", [](Panel& p) { Object::Destroy(p.stretched); }},
            {"a graphic destroyed and flushed",
             [](Panel& p)
             {
                 Object::Destroy(p.badge->gameObject());
                 // Here the object is gone before the comparison. In the step before, the image is
                 // still waiting for the flush at the end of the round, so both stages of
                 // destruction are covered.
                 Scene::Active().FlushDestroyed();
             }},
            {"a new child",
             [](Panel& p) {
                 // Inner lost its only child when deep was reparented, so this child appears under
                 // a node that had none left.
                 ImageNode("late", p.inner->transform(), {0, 20}, {30, 30});
             }},
            {"the screen's size", [](Panel&) { Screen::SetSize(600, 900); }},
            {"the canvas moved as a whole",
             [](Panel& p) {
                 p.canvas->transform()->SetPosition({4.0f, 1.5f, 2.0f});
             }},
        };
        std::vector<Change> done;
        for (const auto& [what, change] : changes)
        {
            // The previous round's replay may have left the screen at 600 by 900, so the change
            // starts again from the common size.
            Screen::SetSize(450, 800);
            change(kept);
            done.push_back(change);
            // The twin is built at the size the kept canvas started from. The replay then sets the
            // size for the comparison: 450 by 800 at first, and 600 by 900 once the screen step is
            // in the list.
            Screen::SetSize(450, 800);
            Panel twin = Make("Twin", world);
            for (const Change& step : done)
            {
                step(twin);
            }
            ExpectSame(kept.canvas, twin.canvas, what);
            // Nothing changed since: the same answer, without walking the tree again.
            const int walks = kept.canvas->walkCount();
            ExpectSame(kept.canvas, twin.canvas, std::string(what) + ", at rest");
            EXPECT_EQ(kept.canvas->walkCount(), walks) << what;
            // The twin is removed completely, so the next round again starts with the kept canvas
            // alone.
            twin.canvas->gameObject()->SetActive(false);
            Object::Destroy(twin.canvas->gameObject());
            Scene::Active().FlushDestroyed();
        }
    }

    // The sprites hold pointers to these textures; being declared first, the textures are
    // destroyed after them.
    Texture iconTexture{4, 4};
    Texture otherTexture{4, 4};
    Sprite icon;
    Sprite other;
};
} // namespace

// A canvas whose tree is untouched hands back its last walk; every kind of change below it (or to
// the screen, or to the canvas's place) must show at once, as a canvas built fresh in that state.
TEST_F(CanvasRestTest, AScreenCanvasAtRestFollowsEveryKindOfChangeBelowIt)
{
    RunChanges(false);
}

TEST_F(CanvasRestTest, AWorldCanvasAtRestFollowsEveryKindOfChangeBelowIt)
{
    RunChanges(true);
}

// The cheap answer is what makes a frame of bars and panels at rest cheap: no walk at all.
TEST_F(CanvasRestTest, ACanvasNobodyTouchedIsNotWalkedAgainWhileAnotherChanges)
{
    Panel resting = Make("Resting", true);
    Panel busy = Make("Busy", true);
    resting.canvas->Batches();
    busy.canvas->Batches();
    // Taken after the first Batches call, so the walk that builds the canvas is not counted
    // against it.
    const int walks = resting.canvas->walkCount();
    for (int frame = 0; frame < 5; ++frame)
    {
        busy.label->SetText(std::to_string(frame));
        // From the second frame on this really moves the canvas, by 0.1 a frame, and it still must
        // not cause a walk.
        resting.canvas->transform()->SetPosition({3.0f + 0.1f * static_cast<float>(frame), 1.0f, 2.0f});
        busy.canvas->Batches();
        resting.canvas->Batches();
    }
    EXPECT_EQ(resting.canvas->walkCount(), walks);
    // One walk to build and one for each of the five new texts makes at least six.
    EXPECT_GT(busy.canvas->walkCount(), 5);
}
