/*
 * Turns the scene into one ordered list of draw commands plus shared matrix, vertex and index
 * arrays. Build sets up the views and light, sorts what is enabled into screen layers, opaque
 * meshes and see-through items, and then emits them in drawing order: opaque, ground shadows,
 * transparent, interface. Collecting has to finish before emitting starts, because sorting needs
 * the whole set. Ids for the camera's planes and for the set of layer roots let marks kept on the
 * renderers skip work while nothing has changed. Without geometry the same walk fills the
 * statistics but writes no vertices or indices.
 */
#include "engine/render/DrawList.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/DrawCanvas.h"
#include "engine/render/InterfaceSource.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Used to scale radii: the largest axis keeps a sphere around its content under uneven or mirrored
// scale. A scale of (-3, 1, 2) gives 3.
float MaxAbs(const glm::vec3& v)
{
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// The matrix times (p, 1), summed as glm sums it, (m0 x + m1 y) + (m2 z + m3 1): SSE lanes where
// they are there (always on x86-64), the same bits either way.
glm::vec3 WorldPoint(const glm::mat4& m, const glm::vec3& p)
{
#if defined(__SSE2__)
    // Unaligned loads, since a plain glm matrix does not promise the 16-byte alignment that
    // _mm_load_ps needs.
    const __m128 xy = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&m[0][0]), _mm_set1_ps(p.x)),
                                 _mm_mul_ps(_mm_loadu_ps(&m[1][0]), _mm_set1_ps(p.y)));
    const __m128 zw = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&m[2][0]), _mm_set1_ps(p.z)),
                                 _mm_mul_ps(_mm_loadu_ps(&m[3][0]), _mm_set1_ps(1.0f)));
    alignas(16) float out[4];
    _mm_store_ps(out, _mm_add_ps(xy, zw));
    return {out[0], out[1], out[2]};
#else
    return glm::vec3(m * glm::vec4(p, 1.0f));
#endif
}

// Room for at least `count`, and a quarter more when it has to grow.
template <class T> void ReserveFor(std::vector<T>& list, size_t count)
{
    if (list.capacity() < count)
    {
        // Asking for 100 makes room for 125, so a count that creeps up by one a frame does not
        // allocate every time.
        list.reserve(count + count / 4);
    }
}
} // namespace

glm::mat4 DrawList::InterfaceViewProjection()
{
    // Puts the origin in the middle of the interface plane: a plane 1920 wide spans x from -960 to
    // 960. Depths from 1 to 300 in front of the eye are kept.
    const glm::vec2 half = InterfaceSource::CurrentPlaneSize() * 0.5f;
    return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, 1.0f, 300.0f);
}

// A white disc that fades out towards its rim, built on the first call and shared from then on by
// the shadows and by particles that have no texture of their own.
Texture* DrawList::SoftDot()
{
    static Texture* dot = []
    {
        constexpr int size = 64;
        auto* texture = new Texture(size, size);
        texture->maxMipLevel = 4;
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                // Samples at texel centres, which keeps the dot symmetric: x = 0 gives -0.984 and
                // x = 63 gives +0.984.
                const float dx = (x + 0.5f) / size * 2.0f - 1.0f;
                const float dy = (y + 0.5f) / size * 2.0f - 1.0f;
                // Without the clamp the alpha would rise again in the corners: there r2 is about
                // 1.94, and (1 - 1.94) squared is 0.88 instead of 0.
                const float r2 = std::min(1.0f, dx * dx + dy * dy);
                const float alpha = (1.0f - r2) * (1.0f - r2);
                uint8_t* px = texture->pixels().data() + (y * size + x) * 4;
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
            }
        }
        return texture;
    }();
    return dot;
}

