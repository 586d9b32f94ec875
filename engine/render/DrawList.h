// DrawList: one frame's drawing in order (commands and the interface-style vertex stream), built
// from the scene the same way for every back end, so the null renderer counts what GL draws.
#pragma once

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenLayerMark.h"
#include "engine/render/StaticBatches.h"
#include "engine/render/UIDrawBatch.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class Camera;
class DrawCanvas;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Texture;
class Transform;

enum class DrawView : uint8_t
{
    Main,      // the main camera: the board
    Interface, // the interface camera: screen canvases and what lives under them
};

enum class DrawKind : uint8_t
{
    Mesh,
    Sprites,    // a range of the vertex stream with one texture
    ClearDepth, // 3D content under a screen canvas starts with a fresh depth buffer
};

// Kept small (its model matrix lives in the list's own array, written once): a full board makes
// about 1,500 a frame, and every one is written, sorted into place and read back.
struct DrawCommand
{
    DrawKind kind = DrawKind::Sprites;
    DrawView view = DrawView::Main;
    bool depthTest = true;
    // Mesh
    uint32_t modelIndex = 0; // its model matrix: DrawList::Model(command)
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Color color;
    // Sprites
    Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;
};

struct ViewState
{
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

struct LightState
{
    glm::vec3 direction{0.0f, -1.0f, 0.0f}; // the way the light travels
    glm::vec3 color{1.0f};                  // colour times intensity
    glm::vec3 ambient{0.4f};
};

class DrawList
{
public:
    // Walks the scene for this frame. With `geometry` false only the commands and counts are made
    // (the null back end); vertices are left empty.
    void Build(bool geometry);

    const std::vector<DrawCommand>& Commands() const { return commands; }
    // The model matrix of a mesh command of this frame.
    const glm::mat4& Model(const DrawCommand& command) const { return models[command.modelIndex]; }
    const std::vector<UIVertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const ViewState& View(DrawView view) const { return views[static_cast<int>(view)]; }
    const LightState& Light() const { return light; }
    Color ClearColor() const { return clearColor; }
    const RenderStats& Stats() const { return stats; }

    // The interface camera of the screen canvases: orthographic at the origin looking along +z,
    // 7.5 units wide, as high as the screen's shape makes it.
    static glm::mat4 InterfaceViewProjection();
    // A soft white dot: the default particle and the blob shadow disc.
    static Texture* SoftDot();

private:
    struct Transparent
    {
        float depth = 0.0f;
        MeshRenderer* renderer = nullptr;
        ParticleSystem* particles = nullptr;
        DrawCanvas* canvas = nullptr;
        int order = 0; // collection order, for equal depths
    };
    // An opaque mesh to draw, with what it draws resolved once while the renderer is at hand (its
    // matrix copied into `models`), so the sorted pass reads one array instead of going back to every
    // transform.
    struct Opaque
    {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        Color color;
        uint32_t modelIndex = 0;
    };
    struct ScreenLayer
    {
        DrawCanvas* canvas = nullptr;
        const Transform* root = nullptr;
        std::vector<MeshRenderer*> meshes;
        std::vector<ParticleSystem*> particles;
    };

    // `canvasRoom`: how many canvases may be drawn at once, pooled ones included.
    void Reset(bool geometry, size_t canvasRoom);
    void SetUpViews(const Camera* main);
    void SetUpLight();
    ScreenLayer* OwnerLayer(const Transform* node);
    // The same, remembered in `mark` while the node's place in the tree and the layers stay.
    ScreenLayer* OwnerLayer(const Transform* node, ScreenLayerMark& mark);
    void MarkLayerSet();
    void CollectMeshes(const Camera* main);
    void CollectParticles(const Camera* main);
    void EmitMain();
    void EmitShadows(const Camera* main);
    void EmitTransparent();
    void EmitInterface();
    void AddMesh(MeshRenderer* renderer, DrawView view, bool depthTest);
    void AddMesh(uint32_t modelIndex, const Mesh* mesh, const Material* material, const Color& color,
                 DrawView view, bool depthTest);
    uint32_t AddModel(const glm::mat4& model)
    {
        models.push_back(model);
        return static_cast<uint32_t>(models.size() - 1);
    }
    void AddCanvas(DrawCanvas* canvas, DrawView view, bool depthTest);
    void AddParticles(ParticleSystem* system, DrawView view, bool depthTest);
    // Appends geometry with one texture; joins the previous command when the state allows.
    void AddSprites(Texture* texture, BlendMode blend, DrawView view, bool depthTest,
                    const UIVertex* vertexData, size_t vertexCount, const uint32_t* indexData,
                    size_t indexCount);
    // Whether the renderer's bounding sphere touches the board camera's view volume; the sphere is
    // worked out again only when the renderer's transform or mesh bounds changed.
    bool Visible(MeshRenderer& renderer, const Mesh& mesh);
    struct PlaneLanes;
    // Whether the sphere lies wholly outside one of the planes.
    static bool OutsideAPlane(const PlaneLanes& planes, const glm::vec3& centre, float radius);
    // The static batches in view, added to the opaque pass after the renderers drawn one by one.
    void CollectBatches();
    // Lists an opaque draw for the sort by material, then mesh, then the order found.
    // Defined here, inline: it runs for most renderers of the walk.
    void AddOpaque(const Mesh* mesh, const Material* material, const Color& color, uint32_t modelIndex)
    {
        constexpr uint64_t field = (1u << 20) - 1;
        opaqueOrder.push_back((static_cast<uint64_t>(material->sortId & field) << 40) |
                              (static_cast<uint64_t>(mesh->sortId & field) << 20) |
                              (static_cast<uint64_t>(opaque.size()) & field));
        opaque.push_back({mesh, material, color, modelIndex});
    }

    std::vector<DrawCommand> commands;
    std::vector<glm::mat4> models;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    ViewState views[2];
    glm::vec4 frustum[6];
    // The same planes by component, eight lanes (the last two never cull), for testing four planes at
    // once.
    struct PlaneLanes
    {
        alignas(16) float x[8];
        alignas(16) float y[8];
        alignas(16) float z[8];
        alignas(16) float w[8];
    };
    PlaneLanes planeLanes{};
    // The id of the view volume above (unique among all lists), new whenever its planes change, so
    // renderers that did not move keep their answer while the camera stands.
    uint64_t frustumId = 0;
    static inline uint64_t lastFrustumId = 0;
    LightState light;
    Color clearColor;
    RenderStats stats;
    bool withGeometry = true;
    bool hasMain = false;

    std::vector<DrawCanvas*> screenCanvases;
    std::vector<DrawCanvas*> worldCanvases;
    std::vector<ScreenLayer> layers;
    // The roots of last frame's screen layers and the id they were given (unique among all lists).
    std::vector<const Transform*> layerRoots;
    uint64_t layerSet = 0;
    static inline uint64_t lastLayerSet = 0;
    std::vector<Opaque> opaque;
    // The opaque sort, one integer each: material, then mesh, then the index into `opaque` (the order
    // found), so sorting moves eight bytes an entry.
    std::vector<uint64_t> opaqueOrder;
    // Last frame's keys as found and as sorted: a board that did not change finds the same keys in
    // the same order, and then the sort is already done.
    std::vector<uint64_t> lastFound;
    std::vector<uint64_t> lastSorted;
    std::vector<Transparent> transparent;
    StaticBatches batches;
    std::vector<std::pair<float, uint32_t>> particleOrder;
    std::vector<UIVertex> scratchVertices;
    std::vector<uint32_t> scratchIndices;
};
