// Canvas: the root of a piece of interface; collects its graphics in draw order and batches them by texture.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/DrawCanvas.h"
#include "engine/render/UIDrawBatch.h"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CanvasGroup;
class CanvasScaler;
class GridLayoutGroup;
class Graphic;
class Texture;
class Transform;

class Canvas : public Component, public DrawCanvas
{
public:
    enum class RenderMode
    {
        ScreenSpaceOverlay,
        WorldSpace,
    };

    // One graphic as the canvas sees it this frame.
    struct Entry
    {
        Graphic* graphic = nullptr;
        float alpha = 1.0f;   // product of the canvas groups above it
        bool blocked = false; // a canvas group above does not block raycasts
        int depth = 0;        // place in draw order (later is in front)
    };

    ~Canvas() override;
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    // Builds every graphic below once, shown or not, and keeps room for all of them in the pieces
    // and batches, so that a pooled copy's first showing allocates nothing.
    void Prepare() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // A canvas inside another one is drawn as part of it, unless it overrides sorting: then it is a
    // root of its own with its own sorting order.
    bool overrideSorting = false;

    bool isScreenSpace() const;
    // True when this canvas draws its own batches (no enabled canvas above it, or overriding).
    bool isRootCanvas() const;
    // The canvas that draws this one's graphics.
    const Canvas* rootCanvas() const;
    // The outermost enabled canvas above (or this one): it sets the render mode and, for screen
    // canvases, the placement and scale of everything inside, overriding canvases included.
    const Canvas* topCanvas() const;

    // Root canvases that are enabled on active objects, by sorting order (ties: enable order).
    static const std::vector<Canvas*>& ActiveCanvases();
    // The size in interface units that the scaler of the first enabled outermost screen canvas
    // (in enable order) gives the current screen; nothing when no such canvas is scaled.
    static std::optional<glm::vec2> ScaledScreenUnits();

    // The canvas's graphics in draw order (depth first, parents before children, later siblings in
    // front) merged by texture: a graphic joins the batch of the last graphic it overlaps, or a later
    // batch of its own texture, so graphics that cover nothing of another texture share a batch
    // however their textures alternate, and the pixels are those of the plain order. World-space
    // vertices. Rebuilt when something changed since the last call. Empty for a canvas drawn by
    // another. Without `geometry` (a draw that only counts) the vertices of a world-space canvas
    // that moved as a whole may be left where they were; textures, counts and indices are current.
    const std::vector<UIDrawBatch>& Batches(bool geometry = true);
    // The graphics drawn and hit-tested, in draw order (grid layouts below are applied first). A
    // canvas at rest (nothing below touched since the last walk, see Transform::SubtreeVersion) hands
    // back the last walk's list without walking.
    const std::vector<Entry>& Graphics();
    // How many times the tree was walked (a canvas at rest does not count).
    int walkCount() const { return walks; }
    bool DrawnOnScreen() const override { return isScreenSpace(); }
    const Transform* DrawRoot() const override;
    int DrawLayer() const override;
    const std::vector<UIDrawBatch>& DrawBatches(bool geometry) override { return Batches(geometry); }
    // How many times the batches were rebuilt (a cheap call when nothing changed does not count).
    int rebuildCount() const { return rebuilds; }

    // Screen pixels per interface unit (texts rasterise at this resolution).
    float pixelScale() const;
    // Outermost screen canvases: keep the root on the interface plane at (0, 0, 100), as wide as the
    // plane, its rect the size the scaler asks for (else the screen in pixels). Called on enable, each frame
    // by the scaler, and before every rebuild and raycast.
    void PlaceOnScreen();

private:
    // What a walk's result depends on besides the tree below: while all of it holds and the tree
    // is untouched, the last walk stands.
    struct RestKey
    {
        uint64_t rootPlace = 0;       // screen canvases: the root's Version (it places every graphic)
        uint64_t componentsAbove = 0; // the root's ComponentsVersion (the canvases and groups above)
        float alpha = 1.0f;           // from the groups above
        bool blocked = false;
        bool screen = false;
        bool operator==(const RestKey&) const = default;
    };
    // A component met in the walk whose public fields shape the result and may be written without
    // a setter that touches the tree (a group's alpha, a nested canvas's overrideSorting): its
    // values as walked, compared at each check.
    struct Watched
    {
        const Component* component = nullptr;
        uint32_t role = 0;
        float alpha = 0.0f;
        bool enabled = false;
        bool first = false;  // ignoreParentGroups / overrideSorting
        bool second = false; // blocksRaycasts
        bool operator==(const Watched&) const = default;
    };
    static Watched WatchedNow(const Component* component, uint32_t role);
    // Whether the last walk still stands for `key` (the layouts met are applied first).
    bool AtRest(const RestKey& key);

