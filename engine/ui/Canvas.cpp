#include "engine/ui/Canvas.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasDrawSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ComponentRole.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InterfaceSpace.h"
#include "engine/ui/MeshEffect.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

REGISTER_COMPONENT(Canvas)

namespace
{
struct Registry
{
    std::vector<Canvas*> enabled; // in enable order
    std::vector<Canvas*> roots;   // the last ActiveCanvases() answer
    uint64_t nextSequence = 1;
    size_t prepared = 0; // canvases that made their room ahead: the lists keep room for them all
};

Registry& Canvases()
{
    static Registry* registry = new Registry();
    return *registry;
}

// Nearest whole number, without a library call (pixel coordinates are far inside int range).
float RoundToPixel(float value)
{
    return static_cast<float>(static_cast<int>(value + (value >= 0.0f ? 0.5f : -0.5f)));
}

// The canvas groups on `node` and above, outermost first (as they multiply down the tree).
void CollectGroups(const GameObject* node, std::vector<const CanvasGroup*>& groups)
{
    if (!node)
    {
        return;
    }
    CollectGroups(node->ParentObject(), groups);
    for (const auto& component : node->Components())
    {
        if (ComponentRole::Of(component.get()) & ComponentRole::CanvasGroup)
        {
            groups.push_back(static_cast<const CanvasGroup*>(component.get()));
        }
    }
}

// A transform's place in its parent: the rotation's columns scaled, then the position.
glm::mat4 LocalMatrix(const Transform& t)
{
    glm::mat4 m = glm::mat4_cast(t.localRotation());
    const glm::vec3& scale = t.localScale();
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(t.localPosition(), 1.0f);
    return m;
}

void Unlist(Canvas* canvas)
{
    std::erase(Canvases().enabled, canvas);
    std::erase(Canvases().roots, canvas);
}
} // namespace

Canvas::~Canvas()
{
    Unlist(this);
}

void Canvas::Read(const FieldReader& in)
{
    int mode = 0;
    if (in.GetEnum("renderMode", mode, {"ScreenSpaceOverlay", "WorldSpace"}))
    {
        renderMode = static_cast<RenderMode>(mode);
    }
    in.Get("sortingOrder", sortingOrder);
    in.Get("overrideSorting", overrideSorting);
}

void Canvas::OnEnable()
{
    Unlist(this);
    Canvases().enabled.push_back(this);
    enableSequence = Canvases().nextSequence++;
    InterfaceSource::Install(&CanvasDrawSource::Instance());
    PlaceOnScreen();
}

const Transform* Canvas::DrawRoot() const
{
    return transform();
}

int Canvas::DrawLayer() const
{
    return gameObject()->layer;
}

void Canvas::OnDisable()
{
    Unlist(this);
}

bool Canvas::isScreenSpace() const
{
    return topCanvas()->renderMode == RenderMode::ScreenSpaceOverlay;
}

const Canvas::Above& Canvas::AboveNow() const
{
    const uint64_t version = transform()->ComponentsVersion();
    if (above.componentsVersion == version)
    {
        return above;
    }
    // Asked for several times a frame by every canvas (each enemy's bar among them): the walk up
    // and the casts on every object above are done once per change instead.
    above.componentsVersion = version;
    above.canvases.clear();
    above.groups.clear();
    above.scaler = gameObject()->GetComponent<CanvasScaler>();
    for (const GameObject* node = gameObject()->ParentObject(); node; node = node->ParentObject())
    {
        if (const Canvas* canvas = node->GetComponent<Canvas>())
        {
            above.canvases.push_back(canvas);
        }
    }
    CollectGroups(gameObject()->ParentObject(), above.groups);
    return above;
}

const Canvas* Canvas::topCanvas() const
{
    const Canvas* top = this;
    for (const Canvas* canvas : AboveNow().canvases)
    {
        if (canvas->enabled())
        {
            top = canvas;
        }
    }
    return top;
}

bool Canvas::isRootCanvas() const
{
    return rootCanvas() == this;
}

const Canvas* Canvas::rootCanvas() const
{
    const Canvas* root = this;
    if (overrideSorting)
    {
        return root;
    }
    for (const Canvas* canvas : AboveNow().canvases)
    {
        if (canvas->enabled())
        {
            root = canvas;
            if (canvas->overrideSorting)
            {
                break;
            }
        }
    }
    return root;
}

