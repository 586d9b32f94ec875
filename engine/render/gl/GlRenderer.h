// GlRenderer: the OpenGL back end: draws each frame's draw list off screen, copies it to the window,
// and keeps it for screenshots.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlStreamBuffer.h"
#include "engine/render/gl/Smoothing.h"
#include "engine/render/gl/SoftwareFlush.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class GlWindow;
class Mesh;
class Texture;

class GlRenderer : public Renderer
{
public:
    // Needs `window`'s context current. nullptr (and the logged error "GL renderer: <reason>") when
    // the shaders do not build. Multisampling as `smoothing` and the driver decide (Smoothing::Choose),
    // logged as "Smoothing: <choice>".
    static std::unique_ptr<GlRenderer> Create(GlWindow& window,
                                              Smoothing::Mode smoothing = Smoothing::Mode::Auto);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void RenderFrame() override;
    // Writes the last frame drawn (top row first, opaque). Logs "Screenshot written: <file>".
    bool Screenshot(const std::filesystem::path& file) override;
    // The last frame's pixels, RGBA rows top first; false before the first frame.
    bool ReadLastFrame(std::vector<uint8_t>& rgba, glm::ivec2& size) const;
    const DrawList& LastFrame() const { return list; }
    // Builds the shaders as GLSL ES 3.00 (a check that they stay portable); false with the compiler's
    // text when this context refuses or cannot compile ES shaders.
    bool BuildEsShaders(std::string& error);
    int Samples() const { return samples; }
    // Parts each frame is flushed in (1: the frame goes to the driver whole); chosen from the driver
    // (SoftwareFlush) and logged as "Drawing: ..." when more than one.
    void SetParts(int parts, int64_t fewestTriangles = SoftwareFlush::fewestPartTriangles)
    {
        flush = SoftwareFlush(parts, fewestTriangles);
    }
    int Parts() const { return flush.Parts(); }
    // Flushes in the last frame drawn.
    int LastFrameFlushes() const { return flushes; }
    // Times the per-frame buffers (instances, the vertex stream) were given new storage.
    int StreamAllocations() const
    {
        return streamVertices.Allocations() + streamIndices.Allocations() + instances.Allocations();
    }

private:
    struct Target
    {
        uint32_t framebuffer = 0;
        uint32_t color = 0;
        uint32_t depth = 0;
    };

    struct MeshUniforms
    {
        int viewProjection, tiling, texture, emission, toLight, lightColor, ambient, cameraPosition, specular,
            rim;
    };
    // The mesh program's variants: textured or plain colour, lit or unlit.
    static constexpr int meshVariants = 4;
    static int MeshVariant(const Material& material)
    {
        return (material.texture ? 1 : 0) | (material.lit ? 2 : 0);
    }

    explicit GlRenderer(GlWindow& target);
    bool BuildShaders(GlslDialect dialect, std::array<GlShader, meshVariants>& mesh, GlShader& sprite,
                      std::string& error);
    void EnsureTargets(const glm::ivec2& size);
    void FreeTargets();
    bool MakeTarget(Target& target, const glm::ivec2& size, int sampleCount, bool withDepth);
    void UploadStream();
    void BindTexture(Texture* texture);
    void Upload(Texture& texture);
    void BindMesh(const Mesh& mesh);
    // Into the bound element buffer: 16-bit indices when the mesh's vertices allow, else 32-bit.
    void UploadIndices(const Mesh& mesh);
    // `count` instances of `first`'s material and state: one instanced draw of `mesh` (theirs, or a
    // coarser one of the same shape); `instance` is the first one's place in the instance buffer.
    void DrawMeshes(const Mesh& mesh, const DrawCommand* first, size_t count, size_t instance);
    // A view's clip space in pixels, for a target `height` pixels high.
    struct ScreenScale
    {
        const glm::mat4* viewProjection;
        float unit;         // pixels a unit along the camera's up spans where w is 1
        float depthPerUnit; // w per unit towards the camera: 1 in perspective, 0 orthographic
    };
    ScreenScale ScaleOf(DrawView view, float height) const;
    // Pixels one unit of the mesh's own space spans on screen at most; infinite when the mesh comes
    // up to the camera.
    static float PixelsPerUnit(const glm::mat4& model, const Mesh& mesh, const ScreenScale& screen);
    // Fills the instance buffer and `pieces`: each run of joined mesh commands split by the detail
    // its instances take (MeshDetail), for a target `height` pixels high: finer when the frame is
    // multisampled.
    void UploadInstances(float height);
    void DrawSprites(const DrawCommand& command);
    // `mesh`: the variant's uniforms when `shader` is a mesh program, else nullptr.
    void UseProgram(const GlShader& shader, const MeshUniforms* mesh, DrawView view);
    void SetBlend(bool on, BlendMode mode);
    void SetDepth(bool test, bool write);
    void SetCulling(bool on);
    // Commands [0, end) are the frame's leading opaque, depth-tested mesh draws, which RenderFrame
    // draws last first.
    size_t LeadingOpaqueEnd() const;
    // Triangles this frame's draws will submit, for cutting it into parts.
    int64_t FrameTriangles() const;
    // After each draw: flushes when the frame's part is full (SoftwareFlush).
    void AfterDraw(int64_t triangles);
    static void ReleaseTexture(Texture& texture);

    GlWindow& window;
    uint32_t contextId = 0;
    DrawList list;
    std::array<GlShader, meshVariants> meshShaders;
    GlShader spriteShader;
    std::array<MeshUniforms, meshVariants> meshUniforms{};
    const MeshUniforms* mu = &meshUniforms[0]; // the bound variant's
    int spriteViewProjection = -1;
    int spriteTexture = -1;

    uint32_t streamArray = 0;
    GlStreamBuffer streamVertices;
    GlStreamBuffer streamIndices;
    GlStreamBuffer instances;            // per mesh command: model matrix, normal matrix and colour
    std::vector<float> instanceData;     // kept from frame to frame
    std::vector<float> meshUpload;       // a mesh's interleaved vertices on their way to the GPU
    std::vector<uint16_t> meshIndices16; // its indices, when 16 bits hold them
    struct MeshPiece
    {
        size_t command;   // the run's first command
        const Mesh* mesh; // drawn for its instances
        size_t instance;  // first place in the instance buffer
        size_t count;
    };
    std::vector<MeshPiece> pieces;                       // this frame's, in draw order
    std::vector<std::pair<float, const Mesh*>> detailOf; // one run's: rounded size -> mesh
    std::vector<uint32_t> runOrder;                      // one run's: the piece of each instance
    std::vector<uint32_t> meshArrays;
    std::vector<uint32_t> meshBuffers;
    std::unordered_map<uint32_t, glm::ivec2> textureSizes; // handle -> uploaded size

    Target multisampled;
    Target resolved;
    glm::ivec2 targetSize{0};
    int samples = 0;
    bool haveFrame = false;
    bool errorLogged = false;

    // Cached state, reset at the start of every frame.
    uint32_t boundProgram = 0;
    int boundView = -1;
    Texture* boundTexture = nullptr;
    int blendState = -1;
    int depthState = -1;
    bool nearerOnly = false; // depth test GL_LESS rather than GL_LEQUAL: a tie keeps what is there
    size_t leadEnd = 0;      // this frame's LeadingOpaqueEnd()
    int cullState = -1;
    int drawCalls = 0;
    SoftwareFlush flush;
    int flushes = 0;
};