// Empties the lists for a new frame but keeps their memory. The room is worked out first, because
// it depends on last frame's commands and stats, which are cleared further down.
void DrawList::Reset(bool geometry, size_t canvasRoom)
{
    withGeometry = geometry;
    // Sized from what this frame can hold at most before it is walked, so a list grows in the frame
    // that enabled the renderers (a spawn), not in a quiet frame later when the camera happens to see
    // more of them than ever.
    const size_t meshes = MeshRenderer::Enabled().size();
    // Last frame's commands that were not meshes, plus some slack: 300 commands with 240 meshes
    // drawn give 76. This relies on meshesDrawn counting exactly the mesh commands in the list.
    const size_t others = commands.size() - static_cast<size_t>(stats.meshesDrawn) + 16;
    ReserveFor(commands, meshes + others + BlobShadow::Enabled().size());
    ReserveFor(models, meshes);
    ReserveFor(opaque, meshes);
    ReserveFor(opaqueOrder, meshes);
    // Bursts and floating numbers come out of pools in frames that kill nothing: room for every
    // particle system and canvas the pools have made ready (the lists below keep room for those),
    // not just for those showing now.
    ReserveFor(screenCanvases, canvasRoom);
    ReserveFor(worldCanvases, canvasRoom);
    ReserveFor(layers, canvasRoom);
    ReserveFor(transparent, meshes + ParticleSystem::Enabled().capacity() + canvasRoom);
    commands.clear();
    models.clear();
    vertices.clear();
    indices.clear();
    stats = RenderStats{};
    screenCanvases.clear();
    worldCanvases.clear();
    layers.clear();
    opaque.clear();
    opaqueOrder.clear();
    transparent.clear();
}

// Builds the frame's commands. The order of the calls matters: culling and depths need the views,
// the layer lookup needs the layers and their set id, and the emit steps need the collected lists.
void DrawList::Build(bool geometry)
{
    InterfaceSource* source = InterfaceSource::Installed();
    const std::vector<DrawCanvas*>* canvases = source ? &source->Canvases() : nullptr;
    Reset(geometry, canvases ? canvases->capacity() : 0);
    Camera* main = Camera::main();
    if (!main)
    {
        // Without a main camera the first enabled one that is not being destroyed stands in. If
        // there is none either, world content is left out and only the interface is emitted.
        for (Camera* camera : Camera::Enabled())
        {
            if (camera->enabled() && !camera->IsDestroying())
            {
                main = camera;
                break;
            }
        }
    }
    hasMain = main != nullptr;
    clearColor = main ? main->backgroundColor : Color(0.1f, 0.12f, 0.18f, 1.0f);
    SetUpViews(main);
    SetUpLight();

    if (canvases)
    {
        for (DrawCanvas* canvas : *canvases)
        {
            if (canvas->DrawnOnScreen())
            {
                screenCanvases.push_back(canvas);
                // Layers follow the order of the source's canvases, which is also the order they
                // are drawn in. Nothing is added after this loop, so pointers and indices into the
                // list hold for the rest of the build.
                layers.push_back({canvas, canvas->DrawRoot(), {}, {}});
            }
            else
            {
                worldCanvases.push_back(canvas);
            }
        }
    }
    // Must come after the layers are filled and before the first cached lookup, which compares its
    // mark with the id set here.
    MarkLayerSet();
    CollectMeshes(main);
    CollectParticles(main);
    if (main)
    {
        for (DrawCanvas* canvas : worldCanvases)
        {
            if (main->Sees(canvas->DrawLayer()))
            {
                // Distance along the view direction, not to the eye, the same measure that meshes
                // and particles use, so that all three can be sorted together.
                const float depth =
                    glm::dot(canvas->DrawRoot()->position() - views[0].cameraPosition, views[0].forward);
                transparent.push_back({depth, nullptr, nullptr, canvas});
            }
        }
    }
    EmitMain();
    EmitShadows(main);
    EmitTransparent();
    EmitInterface();
}