const std::vector<Canvas*>& Canvas::ActiveCanvases()
{
    Registry& registry = Canvases();
    registry.roots.clear();
    for (Canvas* canvas : registry.enabled)
    {
        if (canvas->isActiveAndEnabled() && !canvas->IsDestroying() && canvas->isRootCanvas())
        {
            registry.roots.push_back(canvas);
        }
    }
    // Enable sequences are unique, so a plain sort is stable enough and needs no buffer.
    std::sort(registry.roots.begin(), registry.roots.end(),
              [](const Canvas* a, const Canvas* b)
              {
                  return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                            : a->enableSequence < b->enableSequence;
              });
    return registry.roots;
}

std::optional<glm::vec2> Canvas::ScaledScreenUnits()
{
    for (const Canvas* canvas : Canvases().enabled)
    {
        if (canvas->renderMode != RenderMode::ScreenSpaceOverlay || !canvas->isActiveAndEnabled() ||
            canvas->IsDestroying() || canvas->topCanvas() != canvas)
        {
            continue;
        }
        if (const auto* scaler = canvas->AboveNow().scaler; scaler && scaler->enabled())
        {
            return scaler->CanvasSize(Screen::width(), Screen::height());
        }
    }
    return std::nullopt;
}

float Canvas::pixelScale() const
{
    const Canvas* root = topCanvas();
    const CanvasScaler* scaler = root->AboveNow().scaler;
    if (root->renderMode == RenderMode::WorldSpace)
    {
        return scaler ? scaler->dynamicPixelsPerUnit : 2.0f;
    }
    const auto* rt = ComponentCast<RectTransform>(root->transform());
    const float width = rt ? rt->rect().width : 0.0f;
    return width > 0.0f ? static_cast<float>(Screen::width()) / width : 1.0f;
}