    struct Signature
    {
        const Graphic* graphic = nullptr;
        uint64_t meshVersion = 0;
        // Screen canvases: the transform's Version(). World-space canvases: 0, and `placement` is
        // the graphic's place in the canvas's own space, so a canvas carried around as a whole (a
        // bar over a walking enemy) keeps its pieces and only places them again.
        uint64_t transformVersion = 0;
        glm::mat4 placement{1.0f};
        glm::vec4 rect{0.0f}; // world-space canvases: the graphic's rect as laid out (its mesh follows it)
        float alpha = 0.0f;
        Color tint;
        bool operator==(const Signature&) const = default;
    };

    // A graphic's extent on the canvas plane: world x and y on screen canvases (seen straight on),
    // the canvas's own x and y on world-space ones.
    struct Box
    {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        bool Overlaps(const Box& o) const
        {
            return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
        }
        bool operator==(const Box&) const = default;
    };
    struct BatchBoxes
    {
        Box all;
        std::vector<Box> each;
        void Add(const Box& b)
        {
            all.min = glm::min(all.min, b.min);
            all.max = glm::max(all.max, b.max);
            each.push_back(b);
        }
    };

    // One graphic's world-space geometry as last built, reused while nothing about it changed.
    struct Piece
    {
        const Graphic* graphic = nullptr; // nullptr: free, its buffers kept for the next graphic
        uint64_t id = 0;
        Signature signature;
        float pixelScale = -1.0f;
        uint64_t atlasGeneration = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        Texture* texture = nullptr;
        std::vector<UIVertex> source;   // the mesh in its rect's space, colours applied
        std::vector<UIVertex> vertices; // `source` placed in the world
        uint64_t placedVersion = 0;     // the graphic transform's Version() when placed
        std::vector<uint32_t> indices;
        Box box;
        int used = 0; // the rebuild that last drew it
    };

    // What the objects above hold for this canvas (and its own scaler), found again only when a
    // component here or above was added or removed or this canvas changed place in the tree; the
    // enabled flags and values are read live.
    struct Above
    {
        uint64_t componentsVersion = 0;         // of this canvas's transform when found; 0: never
        std::vector<const Canvas*> canvases;    // nearest first
        std::vector<const CanvasGroup*> groups; // outermost first, in component order
        const CanvasScaler* scaler = nullptr;   // on this canvas's own object
    };
    const Above& AboveNow() const;