void DrawList::SetUpViews(const Camera* main)
{
    ViewState& board = views[static_cast<int>(DrawView::Main)];
    if (main)
    {
        const Transform* t = main->transform();
        board.viewProjection = main->viewProjectionMatrix();
        board.cameraPosition = t->position();
        board.right = t->right();
        board.up = t->up();
        board.forward = t->forward();
    }
    else
    {
        board = ViewState{};
    }
    // Planes of the board camera's view volume (clip space -w..w on each axis), for culling.
    const glm::mat4& m = board.viewProjection;
    // With clip x = r0·p and w = r3·p, the test x >= -w becomes (r3 + r0)·p >= 0. The other five
    // planes follow the same way, so the inside of each is its positive side.
    const glm::vec4 r0 = glm::row(m, 0);
    const glm::vec4 r1 = glm::row(m, 1);
    const glm::vec4 r2 = glm::row(m, 2);
    const glm::vec4 r3 = glm::row(m, 3);
    const glm::vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // An id of 0 means no planes have been set yet, so the first frame counts as moved.
    bool moved = frustumId == 0;
    for (int i = 0; i < 6; ++i)
    {
        const float length = glm::length(glm::vec3(planes[i]));
        // Dividing by the normal's length turns the plane's value into a distance in world units,
        // which can be compared with a radius. A degenerate plane is left as it is, to avoid
        // dividing by zero.
        const glm::vec4 plane = length > 0.0f ? planes[i] / length : planes[i];
        moved = moved || plane != frustum[i];
        frustum[i] = plane;
    }
    if (moved)
    {
        // A new id makes the visibility stored in every renderer's mark out of date. While the
        // camera stands still the id stays, and so do those answers.
        frustumId = ++lastFrustumId;
        for (int i = 0; i < 8; ++i)
        {
            // Lanes 6 and 7 only fill up the second group of four. Their zero normal and huge w
            // give a value that is not below -radius, so they reject nothing.
            const glm::vec4 plane = i < 6 ? frustum[i] : glm::vec4(0.0f, 0.0f, 0.0f, FLT_MAX);
            planeLanes.x[i] = plane.x;
            planeLanes.y[i] = plane.y;
            planeLanes.z[i] = plane.z;
            planeLanes.w[i] = plane.w;
        }
    }

    ViewState& ui = views[static_cast<int>(DrawView::Interface)];
    ui.viewProjection = InterfaceViewProjection();
    ui.cameraPosition = {0.0f, 0.0f, -10000.0f}; // far behind: lighting sees it as orthographic
    ui.right = {1.0f, 0.0f, 0.0f};
    ui.up = {0.0f, 1.0f, 0.0f};
    ui.forward = {0.0f, 0.0f, 1.0f};
}

void DrawList::SetUpLight()
{
    if (const ::Light* sun = ::Light::Main())
    {
        light.direction = glm::normalize(sun->direction());
        // Intensity is folded into the colour here, so the light state carries no separate
        // strength.
        light.color = glm::vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
        light.ambient = {sun->ambient.r, sun->ambient.g, sun->ambient.b};
    }
    else
    {
        // A scene without a main light still gets a slightly warm sun and a bluish ambient instead
        // of turning black.
        light = LightState{};
        light.direction = ::Light::DefaultDirection();
        light.color = {1.0f, 0.97f, 0.92f};
        light.ambient = {0.42f, 0.45f, 0.52f};
    }
}

// Returns the layer whose root is the node itself or its nearest ancestor, or null when the node
// belongs to the world. With one canvas nested in another, the inner one wins because the walk
// reaches it first.
DrawList::ScreenLayer* DrawList::OwnerLayer(const Transform* node)
{
    if (layers.empty())
    {
        return nullptr;
    }
    // One walk up the tree, whatever the number of layers.
    for (const Transform* at = node; at; at = at->parent())
    {
        for (ScreenLayer& layer : layers)
        {
            if (at == layer.root)
            {
                return &layer;
            }
        }
    }
    return nullptr;
}

// Whether the sphere lies wholly outside one of the planes: dot(plane.xyz, centre) + plane.w below
// -radius, the dot summed (x + y) + z as glm::dot sums it, four planes at a time.
bool DrawList::OutsideAPlane(const PlaneLanes& planes, const glm::vec3& centre, float radius)
{
#if defined(__SSE2__)
    // Takes a plane facing +x through the origin and a radius of 2: a centre at x = -3 gives -3 <
    // -2 and is outside, while x = -1 straddles the plane and is kept. A sphere near a corner may
    // pass although it is out of view; that costs a draw but hides nothing.
    const __m128 cx = _mm_set1_ps(centre.x);
    const __m128 cy = _mm_set1_ps(centre.y);
    const __m128 cz = _mm_set1_ps(centre.z);
    const __m128 limit = _mm_set1_ps(-radius);
    int outside = 0;
    for (int i = 0; i < 8; i += 4)
    {
        const __m128 dot = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(planes.x + i), cx), _mm_mul_ps(_mm_load_ps(planes.y + i), cy)),
            _mm_mul_ps(_mm_load_ps(planes.z + i), cz));
        // One bit per plane, gathered over both groups of four, so there is no branch inside the
        // loop. The aligned loads require the lane arrays to sit on 16-byte boundaries.
        outside |= _mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(dot, _mm_load_ps(planes.w + i)), limit));
    }
    return outside != 0;