void Canvas::PlaceOnScreen()
{
    if (renderMode != RenderMode::ScreenSpaceOverlay || topCanvas() != this)
    {
        return;
    }
    auto* rt = ComponentCast<RectTransform>(transform());
    if (!rt)
    {
        if (!warnedNoRect)
        {
            warnedNoRect = true;
            Log::Warning("Canvas " + transform()->Path() + ": a screen canvas needs a rect transform");
        }
        return;
    }
    const CanvasScaler* scaler = AboveNow().scaler;
    const glm::vec2 size = scaler && scaler->enabled()
                               ? scaler->CanvasSize(Screen::width(), Screen::height())
                               : glm::vec2(static_cast<float>(std::max(Screen::width(), 1)),
                                           static_cast<float>(std::max(Screen::height(), 1)));
    if (rt->pivot() != glm::vec2(0.5f))
    {
        rt->SetPivot(glm::vec2(0.5f));
    }
    if (glm::distance(rt->rect().size(), size) > 1e-4f)
    {
        rt->SetSize(size);
    }
    const glm::vec3 target{0.0f, 0.0f, InterfaceSpace::PlaneDistance};
    if (glm::distance(rt->position(), target) > 1e-5f)
    {
        rt->SetPosition(target);
    }
    if (std::abs(glm::dot(rt->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) < 1.0f - 1e-6f)
    {
        rt->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    const float scale = InterfaceSpace::PlaneSize().x / size.x;
    const glm::vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : glm::vec3(1.0f);
    const glm::vec3 local{parentScale.x != 0.0f ? scale / parentScale.x : scale,
                          parentScale.y != 0.0f ? scale / parentScale.y : scale,
                          parentScale.z != 0.0f ? scale / parentScale.z : scale};
    if (glm::distance(rt->localScale(), local) > 1e-7f)
    {
        rt->SetLocalScale(local);
    }
}

void Canvas::Walk(Transform* node, float alpha, bool blocked, bool isRoot, const glm::mat4& placement)
{
    GameObject* object = node->gameObject();
    if (!object->activeInHierarchy() || object->IsDestroying())
    {
        return;
    }
    uint64_t effects = 0;
    // The graphics found on the way, listed once the groups and effects on this object are known.
    // One list for every canvas's walk: a node's is used up before its children are walked, and a
    // pooled canvas's first walk finds room already made.
    static std::vector<Graphic*> walkGraphics;
    walkGraphics.clear();
    for (const auto& component : object->Components())
    {
        Component* c = component.get();
        const uint32_t role = c == node ? ComponentRole::None : ComponentRole::Of(c);
        if (role == ComponentRole::None || !c->enabled() || c->IsDestroying())
        {
            continue;
        }
        if (role & (ComponentRole::Canvas | ComponentRole::CanvasGroup))
        {
            watched.push_back(WatchedNow(c, role));
        }
        if (role & ComponentRole::Canvas)
        {
            if (!isRoot && static_cast<Canvas*>(c)->overrideSorting)
            {
                return; // drawn on its own
            }
        }
        if (role & ComponentRole::CanvasGroup)
        {
            auto* group = static_cast<CanvasGroup*>(c);
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocked = group->ignoreParentGroups ? !group->blocksRaycasts : blocked || !group->blocksRaycasts;
        }
        if (role & ComponentRole::Layout)
        {
            watchedLayouts.push_back(static_cast<GridLayoutGroup*>(c));
            static_cast<GridLayoutGroup*>(c)->ApplyIfChanged();
        }
        if (role & ComponentRole::MeshEffect)
        {
            effects += static_cast<MeshEffect*>(c)->version() * 1315423911ull;
        }
        if (role & ComponentRole::Graphic)
        {
            walkGraphics.push_back(static_cast<Graphic*>(c));
        }
    }
    for (Graphic* graphic : walkGraphics)
    {
        entries.push_back({graphic, alpha, blocked, static_cast<int>(entries.size())});
        const RectTransform* laid = walkingWorldSpace ? ComponentCast<RectTransform>(node) : nullptr;
        const Rect rect = laid ? laid->laidOutRect() : Rect{};
        signature.push_back({graphic, graphic->version() + effects, walkingWorldSpace ? 0 : node->Version(),
                             placement, glm::vec4(rect.x, rect.y, rect.width, rect.height), alpha,
                             graphic->tintColor()});
    }
    for (Transform* child : node->Children())
    {
        if (!walkingWorldSpace)
        {
            Walk(child, alpha, blocked, false, placement);
            continue;
        }
        // Made from the local values alone, so it stays the same to the bit while the canvas is
        // carried around as a whole. The root's children (most graphics) need no product.
        const glm::mat4 local = LocalMatrix(*child);
        Walk(child, alpha, blocked, false, isRoot ? local : placement * local);
    }
}

void Canvas::GroupsAbove(float& alpha, bool& blocked) const
{
    for (const CanvasGroup* group : AboveNow().groups)
    {
        if (group->enabled())
        {
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocked = group->ignoreParentGroups ? !group->blocksRaycasts : blocked || !group->blocksRaycasts;
        }
    }
}

Canvas::Watched Canvas::WatchedNow(const Component* component, uint32_t role)
{
    Watched now{component, role, 0.0f, component->enabled(), false, false};
    if (role & ComponentRole::CanvasGroup)
    {
        const auto* group = static_cast<const CanvasGroup*>(component);
        now.alpha = group->alpha;
        now.first = group->ignoreParentGroups;
        now.second = group->blocksRaycasts;
    }
    else
    {
        now.first = static_cast<const Canvas*>(component)->overrideSorting;
    }
    return now;
}

bool Canvas::AtRest(const RestKey& key)
{
    // The tree first: a component met in the walk is not destroyed or taken out without a touch,
    // so while the tree holds, every one of them is still there to be read.
    if (!restValid || !(key == restKey) || transform()->SubtreeVersion() != restTree)
    {
        return false;
    }
    for (const Watched& was : watched)
    {
        if (!(WatchedNow(was.component, was.role) == was))
        {
            return false;
        }
    }
    // The walk applies the grid layouts it meets: a layout whose own values changed lays its cells
    // out again, which touches the tree.
    for (GridLayoutGroup* layout : watchedLayouts)
    {
        layout->ApplyIfChanged();
    }
    return transform()->SubtreeVersion() == restTree;
}

const std::vector<Canvas::Entry>& Canvas::Graphics()
{
    if (!isActiveAndEnabled())
    {
        entries.clear();
        signature.clear();
        restValid = false;
        return entries;
    }
    PlaceOnScreen();
    // A canvas drawn on its own inside another still takes the groups above it.
    float alpha = 1.0f;
    bool blocked = false;
    GroupsAbove(alpha, blocked);
    const bool screen = isScreenSpace();
    const RestKey key{screen ? transform()->Version() : 0, transform()->ComponentsVersion(), alpha, blocked,
                      screen};
    if (AtRest(key))
    {
        return entries;
    }
    // Read before the walk: whatever the walk itself changes (a layout applied) is seen next time.
    const uint64_t tree = transform()->SubtreeVersion();
    entries.clear();
    signature.clear();
    watched.clear();
    watchedLayouts.clear();
    walkingWorldSpace = !screen;
    Walk(transform(), alpha, blocked, true, glm::mat4(1.0f));
    ++walks;
    restKey = key;
    restTree = tree;
    restValid = true;
    batchesOfWalk = false;
    return entries;
}

const std::vector<UIDrawBatch>& Canvas::Batches(bool geometry)
{
    if (!isRootCanvas() || !isActiveAndEnabled())
    {
        entries.clear();
        signature.clear();
        builtSignature.clear();
        batches.clear();
        restValid = false;
        return batches;
    }
    Graphics();
    const float scale = pixelScale();
    // After the walk a canvas at rest skipped, the batches were already checked against it.
    const bool sameGraphics = (batchesOfWalk && restValid) || signature == builtSignature;
    if (!(sameGraphics && scale == builtPixelScale &&
          builtAtlasGeneration == GlyphAtlas::Instance().generation()))
    {
        Rebuild();
    }
    batchesOfWalk = true;
    if (geometry && walkingWorldSpace)
    {
        PlaceMoved();
    }
    return batches;
}

void Canvas::SnapToPixels(UIVertex* first, size_t count) const
{
    const float w = static_cast<float>(std::max(Screen::width(), 1));
    const float h = static_cast<float>(std::max(Screen::height(), 1));
    const float unitsPerPixel = InterfaceSpace::PlaneSize().x / w;
    for (size_t i = 0; i < count; ++i)
    {
        glm::vec3& p = first[i].position;
        const float px = p.x / unitsPerPixel + w * 0.5f;
        const float py = p.y / unitsPerPixel + h * 0.5f;
        p.x = (RoundToPixel(px) - w * 0.5f) * unitsPerPixel;
        p.y = (RoundToPixel(py) - h * 0.5f) * unitsPerPixel;
    }
}

namespace
{
// Appends a piece's geometry to a batch, its indices moved past the vertices already there.
void AppendTo(UIDrawBatch& batch, const std::vector<UIVertex>& vertices, const std::vector<uint32_t>& indices)
{
    const auto base = static_cast<uint32_t>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
    // Copied whole, then moved: resizing first would clear every index before it is written.
    const size_t firstIndex = batch.indices.size();
    batch.indices.insert(batch.indices.end(), indices.begin(), indices.end());
    uint32_t* indexOut = batch.indices.data() + firstIndex;
    for (size_t i = 0; i < indices.size(); ++i)
    {
        indexOut[i] += base;
    }
}
} // namespace

bool Canvas::PieceIsStale(const Piece& piece, const Graphic& graphic, const Signature& sig, float scale)
{
    return piece.id != graphic.GetInstanceID() || !(piece.signature == sig) || piece.pixelScale != scale ||
           piece.atlasGeneration != GlyphAtlas::Instance().generation() ||
           piece.screenWidth != Screen::width() || piece.screenHeight != Screen::height();
}

void Canvas::Rebuild()
{
    ++rebuilds;
    // A plan made only now and then (when a box or a texture changed) must find the room one made
    // every frame would: more graphics than Prepare saw get it here.
    MakePlanRoom(entries.size());
    const float scale = pixelScale();
    const bool screen = isScreenSpace();
    const float rootScale = topCanvas()->transform()->lossyScale().x;
    if (!PatchInPlace(scale, screen, rootScale))
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const uint64_t generation = GlyphAtlas::Instance().generation();
            // Keep the old buffers for reuse, the first batch's on top, so that sizes usually match.
            for (auto it = batches.rbegin(); it != batches.rend(); ++it)
            {
                spare.push_back(std::move(*it));
            }
            batches.clear();
            batchTextures.clear();
            placements.clear();
            pieceCursor = 0;
            for (size_t e = 0; e < entries.size(); ++e)
            {
                bool rebuilt = false;
                Piece* drawn = RefreshPiece(e, scale, screen, rootScale, rebuilt);
                if (!drawn || drawn->indices.empty())
                {
                    continue;
                }
                Graphic* graphic = entries[e].graphic;
                Piece& piece = *drawn;
                const size_t index = BatchFor(batchTextures, batchBoxes, piece.texture, piece.box);
                if (index == batches.size())
                {
                    UIDrawBatch batch;
                    if (!spare.empty())
                    {
                        batch = std::move(spare.back());
                        spare.pop_back();
                        batch.vertices.clear();
                        batch.indices.clear();
                    }
                    batch.texture = piece.texture;
                    batches.push_back(std::move(batch));
                }
                UIDrawBatch& batch = batches[index];
                placements.push_back({graphic, static_cast<size_t>(&piece - pieces.data()), index,
                                      batch.vertices.size(), batch.indices.size(), piece.vertices.size(),
                                      piece.indices.size(), piece.texture, piece.box});
                AppendTo(batch, piece.vertices, piece.indices);
            }
            if (GlyphAtlas::Instance().generation() == generation)
            {
                break;
            }
        }
    }
    FreeUnused();
    builtSignature = signature;
    builtPixelScale = scale;
    builtAtlasGeneration = GlyphAtlas::Instance().generation();
}