    // `placement`: the node's place in the canvas's own space (world-space canvases only).
    void Walk(Transform* node, float alpha, bool blocked, bool isRoot, const glm::mat4& placement);
    // The piece of `graphic`, or a free one (made stale) when it has none. Pieces are asked for in
    // the order they were drawn, so the one after the last found is tried first.
    Piece& PieceFor(const Graphic* graphic);
    // Pieces not drawn in this rebuild are freed, their buffers kept.
    void FreeUnused();
    // The alpha and raycast blocking the canvas groups above the canvas give.
    void GroupsAbove(float& alpha, bool& blocked) const;
    void Rebuild();
    // Whether a piece no longer shows its graphic as it is now (or at this scale, atlas or screen).
    static bool PieceIsStale(const Piece& piece, const Graphic& graphic, const Signature& sig, float scale);
    void BuildPiece(Piece& piece, Graphic& graphic, const Signature& sig, float scale, bool screen,
                    float rootScale);
    // Writes the piece's world vertices from its source where the graphic is now.
    static void PlacePiece(Piece& piece, const Transform& at);
    // Places again, in the batches too, every drawn piece whose graphic moved since it was placed.
    void PlaceMoved();
    // On world-space canvases (seen in perspective) only graphics flat on the canvas plane may move
    // past others (`flatOnly`): anything else covers everything.
    static Box BoundsOnCanvas(const std::vector<UIVertex>& vertices, const glm::mat4& toCanvas,
                              bool flatOnly);
    // The same for vertices already in world space on a screen canvas (x and y as they are).
    static Box BoundsOnScreen(const std::vector<UIVertex>& vertices);
    // Where each drawn piece went in the last build: the batch, and its place in that batch's
    // vertices and indices.
    struct Placement
    {
        const Graphic* graphic = nullptr;
        size_t piece = 0;
        size_t batch = 0;
        size_t firstVertex = 0;
        size_t firstIndex = 0;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        // The texture and box the batch plan went by (boxes met by a changed one are compared
        // with these).
        Texture* texture = nullptr;
        Box box;
    };
    // The batch a graphic of `texture` covering `box` joins among the batches so far (`textures`,
    // `covered`), appending a new one when none may. Decides on textures and boxes alone, so a plan
    // made without touching the batches decides as the build does.
    static size_t BatchFor(std::vector<Texture*>& textures, std::vector<BatchBoxes>& covered,
                           Texture* texture, const Box& box);
    // Brings the pieces up to date and, when they still land in the same batches in the same order,
    // writes only those that changed into the batches kept from last time (a batch from its first
    // piece that changed size on). The batches are planned again only when a texture or what a
    // box overlaps changed. False: build in full.
    bool PatchInPlace(float scale, bool screen, float rootScale);
    // Whether the drawn pieces of this patch would be planned as they were last time: the same
    // graphics in order, the same textures, and each changed box overlapping the same pieces.
    bool SamePlanAsLast() const;
    // Plans the drawn pieces of this patch (`drawnPieces`) on textures and boxes alone: true when
    // they land in the batches they were in, in order, and the batches' textures are the same.
    bool PlanHolds();
    // Room in the batch plan's lists for `graphics` drawn at once (kept: it only grows).
    void MakePlanRoom(size_t graphics);
    // Entry `entry`'s piece brought up to date for this build (`rebuilt` says whether it had to be
    // made again); nullptr when the entry is fully transparent and draws nothing.
    Piece* RefreshPiece(size_t entry, float scale, bool screen, float rootScale, bool& rebuilt);
    void SnapToPixels(UIVertex* first, size_t count) const;

    std::vector<Entry> entries;
    std::vector<Watched> watched;                 // of the last walk
    std::vector<GridLayoutGroup*> watchedLayouts; // of the last walk
    RestKey restKey;
    uint64_t restTree = 0;      // the root's SubtreeVersion, read before the last walk
    bool restValid = false;     // entries and signature are the last walk's for restKey
    bool batchesOfWalk = false; // Batches() has brought the batches up to date with that walk
    int walks = 0;
    std::vector<Signature> signature;
    std::vector<Signature> builtSignature;
    float builtPixelScale = -1.0f;
    uint64_t builtAtlasGeneration = 0;
    std::vector<UIDrawBatch> batches;
    std::vector<UIDrawBatch> spare;
    std::vector<BatchBoxes> batchBoxes;                         // per batch, what its graphics cover
    size_t planRoom = 0;                                        // graphics batchBoxes has room for
    std::vector<Texture*> batchTextures;                        // per batch, while building
    std::vector<Placement> placements;                          // of the batches above
    std::vector<Texture*> plannedTextures;                      // scratch of PatchInPlace
    std::vector<std::pair<const Graphic*, size_t>> drawnPieces; // scratch of PatchInPlace
    std::vector<bool> drawnChanged;                             // scratch of PatchInPlace
    // Scratch of PatchInPlace: per batch, the first piece that changed size.
    std::vector<size_t> rewriteFrom;
    std::vector<Piece> pieces; // kept with their buffers: a graphic shown again reuses one
    size_t pieceCursor = 0;
    int rebuilds = 0;
    uint64_t enableSequence = 0;
    mutable Above above;
    bool warnedNoRect = false;
    bool walkingWorldSpace = false; // while Graphics() walks
};