#else
    for (int i = 0; i < 8; ++i)
    {
        const float dot = planes.x[i] * centre.x + planes.y[i] * centre.y + planes.z[i] * centre.z;
        if (dot + planes.w[i] < -radius)
        {
            return true;
        }
    }
    return false;
#endif
}

// Inlined into the walk, its one caller: the call alone was ~20 instructions for every renderer.
[[gnu::always_inline]] inline bool DrawList::Visible(MeshRenderer& renderer, const Mesh& mesh)
{
    // The mark caches two steps: the world-space sphere, which depends on the transform and mesh,
    // and the test result, which depends on that sphere and the camera's planes. A still object
    // under a still camera costs only the comparisons.
    MeshRenderer::BoundsMark& mark = renderer.boundsMark;
    const Transform* t = renderer.transform();
    const uint64_t version = t->Version();
    // The bounds are compared as well as the mesh pointer, since a mesh changed in place keeps its
    // address.
    if (mark.transformVersion != version || mark.mesh != &mesh || mark.localCentre != mesh.boundsCenter ||
        mark.localRadius != mesh.boundsRadius)
    {
        mark.transformVersion = version;
        mark.mesh = &mesh;
        mark.localCentre = mesh.boundsCenter;
        mark.localRadius = mesh.boundsRadius;
        mark.centre = WorldPoint(t->localToWorldMatrix(), mesh.boundsCenter);
        mark.radius = mesh.boundsRadius * MaxAbs(t->lossyScale());
        // The sphere has changed, so the stored answer is void even if the camera has not moved.
        // No set of planes in use has the id 0, which forces the test below.
        mark.frustum = 0;
    }
    if (mark.frustum != frustumId)
    {
        mark.frustum = frustumId;
        mark.visible = !OutsideAPlane(planeLanes, mark.centre, mark.radius);
    }
    return mark.visible;
}

void DrawList::MarkLayerSet()
{
    // Marks hold a layer's index, so the roots must match in order and not just as a set: swapping
    // two canvases needs a new id. The check for 0 makes the first frame take one too.
    const bool same =
        layerSet != 0 && layerRoots.size() == layers.size() &&
        std::equal(layers.begin(), layers.end(), layerRoots.begin(),
                   [](const ScreenLayer& layer, const Transform* root) { return layer.root == root; });
    if (same)
    {
        return;
    }
    layerSet = ++lastLayerSet;
    layerRoots.clear();
    for (const ScreenLayer& layer : layers)
    {
        layerRoots.push_back(layer.root);
    }
}

DrawList::ScreenLayer* DrawList::OwnerLayer(const Transform* node, ScreenLayerMark& mark)
{
    // Walking up the tree for every renderer every frame was a tenth of the frame; the answer only
    // changes when the node or an ancestor is re-parented or the screen layers change.
    const uint64_t place = node->PlaceVersion();
    if (mark.placeVersion != place || mark.layerSet != layerSet)
    {
        const ScreenLayer* layer = OwnerLayer(node);
        mark.placeVersion = place;
        mark.layerSet = layerSet;
        // Kept as an index because the layers are refilled each frame and may move in memory. -1
        // records that no layer owns the node, so world objects skip the walk as well.
        mark.layer = layer ? static_cast<int>(layer - layers.data()) : -1;
    }
    return mark.layer >= 0 ? &layers[static_cast<size_t>(mark.layer)] : nullptr;
}