Canvas::Piece* Canvas::RefreshPiece(size_t entry, float scale, bool screen, float rootScale, bool& rebuilt)
{
    Graphic* graphic = entries[entry].graphic;
    const Signature& sig = signature[entry];
    rebuilt = false;
    if (sig.alpha * sig.tint.a <= 0.0f)
    {
        return nullptr;
    }
    Piece& piece = PieceFor(graphic);
    piece.used = rebuilds;
    if (!PieceIsStale(piece, *graphic, sig, scale))
    {
        return &piece;
    }
    rebuilt = true;
    Signature samePlace = sig;
    samePlace.placement = piece.signature.placement;
    if (!screen && !PieceIsStale(piece, *graphic, samePlace, scale))
    {
        // Only moved on its canvas (a floating number rising): the same mesh, placed anew.
        piece.signature = sig;
        PlacePiece(piece, *graphic->transform());
        piece.box = BoundsOnCanvas(piece.source, sig.placement, true);
        return &piece;
    }
    BuildPiece(piece, *graphic, sig, scale, screen, rootScale);
    return &piece;
}

bool Canvas::PatchInPlace(float scale, bool screen, float rootScale)
{
    // A progress fill or a counting text changes one piece of a panel of dozens; when every piece
    // still lands in the batch and at the place it had, only the changed ones are written again, and
    // the batches come out as a full build would make them.
    if (batches.empty())
    {
        return false;
    }
    const uint64_t generation = GlyphAtlas::Instance().generation();
    drawnPieces.clear();
    drawnChanged.clear();
    pieceCursor = 0;
    for (size_t e = 0; e < entries.size(); ++e)
    {
        bool stale = false;
        Piece* piece = RefreshPiece(e, scale, screen, rootScale, stale);
        if (piece && !piece->indices.empty())
        {
            drawnPieces.emplace_back(entries[e].graphic, static_cast<size_t>(piece - pieces.data()));
            drawnChanged.push_back(stale);
        }
    }
    if (GlyphAtlas::Instance().generation() != generation || drawnPieces.size() != placements.size())
    {
        return false;
    }
    // The plan a full build would follow, made on textures and boxes alone. A piece whose size
    // changed (a count that gained or lost a digit) keeps the plan; its batch is written again from
    // that piece on. The plan is made again only when it may come out otherwise.
    if (!SamePlanAsLast() && !PlanHolds())
    {
        return false;
    }
    const size_t untouched = drawnPieces.size();
    // Most patches change no size: the scratch list is filled (and first made) only when one does.
    rewriteFrom.clear();
    for (size_t k = 0; k < drawnPieces.size(); ++k)
    {
        const Piece& piece = pieces[drawnPieces[k].second];
        const Placement& was = placements[k];
        if (piece.vertices.size() == was.vertexCount && piece.indices.size() == was.indexCount)
        {
            continue;
        }
        if (rewriteFrom.empty())
        {
            rewriteFrom.assign(batches.size(), untouched);
        }
        rewriteFrom[was.batch] = std::min(rewriteFrom[was.batch], k);
    }
    for (size_t k = 0; k < drawnPieces.size(); ++k)
    {
        Placement& at = placements[k];
        at.piece = drawnPieces[k].second;
        const Piece& piece = pieces[at.piece];
        at.texture = piece.texture;
        at.box = piece.box;
        UIDrawBatch& batch = batches[at.batch];
        const size_t from = rewriteFrom.empty() ? untouched : rewriteFrom[at.batch];
        if (k >= from && from != untouched)
        {
            if (k == from)
            {
                batch.vertices.resize(at.firstVertex);
                batch.indices.resize(at.firstIndex);
            }
            at.firstVertex = batch.vertices.size();
            at.firstIndex = batch.indices.size();
            at.vertexCount = piece.vertices.size();
            at.indexCount = piece.indices.size();
            AppendTo(batch, piece.vertices, piece.indices);
            continue;
        }
        if (!drawnChanged[k])
        {
            continue;
        }
        std::copy(piece.vertices.begin(), piece.vertices.end(), batch.vertices.begin() + at.firstVertex);
        const auto base = static_cast<uint32_t>(at.firstVertex);
        for (size_t i = 0; i < piece.indices.size(); ++i)
        {
            batch.indices[at.firstIndex + i] = base + piece.indices[i];
        }
    }
    return true;
}

bool Canvas::SamePlanAsLast() const
{
    // BatchFor decides on the order, the textures and which boxes overlap which (a batch's whole
    // box only spares it testing each piece's). So while the same graphics come in the same order
    // with the same textures, and every box that changed (a fill sweeping, a number rising) meets
    // the same pieces it met, the last plan is the one a new plan would make.
    for (size_t k = 0; k < drawnPieces.size(); ++k)
    {
        const Placement& was = placements[k];
        if (drawnPieces[k].first != was.graphic || pieces[drawnPieces[k].second].texture != was.texture)
        {
            return false;
        }
    }
    for (size_t k = 0; k < drawnPieces.size(); ++k)
    {
        const Box& now = pieces[drawnPieces[k].second].box;
        const Box& was = placements[k].box;
        if (now == was)
        {
            continue;
        }
        for (size_t j = 0; j < drawnPieces.size(); ++j)
        {
            if (j != k && now.Overlaps(pieces[drawnPieces[j].second].box) != was.Overlaps(placements[j].box))
            {
                return false;
            }
        }
    }
    return true;
}

bool Canvas::PlanHolds()
{
    plannedTextures.clear();
    for (size_t k = 0; k < drawnPieces.size(); ++k)
    {
        const auto& [graphic, pieceIndex] = drawnPieces[k];
        const Piece& piece = pieces[pieceIndex];
        const Placement& was = placements[k];
        const size_t index = BatchFor(plannedTextures, batchBoxes, piece.texture, piece.box);
        if (graphic != was.graphic || index != was.batch)
        {
            return false;
        }
    }
    return plannedTextures.size() == batches.size() &&
           std::equal(plannedTextures.begin(), plannedTextures.end(), batches.begin(),
                      [](const Texture* t, const UIDrawBatch& b) { return t == b.texture; });
}