// Sends each renderer one way: to its screen layer, to a static batch, to the transparent or
// opaque list, or to the culled count. The layer check comes first, so the main camera's mask and
// planes do not affect interface meshes.
void DrawList::CollectMeshes(const Camera* main)
{
    // Opens the batches' frame: Take offers them renderers during the walk, and Finish, called
    // from CollectBatches, hands back the batches to draw.
    batches.Begin();
    // The renderers, their objects and transforms lie all over memory and the walk is bound by
    // fetching them: ask for each a few renderers ahead, the renderer first, then what it points to.
    // Each fetch asks for the line the walk reads (the object's layer, the transform's versions and
    // matrix, the renderer's own marks), not the start of the object, which it may never touch.
    const std::vector<MeshRenderer*>& enabled = MeshRenderer::Enabled();
    constexpr size_t renderersAhead = 8;
    for (size_t i = 0; i < enabled.size(); ++i)
    {
        // Twice the distance for the renderer itself, because the next block reads its pointers:
        // renderer 16 is asked for at i = 0 and followed at i = 8, when its line should have
        // arrived.
        if (i + 2 * renderersAhead < enabled.size())
        {
            const MeshRenderer* further = enabled[i + 2 * renderersAhead];
            __builtin_prefetch(further);
            __builtin_prefetch(&further->resolvedMesh);
            __builtin_prefetch(&further->boundsMark);
            __builtin_prefetch(&further->stillMark);
        }
        if (i + renderersAhead < enabled.size())
        {
            const MeshRenderer* ahead = enabled[i + renderersAhead];
            __builtin_prefetch(&ahead->gameObject()->layer);
            if (const Transform* t = ahead->transform())
            {
                __builtin_prefetch(&t->localPosition()); // and the local values a moved one is made from
                __builtin_prefetch(t->WorldStateAddress());
                __builtin_prefetch(t->VersionsAddress());
            }
        }
        MeshRenderer* renderer = enabled[i];
        const Mesh* mesh = renderer->sharedMesh();
        if (!mesh)
        {
            continue;
        }
        if (ScreenLayer* layer = OwnerLayer(renderer->transform(), renderer->layerMark))
        {
            layer->meshes.push_back(renderer);
            continue;
        }
        if (!main || !main->Sees(renderer->gameObject()->layer))
        {
            ++stats.meshesCulled;
            continue;
        }
        // Asked before the visibility test, so a batched renderer is not tested by itself; the
        // whole batch is tested once later.
        if (batches.Take(*renderer, *mesh))
        {
            continue; // culled and drawn with its batch
        }
        if (!Visible(*renderer, *mesh))
        {
            ++stats.meshesCulled;
            continue;
        }
        const Material* material = renderer->sharedMaterial();
        // The colour in effect decides, not just the material: an opaque material with an override
        // alpha of 0.5 must be blended, and so goes into the sorted list.
        const Color& color = renderer->hasOverride ? renderer->overrideColor : material->color;
        if (material->transparent || color.a < 0.999f)
        {
            // Valid only because Visible has just brought the mark up to date.
            const glm::vec3& centre = renderer->boundsMark.centre; // the mesh's centre in the world
            transparent.push_back(
                {glm::dot(centre - views[0].cameraPosition, views[0].forward), renderer, nullptr, nullptr});
        }
        else
        {
            AddOpaque(mesh, material, color, AddModel(renderer->transform()->localToWorldMatrix()));
        }
    }
    CollectBatches();
}

void DrawList::CollectBatches()
{
    for (const StaticBatches::Batch* batch : batches.Finish())
    {
        const Mesh& mesh = *batch->mesh;
        // The merged mesh's bounds are tested without a transform, as its vertices are already in
        // world space. That is also why the batch is drawn with an identity matrix.
        if (OutsideAPlane(planeLanes, mesh.boundsCenter, mesh.boundsRadius))
        {
            // Counts the renderers inside and not the batch, so the culled figure means the same
            // with or without batching.
            stats.meshesCulled += static_cast<int>(batch->members);
            continue;
        }
        AddOpaque(&mesh, batch->material, batch->color, AddModel(glm::mat4(1.0f)));
        ++stats.staticBatches;
        stats.meshesBatched += static_cast<int>(batch->members);
    }
    stats.batchesBuilt = batches.Rebuilt();
}

void DrawList::CollectParticles(const Camera* main)
{
    for (ParticleSystem* system : ParticleSystem::Enabled())
    {
        if (!system->enabled() || system->IsDestroying() || system->particles().empty())
        {
            continue;
        }
        // Particle systems use the uncached lookup, which walks up the tree each time.
        if (ScreenLayer* layer = OwnerLayer(system->transform()))
        {
            layer->particles.push_back(system);
            continue;
        }
        if (!main || !main->Sees(system->gameObject()->layer))
        {
            continue;
        }
        // The whole system sorts as one item at its own position; its particles are ordered among
        // themselves in AddParticles.
        const float depth =
            glm::dot(system->transform()->position() - views[0].cameraPosition, views[0].forward);
        transparent.push_back({depth, nullptr, system, nullptr});
    }
}