Canvas::Piece& Canvas::PieceFor(const Graphic* graphic)
{
    if (pieceCursor < pieces.size() && pieces[pieceCursor].graphic == graphic)
    {
        return pieces[pieceCursor++];
    }
    size_t slot = pieces.size();
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (pieces[i].graphic == graphic)
        {
            pieceCursor = i + 1;
            return pieces[i];
        }
        if (!pieces[i].graphic && slot == pieces.size())
        {
            slot = i;
        }
    }
    if (slot == pieces.size())
    {
        pieces.emplace_back();
    }
    Piece& piece = pieces[slot];
    piece.graphic = graphic;
    piece.id = 0; // its buffers hold another graphic (or nothing): built afresh
    pieceCursor = slot + 1;
    return piece;
}

void Canvas::FreeUnused()
{
    for (Piece& piece : pieces)
    {
        if (piece.used != rebuilds)
        {
            piece.graphic = nullptr;
            piece.id = 0;
        }
    }
}

void Canvas::Prepare()
{
    // Each graphic builds its mesh and takes a piece with the room its mesh keeps (twice its
    // geometry or more: a text may grow); the canvas's lists and spare batches get room for all of them drawn
    // at once.
    if (!isRootCanvas())
    {
        return; // drawn as part of another
    }
    Registry& registry = Canvases();
    const size_t listed = registry.enabled.size() + ++registry.prepared;
    if (registry.enabled.capacity() < listed)
    {
        registry.enabled.reserve(2 * listed);
        registry.roots.reserve(2 * listed);
    }
    std::vector<Graphic*> graphics = gameObject()->GetComponentsInChildren<Graphic>(true);
    const float scale = pixelScale();
    size_t vertices = 0;
    size_t indices = 0;
    pieceCursor = 0;
    for (Graphic* graphic : graphics)
    {
        const UIMesh& mesh = graphic->PrepareMesh(scale);
        Piece& piece = PieceFor(graphic);
        piece.source.reserve(mesh.vertices.capacity());
        piece.vertices.reserve(mesh.vertices.capacity());
        piece.indices.reserve(mesh.indices.capacity());
        vertices += mesh.vertices.capacity();
        indices += mesh.indices.capacity();
    }
    const size_t count = graphics.size();
    entries.reserve(count);
    signature.reserve(count);
    builtSignature.reserve(count);
    placements.reserve(count);
    batches.reserve(count);
    drawnPieces.reserve(count);
    drawnChanged.reserve(count);
    watched.reserve(gameObject()->GetComponentsInChildren<CanvasGroup>(true).size() +
                    gameObject()->GetComponentsInChildren<Canvas>(true).size());
    watchedLayouts.reserve(gameObject()->GetComponentsInChildren<GridLayoutGroup>(true).size());
    MakePlanRoom(count);
    while (batches.size() + spare.size() < count)
    {
        spare.emplace_back();
    }
    for (UIDrawBatch& batch : spare)
    {
        batch.vertices.reserve(vertices);
        batch.indices.reserve(indices);
    }
    for (UIDrawBatch& batch : batches)
    {
        batch.vertices.reserve(vertices);
        batch.indices.reserve(indices);
    }
    // Nothing is marked as built: the first showing builds in full, in the room made here.
    restValid = false;
    for (Piece& piece : pieces)
    {
        piece.graphic = nullptr;
        piece.id = 0;
    }
}

void Canvas::MakePlanRoom(size_t graphics)
{
    if (graphics <= planRoom)
    {
        return;
    }
    // At most a batch a graphic, each covering at most all of them.
    planRoom = graphics;
    if (batchBoxes.size() < planRoom)
    {
        batchBoxes.resize(planRoom);
    }
    for (BatchBoxes& boxes : batchBoxes)
    {
        boxes.each.reserve(planRoom);
    }
    plannedTextures.reserve(planRoom);
    batchTextures.reserve(planRoom);
}

void Canvas::BuildPiece(Piece& piece, Graphic& graphic, const Signature& sig, float scale, bool screen,
                        float rootScale)
{
    const UIMesh& mesh = graphic.Mesh(scale);
    piece.id = graphic.GetInstanceID();
    piece.signature = sig;
    piece.pixelScale = scale;
    piece.atlasGeneration = GlyphAtlas::Instance().generation();
    piece.screenWidth = Screen::width();
    piece.screenHeight = Screen::height();
    piece.texture = graphic.mainTexture();
    const Color multiply{sig.tint.r, sig.tint.g, sig.tint.b, sig.alpha * sig.tint.a};
    const size_t count = mesh.vertices.size();
    piece.source.resize(count);
    UIVertex* out = piece.source.data();
    const UIVertex* in = mesh.vertices.data();
    bool inked = false;
    for (size_t i = 0; i < count; ++i)
    {
        const UIVertex& v = in[i];
        out[i].position = v.position;
        out[i].uv = v.uv;
        out[i].color = {v.color.r * multiply.r, v.color.g * multiply.g, v.color.b * multiply.b,
                        v.color.a * multiply.a};
        inked = inked || !(out[i].color.a <= 0.0f);
    }
    piece.indices = mesh.indices;
    // Fully transparent geometry (a close catcher, a hidden hit area) is hit-tested but not drawn.
    if (!inked)
    {
        piece.source.clear();
        piece.vertices.clear();
        piece.indices.clear();
        return;
    }
    const Transform& at = *graphic.transform();
    PlacePiece(piece, at);
    if (!screen)
    {
        piece.box = BoundsOnCanvas(piece.source, sig.placement, true);
        return;
    }
    const glm::mat4& matrix = at.localToWorldMatrix();
    if (graphic.SnapsToPixels() && std::abs(matrix[0][1]) < 1e-6f && std::abs(matrix[1][0]) < 1e-6f &&
        std::abs(matrix[0][0] - rootScale) <= rootScale * 1e-3f)
    {
        SnapToPixels(piece.vertices.data(), piece.vertices.size());
    }
    piece.box = BoundsOnScreen(piece.vertices);
}