void DrawList::EmitMain()
{
    // Opaque meshes grouped by material and mesh, so the back end changes state rarely.
    // A copy into a shorter list would allocate exactly its size, again at every new high: room
    // for twice the keys is made instead.
    const auto copyKeepingRoom = [](std::vector<uint64_t>& to, const std::vector<uint64_t>& from)
    {
        if (to.capacity() < from.size())
        {
            to.reserve(2 * from.size());
        }
        to = from;
    };
    // If the keys were found in the same order as last frame, the sorted result is the same too,
    // and a comparison and a copy replace the sort. Found {9, 4, 7} was sorted to {4, 7, 9};
    // finding {9, 4, 7} again reuses that.
    if (opaqueOrder == lastFound)
    {
        copyKeepingRoom(opaqueOrder, lastSorted);
    }
    else
    {
        // Must be saved before the sort below overwrites the order in which the keys were found.
        copyKeepingRoom(lastFound, opaqueOrder);
        std::sort(opaqueOrder.begin(), opaqueOrder.end());
        copyKeepingRoom(lastSorted, opaqueOrder);
    }
    // The low 20 bits of a key are an index into the opaque list, so 1,048,576 entries can be told
    // apart. They also settle ties: items alike in the upper bits stay in the order they were
    // collected.
    constexpr uint64_t field = (1u << 20) - 1;
    for (const uint64_t key : opaqueOrder)
    {
        // Only the order may come from last frame. The item is read from this frame's list, so new
        // colours and matrices take effect.
        const Opaque& item = opaque[key & field];
        commands.push_back(DrawCommand{DrawKind::Mesh, DrawView::Main, true, item.modelIndex, item.mesh,
                                       item.material, item.color});
    }
    // Counted once for the run, as AddMesh counts each.
    const int drawn = static_cast<int>(opaqueOrder.size());
    stats.meshesDrawn += drawn;
    stats.drawCalls += drawn;
}

void DrawList::EmitShadows(const Camera* main)
{
    if (!main)
    {
        return;
    }
    // Shadows lie on the ground: after the opaque pass, before anything transparent.
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (BlobShadow* shadow : BlobShadow::Enabled())
    {
        // Shadows under a screen canvas are left out: they belong to the world's ground and are
        // drawn only in the main view.
        if (!main->Sees(shadow->gameObject()->layer) || OwnerLayer(shadow->transform(), shadow->layerMark))
        {
            continue;
        }
        ++stats.shadowsDrawn;
        if (!withGeometry)
        {
            // Counted as drawn, without working out corners no one reads.
            AddSprites(SoftDot(), BlendMode::Alpha, DrawView::Main, true, nullptr, 4, nullptr, 6);
            continue;
        }
        const glm::vec3 c = shadow->Centre();
        const float r = shadow->WorldRadius();
        const Color tint(0.0f, 0.0f, 0.0f, std::clamp(shadow->opacity, 0.0f, 1.0f));
        // A square lying flat at the centre's height, with half side r: centre (2, 0.02, 3) and r
        // = 0.5 span x from 1.5 to 2.5 and z from 2.5 to 3.5.
        const UIVertex corners[4] = {{c + glm::vec3(-r, 0, -r), {0, 0}, tint},
                                     {c + glm::vec3(-r, 0, r), {0, 1}, tint},
                                     {c + glm::vec3(r, 0, r), {1, 1}, tint},
                                     {c + glm::vec3(r, 0, -r), {1, 0}, tint}};
        // Shadows share texture, blend and view, so in a row they join into a single draw.
        AddSprites(SoftDot(), BlendMode::Alpha, DrawView::Main, true, corners, 4, quad, 6);
    }
}

void DrawList::EmitTransparent()
{
    // Everything see-through, the farthest first.
    // Equal depths keep the order they were collected in; sorting on the index too needs no buffer,
    // where std::stable_sort would ask for one every frame.
    for (size_t i = 0; i < transparent.size(); ++i)
    {
        // Depths 5, 9, 5 come out as 9, then the first 5, then the second, so equal items do not
        // swap from frame to frame and flicker.
        transparent[i].order = static_cast<int>(i);
    }
    std::sort(transparent.begin(), transparent.end(),
              [](const Transparent& a, const Transparent& b)
              { return a.depth != b.depth ? a.depth > b.depth : a.order < b.order; });
    for (const Transparent& item : transparent)
    {
        // Each entry was collected with exactly one of the three pointers set.
        if (item.renderer)
        {
            AddMesh(item.renderer, DrawView::Main, true);
        }
        else if (item.particles)
        {
            AddParticles(item.particles, DrawView::Main, true);
        }
        else if (item.canvas)
        {
            AddCanvas(item.canvas, DrawView::Main, true);
        }
    }
}

// Draws each layer completely before the next, so later canvases cover earlier ones. Within a
// layer the canvas comes first, then its meshes, then its particles on top.
void DrawList::EmitInterface()
{
    for (ScreenLayer& layer : layers)
    {
        AddCanvas(layer.canvas, DrawView::Interface, false);
        if (!layer.meshes.empty())
        {
            // Makes the layer's meshes hide only one another; depth left by the board or an
            // earlier layer could otherwise cut into them. Layers without meshes skip the clear.
            DrawCommand clear;
            clear.kind = DrawKind::ClearDepth;
            clear.view = DrawView::Interface;
            commands.push_back(clear);
            for (MeshRenderer* renderer : layer.meshes)
            {
                AddMesh(renderer, DrawView::Interface, true);
            }
        }
        for (ParticleSystem* system : layer.particles)
        {
            AddParticles(system, DrawView::Interface, false);
        }
    }
}

void DrawList::AddMesh(MeshRenderer* renderer, DrawView view, bool depthTest)
{
    AddMesh(AddModel(renderer->transform()->localToWorldMatrix()), renderer->sharedMesh(),
            renderer->sharedMaterial(), renderer->color(), view, depthTest);
}

void DrawList::AddMesh(uint32_t modelIndex, const Mesh* mesh, const Material* material, const Color& color,
                       DrawView view, bool depthTest)
{
    // Made whole from its fields: a default one overwritten cost twice.
    commands.push_back(DrawCommand{DrawKind::Mesh, view, depthTest, modelIndex, mesh, material, color});
    // Has to go up with every mesh command, since Reset subtracts it from the command count.
    ++stats.meshesDrawn;
    ++stats.drawCalls;
}

void DrawList::AddCanvas(DrawCanvas* canvas, DrawView view, bool depthTest)
{
    // When only counting, the vertices may be stale, but the sizes used for the statistics are
    // right.
    for (const UIDrawBatch& batch : canvas->DrawBatches(withGeometry))
    {
        if (batch.indices.empty())
        {
            continue;
        }
        ++stats.uiBatches;
        stats.uiVertices += static_cast<int>(batch.vertices.size());
        AddSprites(batch.texture ? batch.texture : Texture::White(), BlendMode::Alpha, view, depthTest,
                   batch.vertices.data(), batch.vertices.size(), batch.indices.data(), batch.indices.size());
    }
}