void Canvas::PlacePiece(Piece& piece, const Transform& at)
{
    const glm::mat4& matrix = at.localToWorldMatrix();
    const size_t count = piece.source.size();
    piece.vertices.resize(count);
    const UIVertex* in = piece.source.data();
    UIVertex* out = piece.vertices.data();
    for (size_t i = 0; i < count; ++i)
    {
        const glm::vec3& p = in[i].position;
        out[i].position = glm::vec3(matrix[0]) * p.x + glm::vec3(matrix[1]) * p.y +
                          glm::vec3(matrix[2]) * p.z + glm::vec3(matrix[3]);
        out[i].uv = in[i].uv;
        out[i].color = in[i].color;
    }
    piece.placedVersion = at.Version();
}

void Canvas::PlaceMoved()
{
    // A world-space canvas carried as a whole keeps its pieces and batches; only where they stand
    // is written again, and only when the vertices are asked for.
    for (const Placement& at : placements)
    {
        Piece& piece = pieces[at.piece];
        const Transform& node = *at.graphic->transform();
        if (piece.placedVersion == node.Version())
        {
            continue;
        }
        PlacePiece(piece, node);
        std::copy(piece.vertices.begin(), piece.vertices.end(),
                  batches[at.batch].vertices.begin() + at.firstVertex);
    }
}

Canvas::Box Canvas::BoundsOnCanvas(const std::vector<UIVertex>& vertices, const glm::mat4& toCanvas,
                                   bool flatOnly)
{
    constexpr float huge = std::numeric_limits<float>::max();
    Box box{glm::vec2(huge), glm::vec2(-huge)};
    for (const UIVertex& v : vertices)
    {
        const glm::vec3 p{toCanvas * glm::vec4(v.position, 1.0f)};
        if (flatOnly && std::abs(p.z) > 1e-2f)
        {
            // Off the canvas plane, a perspective view may show it over anything: it keeps its place.
            return Box{glm::vec2(-huge), glm::vec2(huge)};
        }
        box.min = glm::min(box.min, glm::vec2(p));
        box.max = glm::max(box.max, glm::vec2(p));
    }
    return box;
}

Canvas::Box Canvas::BoundsOnScreen(const std::vector<UIVertex>& vertices)
{
    constexpr float huge = std::numeric_limits<float>::max();
    Box box{glm::vec2(huge), glm::vec2(-huge)};
    for (const UIVertex& v : vertices)
    {
        box.min = glm::min(box.min, glm::vec2(v.position));
        box.max = glm::max(box.max, glm::vec2(v.position));
    }
    return box;
}

size_t Canvas::BatchFor(std::vector<Texture*>& textures, std::vector<BatchBoxes>& covered, Texture* texture,
                        const Box& box)
{
    // A graphic must be drawn after every earlier graphic it overlaps (touching counts), so it may
    // join the latest batch holding one of those, or any later batch of its texture. Graphics that
    // overlap nothing of another texture thus share one batch however their textures alternate,
    // and every pixel comes out as the plain hierarchy order would draw it.
    size_t first = 0;
    for (size_t i = textures.size(); i-- > 0;)
    {
        const BatchBoxes& placed = covered[i];
        if (!placed.all.Overlaps(box))
        {
            continue;
        }
        const bool overlaps = std::any_of(placed.each.begin(), placed.each.end(),
                                          [&](const Box& b) { return b.Overlaps(box); });
        if (overlaps)
        {
            first = i;
            break;
        }
    }
    for (size_t i = first; i < textures.size(); ++i)
    {
        if (textures[i] == texture)
        {
            covered[i].Add(box);
            return i;
        }
    }
    textures.push_back(texture);
    if (covered.size() < textures.size())
    {
        covered.resize(textures.size());
    }
    BatchBoxes& boxes = covered[textures.size() - 1];
    boxes.each.clear();
    boxes.all = box;
    boxes.each.push_back(box);
    return textures.size() - 1;
}