// Turns each particle into a square facing the view's camera. Without a material the particles are
// soft white dots, alpha blended and coloured by their own colour alone.
void DrawList::AddParticles(ParticleSystem* system, DrawView view, bool depthTest)
{
    const std::vector<Particle>& particles = system->particles();
    const Material* material =
        system->materialPath().empty() ? nullptr : Material::Load(system->materialPath());
    Texture* texture = material && material->texture ? material->texture : SoftDot();
    const BlendMode blend = material ? material->blend : BlendMode::Alpha;
    const Color tint = material ? material->color : Color::White();
    stats.particlesDrawn += static_cast<int>(particles.size());
    // Four vertices and six indices per particle, the same amounts the full path produces: 100
    // particles count as 400 and 600.
    if (!withGeometry)
    {
        AddSprites(texture, blend, view, depthTest, nullptr, particles.size() * 4, nullptr,
                   particles.size() * 6);
        return;
    }
    const ViewState& eye = views[static_cast<int>(view)];
    const Transform* t = system->transform();
    const bool local = !system->simulateInWorldSpace();
    const float sizeScale = MaxAbs(t->lossyScale());
    const glm::mat4& toWorld = t->localToWorldMatrix();

    // Alpha-blended particles are drawn the farthest first; glows add up in any order.
    particleOrder.clear();
    for (uint32_t i = 0; i < particles.size(); ++i)
    {
        const glm::vec3 p =
            local ? glm::vec3(toWorld * glm::vec4(particles[i].position, 1.0f)) : particles[i].position;
        // Sorting small pairs of depth and index leaves the system's own particle array untouched.
        particleOrder.emplace_back(glm::dot(p - eye.cameraPosition, eye.forward), i);
    }
    if (blend == BlendMode::Alpha)
    {
        std::sort(particleOrder.begin(), particleOrder.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    scratchVertices.clear();
    scratchIndices.clear();
    for (const auto& [depth, index] : particleOrder)
    {
        const Particle& p = particles[index];
        const glm::vec3 centre = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
        const float half = 0.5f * p.size * sizeScale;
        const float angle = glm::radians(p.rotation);
        // Half-size axes turned in the view plane: at 0 degrees axisX points right, at 90 degrees
        // it points up and axisY points left, so a positive rotation turns anticlockwise on
        // screen.
        const float c = std::cos(angle) * half;
        const float s = std::sin(angle) * half;
        const glm::vec3 axisX = eye.right * c + eye.up * s;
        const glm::vec3 axisY = eye.up * c - eye.right * s;
        const Color color = p.color * tint;
        // Counts within the scratch list only; AddSprites shifts the indices to their place in the
        // shared array.
        const uint32_t base = static_cast<uint32_t>(scratchVertices.size());
        scratchVertices.push_back({centre - axisX - axisY, {0, 0}, color});
        scratchVertices.push_back({centre - axisX + axisY, {0, 1}, color});
        scratchVertices.push_back({centre + axisX + axisY, {1, 1}, color});
        scratchVertices.push_back({centre + axisX - axisY, {1, 0}, color});
        scratchIndices.insert(scratchIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    AddSprites(texture, blend, view, depthTest, scratchVertices.data(), scratchVertices.size(),
               scratchIndices.data(), scratchIndices.size());
}

// Appends sprites, joining them to the last command when view, depth test, blend and texture
// allow. Only the last command is considered, since joining an earlier one would change what
// covers what.
void DrawList::AddSprites(Texture* texture, BlendMode blend, DrawView view, bool depthTest,
                          const UIVertex* vertexData, size_t vertexCount, const uint32_t* indexData,
                          size_t indexCount)
{
    DrawCommand* last = commands.empty() ? nullptr : &commands.back();
    bool join = last && last->kind == DrawKind::Sprites && last->view == view &&
                last->depthTest == depthTest && last->blend == blend;
    std::optional<glm::vec2> whiteUv;
    if (join && last->texture != texture)
    {
        // Untextured graphics (the white texture) share a draw with a texture that holds a white texel.
        if (texture == Texture::White() && last->texture->hasWhiteTexel)
        {
            // The command keeps its texture; the new vertices are pointed at its white texel after
            // they have been copied in below.
            whiteUv = last->texture->whiteTexelUv;
        }
        else if (last->texture == Texture::White() && texture->hasWhiteTexel)
        {
            if (withGeometry)
            {
                // The reverse case: the draw so far was untextured and takes on the new texture.
                // As it is the last command, everything from its first vertex to the end is its
                // own, and the new vertices are not in yet.
                for (size_t i = last->firstVertex; i < vertices.size(); ++i)
                {
                    vertices[i].uv = texture->whiteTexelUv;
                }
            }
            // Changed even when only counting, so that later joins, and with them the draw call
            // count, come out the same in both modes.
            last->texture = texture;
        }
        else
        {
            join = false;
        }
    }
    if (!join)
    {
        DrawCommand command;
        command.kind = DrawKind::Sprites;
        command.view = view;
        command.depthTest = depthTest;
        command.texture = texture;
        command.blend = blend;
        command.firstIndex = static_cast<uint32_t>(indices.size());
        command.firstVertex = static_cast<uint32_t>(vertices.size());
        commands.push_back(command);
        ++stats.drawCalls;
        // Taken afresh, because the push may have moved the list and left the old pointer
        // dangling.
        last = &commands.back();
    }
    // Growing the count is enough to join, as the new indices land directly behind the command's
    // earlier ones.
    last->indexCount += static_cast<uint32_t>(indexCount);
    if (!withGeometry)
    {
        return;
    }
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), vertexData, vertexData + vertexCount);
    if (whiteUv)
    {
        // Changes the copies only; the caller's vertices keep their own coordinates.
        for (size_t i = vertices.size() - vertexCount; i < vertices.size(); ++i)
        {
            vertices[i].uv = *whiteUv;
        }
    }
    for (size_t i = 0; i < indexCount; ++i)
    {
        // Indices become absolute in the shared array: with 8 vertices already there, 0, 1, 2, 0,
        // 2, 3 becomes 8, 9, 10, 8, 10, 11.
        indices.push_back(base + indexData[i]);
    }
}
