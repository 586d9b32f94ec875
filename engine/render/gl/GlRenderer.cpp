/*
 * Turns the frame's draw list into GL calls. RenderFrame builds the list, sizes the offscreen
 * targets, uploads sprite and instance data, draws, then copies the finished image to the window
 * and keeps it for ReadLastFrame. Textures and meshes get their GL objects when first bound; a
 * context number stored beside each handle tells whether it belongs to this renderer, and a
 * version number tells whether its contents are current. Program, view, texture, blend, depth and
 * culling state are cached to skip repeated GL calls, so changes during a frame have to go through
 * the methods that keep those caches.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/PngFile.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/SoftwareHeap.h"

#include <epoxy/gl.h>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

namespace
{
// Counts from 1, so the gpuContext of 0 that a new texture carries matches no renderer.
uint32_t nextContextId = 1;
GlRenderer* live = nullptr; // the renderer whose context owns the textures' handles

// Pads to at least four hex digits: 1282 becomes 0x0502, the form in which GL headers list their
// error codes.
std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04x", value);
    return text;
}
} // namespace

// Does the steps that can fail after construction, since the constructor has no result to report.
// On a shader error it logs, returns nullptr and lets the unique_ptr destroy the half-built
// renderer, whose destructor also takes the release hook back.
std::unique_ptr<GlRenderer> GlRenderer::Create(GlWindow& window, Smoothing::Mode smoothing)
{
    window.MakeCurrent();
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(window));
    std::string error;
    if (!renderer->BuildShaders(GlslDialect::Desktop330, renderer->meshShaders, renderer->spriteShader,
                                error))
    {
        Log::Error("GL renderer: " + error);
        return nullptr;
    }
    for (int i = 0; i < meshVariants; ++i)
    {
        const GlShader& m = renderer->meshShaders[static_cast<size_t>(i)];
        // The locations are filled in by position, so their order has to follow the members of
        // MeshUniforms. They exist only once the programs are built, hence after BuildShaders.
        renderer->meshUniforms[static_cast<size_t>(i)] = {
            m.Uniform("uViewProjection"), m.Uniform("uTiling"),
            m.Uniform("uTexture"),        m.Uniform("uEmission"),
            m.Uniform("uToLight"),        m.Uniform("uLightColor"),
            m.Uniform("uAmbient"),        m.Uniform("uCameraPosition"),
            m.Uniform("uSpecular"),       m.Uniform("uRim")};
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The sample count is settled from the requested mode, the driver's name and its limit.
    // EnsureTargets may still drop it to 0 if the driver refuses the target.
    const Smoothing::Choice choice = Smoothing::Choose(smoothing, window.RendererName(), maxSamples);
    renderer->samples = choice.samples;
    Log::Info("Smoothing: " + choice.reason);
    if (const std::string heap = SoftwareHeap::KeepForRenderer(window.RendererName()); !heap.empty())
    {
        Log::Info(heap);
    }
    renderer->SetParts(SoftwareFlush::PartsFor(window.RendererName()));
    if (const std::string parts = SoftwareFlush::Describe(window.RendererName(), renderer->Parts());
        !parts.empty())
    {
        Log::Info(parts);
    }
    renderer->spriteViewProjection = renderer->spriteShader.Uniform("uViewProjection");
    renderer->spriteTexture = renderer->spriteShader.Uniform("uTexture");
    return renderer;
}

// Needs the window's context current, which Create sees to. The newest renderer becomes the one
// that texture releases go to.
GlRenderer::GlRenderer(GlWindow& target) : window(target), contextId(nextContextId++)
{
    live = this;
    Texture::SetReleaseHook(&GlRenderer::ReleaseTexture);

    glGenVertexArrays(1, &streamArray);

    // Winding and culled side are set once here; SetCulling merely switches culling on and off.
    glFrontFace(GL_CW); // meshes wind clockwise seen from outside (left-handed space)
    glCullFace(GL_BACK);
}

// Textures and meshes can outlive the renderer and still hold their old handle numbers. That does
// no harm to a later renderer: its contextId differs, so BindTexture and BindMesh make new objects
// instead of using those numbers.
GlRenderer::~GlRenderer()
{
    window.MakeCurrent();
    FreeTargets();
    for (const auto& [handle, size] : textureSizes)
    {
        glDeleteTextures(1, &handle);
    }
    glDeleteVertexArrays(static_cast<GLsizei>(meshArrays.size()), meshArrays.data());
    glDeleteBuffers(static_cast<GLsizei>(meshBuffers.size()), meshBuffers.data());
    glDeleteVertexArrays(1, &streamArray);
    // If a newer renderer has taken over, its hook has to stay in place.
    if (live == this)
    {
        live = nullptr;
        Texture::SetReleaseHook(nullptr);
    }
}

// The variant index is a pair of bits: 1 for textured, 2 for lit. Index 3 thus defines both
// TEXTURED and LIT and is named "mesh (textured, lit)". Whatever picks a variant for drawing must
// use the same bits. Stops at the first program that fails to build.
bool GlRenderer::BuildShaders(GlslDialect dialect, std::array<GlShader, meshVariants>& mesh, GlShader& sprite,
                              std::string& error)
{
    for (int i = 0; i < meshVariants; ++i)
    {
        const std::string defines =
            std::string((i & 1) != 0 ? "#define TEXTURED\n" : "") + ((i & 2) != 0 ? "#define LIT\n" : "");
        const std::string name = std::string("mesh (") + ((i & 1) != 0 ? "textured" : "plain") +
                                 ((i & 2) != 0 ? ", lit)" : ", unlit)");
        if (!mesh[static_cast<size_t>(i)].Build(name, GlShaderSources::meshVertex,
                                                GlShaderSources::meshFragment, dialect, error, defines))
        {
            return false;
        }
    }
    return sprite.Build("sprite", GlShaderSources::spriteVertex, GlShaderSources::spriteFragment, dialect,
                        error);
}

// Compiles the same sources in the ES 3.00 dialect into local shaders that are dropped on return,
// so the result is just whether they build; the programs used for drawing are untouched.
bool GlRenderer::BuildEsShaders(std::string& error)
{
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
    {
        error = "this context has no GL_ARB_ES3_compatibility";
        return false;
    }
    std::array<GlShader, meshVariants> mesh;
    GlShader sprite;
    const bool ok = BuildShaders(GlslDialect::Es300, mesh, sprite, error);
    // Forgets the cached program, so the next UseProgram sets one again whatever the builds left
    // bound.
    boundProgram = 0;
    return ok;
}

// Reached from the Texture destructor through the release hook. The context check matters because
// handles are plain numbers: one from an earlier context may name an unrelated texture in this
// one.
void GlRenderer::ReleaseTexture(Texture& texture)
{
    if (live && texture.gpuContext == live->contextId && texture.gpuHandle != 0)
    {
        live->window.MakeCurrent();
        const GLuint handle = texture.gpuHandle;
        glDeleteTextures(1, &handle);
        // GL may hand out a deleted name again. With the old entry left here, a new texture of the
        // same name and size would take the glTexSubImage2D path in Upload, though it has no
        // storage yet.
        live->textureSizes.erase(handle);
        if (live->boundTexture == &texture)
        {
            live->boundTexture = nullptr;
        }
        texture.gpuHandle = 0;
    }
}

// Leaves the new framebuffer bound. On failure the names already made stay in the target, so the
// caller can release them with FreeTargets. A sample count of 0 gives ordinary single-sampled
// storage.
bool GlRenderer::MakeTarget(Target& target, const glm::ivec2& size, int sampleCount, bool withDepth)
{
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glGenRenderbuffers(1, &target.color);
    glBindRenderbuffer(GL_RENDERBUFFER, target.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
    if (withDepth)
    {
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Names are 0 until made, so this works on targets that are complete, partly made or absent.
void GlRenderer::FreeTargets()
{
    for (Target* target : {&multisampled, &resolved})
    {
        if (target->framebuffer != 0)
        {
            glDeleteFramebuffers(1, &target->framebuffer);
        }
        if (target->color != 0)
        {
            glDeleteRenderbuffers(1, &target->color);
        }
        if (target->depth != 0)
        {
            glDeleteRenderbuffers(1, &target->depth);
        }
        *target = Target{};
    }
    // RenderFrame asks for at least 1x1, so a zero size matches no request and the next
    // EnsureTargets builds anew.
    targetSize = glm::ivec2(0);
}

// Rebuilds when the size changes. With smoothing, drawing goes to a multisampled target with depth
// and the resolved one holds colour alone; without it, the resolved target is drawn to directly
// and needs the depth buffer itself.
void GlRenderer::EnsureTargets(const glm::ivec2& size)
{
    if (size == targetSize)
    {
        return;
    }
    FreeTargets();
    targetSize = size;
    // The new image holds nothing drawn yet, so ReadLastFrame has to refuse until RenderFrame
    // finishes once at this size.
    haveFrame = false;
    // Smooth edges when the driver offers multisampling; else draw straight into the kept image.
    if (samples > 1)
    {
        if (!MakeTarget(multisampled, size, samples, true) || !MakeTarget(resolved, size, 0, false))
        {
            Log::Warning("GL renderer: no multisampled target; drawing without smoothing");
            FreeTargets();
            // FreeTargets has just zeroed the size; setting it again keeps the next frame from
            // rebuilding. With samples at 0, the single-sampled path below runs now, and later
            // sizes go straight to it.
            targetSize = size;
            samples = 0;
        }
    }
    if (samples <= 1 && !MakeTarget(resolved, size, 0, true))
    {
        Log::Error("GL renderer: cannot make a " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                   " frame target");
    }
}

// Puts all of the frame's sprite vertices and indices into one pair of buffers, from which
// DrawSprites draws ranges. It must run before the first sprite draw.
void GlRenderer::UploadStream()
{
    glBindVertexArray(streamArray);
    const std::vector<UIVertex>& vertices = list.Vertices();
    const std::vector<uint32_t>& indices = list.Indices();
    if (vertices.empty() || indices.empty())
    {
        return;
    }
    // The stream's buffers change from frame to frame (GlStreamBuffer): point the attributes at this one's.
    streamVertices.Upload(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(UIVertex));
    const GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    // GL stores the buffer bound to GL_ARRAY_BUFFER along with each attribute pointer, so the
    // vertices have to be uploaded before these calls.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    // The index buffer binding belongs to the vertex array, so streamArray must still be bound
    // here for DrawSprites to find these indices.
    streamIndices.Upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(uint32_t));
}

// Works on the texture currently bound to GL_TEXTURE_2D, so BindTexture binds the handle first. An
// unchanged size overwrites the existing storage; a new handle or size allocates it.
void GlRenderer::Upload(Texture& texture)
{
    const GLuint handle = texture.gpuHandle;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const glm::ivec2 size{texture.width(), texture.height()};
    auto known = textureSizes.find(handle);
    // Rows are stored bottom-up, which is how GL reads them (t = 0 at the bottom).
    if (known != textureSizes.end() && known->second == size)
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.pixels().data());
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels().data());
        textureSizes[handle] = size;
    }
    const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.linearFilter ? GL_LINEAR : GL_NEAREST);
    int levels = 0;
    // Counts halvings of the longer side down to 1, capped by maxMipLevel. A 5x3 image with a high
    // cap goes 5, 2, 1 and gets 2 levels; a 256x64 one with a cap of 4 stops at 4.
    for (int side = std::max(size.x, size.y); side > 1 && levels < texture.maxMipLevel; side /= 2)
    {
        ++levels;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // glGenerateMipmap fills levels up to this limit, and GL counts a mipmapped texture as
    // complete only if the levels up to it exist. It therefore has to be set before generating.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    if (levels > 0)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        texture.linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    }
    else
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.linearFilter ? GL_LINEAR : GL_NEAREST);
    }
    texture.gpuVersion = texture.version();
}

// Makes the texture's GL object if this context has none, uploads the pixels if their version
// moved on, and binds it. The shortcut also compares versions, so a texture changed while bound is
// still uploaded again.
void GlRenderer::BindTexture(Texture* texture)
{
    if (!texture)
    {
        texture = Texture::White();
    }
    const bool stale = texture->gpuHandle == 0 || texture->gpuContext != contextId;
    if (!stale && texture == boundTexture && texture->gpuVersion == texture->version())
    {
        return;
    }
    if (stale)
    {
        // A handle from an earlier context is gone with it; make a fresh one.
        GLuint handle = 0;
        glGenTextures(1, &handle);
        texture->gpuHandle = handle;
        texture->gpuContext = contextId;
        // A texture's version starts at 1 and counts up, so 0 differs from it and forces the
        // upload below.
        texture->gpuVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture->gpuHandle);
    if (texture->gpuVersion != texture->version())
    {
        Upload(*texture);
    }
    boundTexture = texture;
}

// Leaves the mesh's vertex array bound, which DrawMeshes needs for adding the instance attributes.
// An up-to-date mesh is just bound, a changed one refills its buffers, and a new one gets its own
// vertex array and buffers.
void GlRenderer::BindMesh(const Mesh& mesh)
{
    const bool made = mesh.gpuContext == contextId && mesh.gpuVertexArray != 0;
    if (made && mesh.gpuVersion == mesh.version)
    {
        glBindVertexArray(mesh.gpuVertexArray);
        return;
    }
    std::vector<float>& interleaved = meshUpload; // kept: a static batch merged again uploads often
    interleaved.clear();
    // Eight floats per vertex: position, normal, uv. Shorter normal or uv lists are padded with an
    // upward normal and a zero uv, so the fixed layout holds for any mesh.
    for (size_t i = 0; i < mesh.positions.size(); ++i)
    {
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        interleaved.insert(interleaved.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z,
                                               n.x, n.y, n.z, uv.x, uv.y});
    }
    if (made)
    {
        // Changed triangles (a static batch merged again) go into the buffers it already has.
        glBindVertexArray(mesh.gpuVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                     interleaved.data(), GL_STATIC_DRAW);
        // No index buffer is bound here because binding the vertex array brought its own back. The
        // attribute pointers also stay valid, as the buffer names are unchanged.
        UploadIndices(mesh);
        mesh.gpuVersion = mesh.version;
        return;
    }
    GLuint vertexArray = 0;
    GLuint buffers[2] = {0, 0};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // Bound while the vertex array is, so the array remembers it for later draws and refills.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    UploadIndices(mesh);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    mesh.gpuVertexArray = vertexArray;
    mesh.gpuVertexBuffer = buffers[0];
    mesh.gpuIndexBuffer = buffers[1];
    mesh.gpuContext = contextId;
    mesh.gpuVersion = mesh.version;
    // Recorded for the destructor, which deletes these names without needing the meshes to be
    // alive.
    meshArrays.push_back(vertexArray);
    meshBuffers.insert(meshBuffers.end(), {buffers[0], buffers[1]});
}

// Expects the mesh's vertex array, and with it its index buffer, to be bound. At 65535 vertices
// the highest index is 65534 and 16 bits are used; 65536 vertices take 32 bits. DrawMeshes reads
// gpuIndexBytes to pass the matching type.
void GlRenderer::UploadIndices(const Mesh& mesh)
{
    // Half the bytes for the driver to read at every instance wherever the vertices allow it; a merged
    // batch can grow past them and keeps 32 bits.
    if (mesh.positions.size() <= std::numeric_limits<uint16_t>::max())
    {
        meshIndices16.assign(mesh.indices.begin(), mesh.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(meshIndices16.size() * sizeof(uint16_t)), meshIndices16.data(),
                     GL_STATIC_DRAW);
        mesh.gpuIndexBytes = sizeof(uint16_t);
        return;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    mesh.gpuIndexBytes = sizeof(uint32_t);
}

// View and light uniforms are set when the program or the view changes, not at each draw. This
// relies on the list's views and light staying fixed within a frame, and on RenderFrame clearing
// the cache before the next. A null mesh means the sprite program.
void GlRenderer::UseProgram(const GlShader& shader, const MeshUniforms* mesh, DrawView view)
{
    const int viewIndex = static_cast<int>(view);
    if (boundProgram == shader.Program() && boundView == viewIndex)
    {
        return;
    }
    if (boundProgram != shader.Program())
    {
        shader.Use();
        boundProgram = shader.Program();
    }
    boundView = viewIndex;
    const ViewState& eye = list.View(view);
    if (mesh)
    {
        const LightState& light = list.Light();
        const float length = glm::length(light.direction);
        // A direction of (0, -2, 0) gives (0, 1, 0). A zero direction stays zero, as dividing by
        // its length would send NaN to the shader.
        const glm::vec3 toLight = length > 0.0f ? -light.direction / length : glm::vec3(0.0f);
        glUniformMatrix4fv(mesh->viewProjection, 1, GL_FALSE, glm::value_ptr(eye.viewProjection));
        glUniform3fv(mesh->cameraPosition, 1, glm::value_ptr(eye.cameraPosition));
        glUniform3fv(mesh->toLight, 1, glm::value_ptr(toLight));
        glUniform3fv(mesh->lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(mesh->ambient, 1, glm::value_ptr(light.ambient));
        // Texture unit 0, the one RenderFrame makes active.
        glUniform1i(mesh->texture, 0);
    }
    else
    {
        glUniformMatrix4fv(spriteViewProjection, 1, GL_FALSE, glm::value_ptr(eye.viewProjection));
        glUniform1i(spriteTexture, 0);
    }
}

void GlRenderer::SetBlend(bool on, BlendMode mode)
{
    // 0 stands for off and 1 plus the mode for on, so the mode is ignored when blending is off.
    // The -1 set at the start of a frame matches none of these and forces the first call through.
    const int state = on ? 1 + static_cast<int>(mode) : 0;
    if (state == blendState)
    {
        return;
    }
    blendState = state;
    if (!on)
    {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // The kept image's alpha stays a coverage value, so screenshots and the window agree.
    if (mode == BlendMode::Additive)
    {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    else
    {
        // Over the cleared alpha of 1, a source alpha of 0.5 leaves 0.5 + 1 * 0.5 = 1. The
        // additive case keeps the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlRenderer::SetDepth(bool test, bool write)
{
    // nearerOnly is part of the key because it changes the depth function: a testing, writing draw
    // is 7 in the leading pass and 3 after it. Without that bit, the switch back to GL_LEQUAL
    // would be missed.
    const int state = (test ? 1 : 0) | (write ? 2 : 0) | (nearerOnly ? 4 : 0);
    if (state == depthState)
    {
        return;
    }
    depthState = state;
    if (test)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(nearerOnly ? GL_LESS : GL_LEQUAL);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
    // GL writes no depth while the depth test is disabled, so write has an effect only together
    // with test.
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlRenderer::SetCulling(bool on)
{
    const int state = on ? 1 : 0;
    if (state == cullState)
    {
        return;
    }
    cullState = state;
    if (on)
    {
        glEnable(GL_CULL_FACE);
    }
    else
    {
        glDisable(GL_CULL_FACE);
    }
}

namespace
{
constexpr size_t floatsPerInstance = 29; // the model matrix (16), the normal matrix (9), the colour (4)
// A mesh without a material counts as having the default one. DrawMeshes applies the same test to
// choose blending and depth writes, so the two must agree, or opaque runs would be ordered by one
// rule and drawn by another.
bool SeeThrough(const DrawCommand& command)
{
    const Material& material = command.material ? *command.material : *Material::Default();
    return material.transparent || command.color.a < 0.999f;
}
// Two mesh draws that one instanced draw can make: same mesh, material and state.
bool Joins(const DrawCommand& a, const DrawCommand& b)
{
    // Tests the kind of b alone, as the callers pass an a already known to be a mesh. Colours may
    // differ because they travel per instance, as long as both fall on the same side of
    // SeeThrough.
    return b.kind == DrawKind::Mesh && a.mesh == b.mesh && a.material == b.material && a.view == b.view &&
           a.depthTest == b.depthTest && SeeThrough(a) == SeeThrough(b);
}
// Drawn last first (GlRenderer::LeadingOpaqueEnd): opaque, depth tested, so that only depth decides.
bool DrawnLastFirst(const DrawCommand& command)
{
    return command.kind == DrawKind::Mesh && command.depthTest && !SeeThrough(command);
}
} // namespace

namespace
{
// Appends 16 + 9 + 4 = 29 floats, in the order in which DrawMeshes sets up locations 3 to 10. A
// change here must be made there and in floatsPerInstance too.
void AppendInstance(std::vector<float>& data, const glm::mat4& model, const DrawCommand& command)
{
    const float* m = glm::value_ptr(model);
    data.insert(data.end(), m, m + 16);
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // turns into (0.5, 1, 1) for normals.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const float* n = glm::value_ptr(normalMatrix);
    data.insert(data.end(), n, n + 9);
    data.insert(data.end(), {command.color.r, command.color.g, command.color.b, command.color.a});
}
} // namespace

// Splits the mesh commands into runs that Joins allows, and each run into pieces: one mesh detail,
// a first instance and a count. Pieces follow list order, which RenderFrame relies on when walking
// them beside the commands. leadEnd and the targets must already be settled for this frame.
void GlRenderer::UploadInstances(float height)
{
    instanceData.clear();
    pieces.clear();
    const float tolerance = MeshDetail::TolerancePixels(multisampled.framebuffer != 0);
    const std::vector<DrawCommand>& commands = list.Commands();
    for (size_t i = 0; i < commands.size(); ++i)
    {
        if (commands[i].kind != DrawKind::Mesh)
        {
            continue;
        }
        size_t end = i + 1;
        while (end < commands.size() && Joins(commands[i], commands[end]))
        {
            ++end;
        }
        const Mesh& authored = *commands[i].mesh;
        // One scale serves the whole run, since Joins demands the same view.
        const ScreenScale scale = ScaleOf(commands[i].view, height);
        const bool shaped = authored.shape.kind != Mesh::Shape::Kind::None;
        if (SeeThrough(commands[i]) || !shaped)
        {
            // See-through runs keep their back-to-front order: one piece, detailed for the largest.
            float most = 0.0f;
            for (size_t j = i; j < end && shaped; ++j)
            {
                most = std::max(most, PixelsPerUnit(list.Model(commands[j]), *commands[j].mesh, scale));
            }
            const Mesh* mesh = shaped ? MeshDetail::ForScreen(authored, most, tolerance) : &authored;
            // The start is counted in instances, not floats: with 87 floats already stored, this
            // piece begins at instance 3.
            pieces.push_back({i, mesh, instanceData.size() / floatsPerInstance, end - i});
            for (size_t k = i; k < end; ++k)
            {
                // Leading runs are stored backwards: for i = 4 and end = 7, k = 4, 5, 6 picks
                // commands 6, 5, 4. LeadingOpaqueEnd doesn't cut a run, so testing i is enough for
                // all of it.
                const size_t j = i < leadEnd ? end - 1 - (k - i) : k;
                AppendInstance(instanceData, list.Model(commands[j]), commands[j]);
            }
            i = end - 1;
            continue;
        }
        // Opaque instances in any order look the same: each takes the detail its own size needs
        // (sizes rounded up to quarter octaves, so a run makes only a few), one draw per detail.
        detailOf.clear();
        runOrder.clear();
        const size_t firstPiece = pieces.size();
        for (size_t j = i; j < end; ++j)
        {
            const float pixels = PixelsPerUnit(list.Model(commands[j]), *commands[j].mesh, scale);
            // 100 pixels has a log2 of about 6.64; times 4 and rounded up is 27, which gives
            // 2^6.75, about 108. Rounding up keeps the chosen detail from being too coarse. Zero,
            // NaN and infinite sizes become infinity, which still compares equal in the search
            // below, as NaN would not.
            const float rounded = std::isfinite(pixels) && pixels > 0.0f
                                      ? std::exp2(std::ceil(std::log2(pixels) * 4.0f) / 4.0f)
                                      : std::numeric_limits<float>::infinity();
            auto known = std::find_if(detailOf.begin(), detailOf.end(),
                                      [rounded](const auto& entry) { return entry.first == rounded; });
            const Mesh* mesh =
                known != detailOf.end() ? known->second : MeshDetail::ForScreen(authored, rounded, tolerance);
            if (known == detailOf.end())
            {
                detailOf.emplace_back(rounded, mesh);
            }
            size_t p = firstPiece;
            // Different rounded sizes can lead to the same mesh, so pieces are matched by mesh.
            // The search starts at firstPiece to leave earlier runs alone.
            while (p < pieces.size() && pieces[p].mesh != mesh)
            {
                ++p;
            }
            if (p == pieces.size())
            {
                // The first instance isn't known until the whole run is counted; it is filled in
                // below.
                pieces.push_back({i, mesh, 0, 0});
            }
            ++pieces[p].count;
            runOrder.push_back(static_cast<uint32_t>(p));
        }
        // Instances laid out piece by piece.
        size_t next = instanceData.size() / floatsPerInstance;
        for (size_t p = firstPiece; p < pieces.size(); ++p)
        {
            // Each piece starts where the one before ends: with next at 10, counts of 3 and 2
            // start at 10 and 13. The loop below must append exactly that many instances, which
            // runOrder ensures by naming one piece per command.
            pieces[p].instance = next;
            next += pieces[p].count;
            for (size_t k = i; k < end; ++k)
            {
                const size_t j = i < leadEnd ? end - 1 - (k - i) : k;
                if (runOrder[j - i] == p)
                {
                    AppendInstance(instanceData, list.Model(commands[j]), commands[j]);
                }
            }
        }
        i = end - 1;
    }
    instances.Upload(GL_ARRAY_BUFFER, instanceData.data(), instanceData.size() * sizeof(float));
}

// The unit is how many pixels one world unit along the view's up axis covers at w = 1: a
// projection factor of 1.732 at height 1080 gives about 935. The last value is how much w grows
// per unit forward, 1 for a usual perspective view and 0 for an orthographic one. The result
// points into the list, so it must not outlive the list's current build.
GlRenderer::ScreenScale GlRenderer::ScaleOf(DrawView view, float height) const
{
    const ViewState& eye = list.View(view);
    const glm::vec4 up = eye.viewProjection * glm::vec4(eye.up, 0.0f);
    return {&eye.viewProjection, glm::length(glm::vec2(up)) * height * 0.5f,
            (eye.viewProjection * glm::vec4(eye.forward, 0.0f)).w};
}

// Measures at the near side of the bounding sphere, with the largest axis scale, so the size is
// not underestimated. For scale 2, radius 1, w = 10, one depth per unit and a unit of 935, nearest
// is 8 and the result about 234.
float GlRenderer::PixelsPerUnit(const glm::mat4& model, const Mesh& mesh, const ScreenScale& screen)
{
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float w = (*screen.viewProjection * model * glm::vec4(mesh.boundsCenter, 1.0f)).w;
    const float nearest = w - screen.depthPerUnit * mesh.boundsRadius * scale; // its side facing the camera
    // At or behind the camera the division would give a huge or negative size, so infinity is
    // returned. Written as a negation so that NaN lands here too.
    if (!(nearest > 1e-3f))
    {
        return std::numeric_limits<float>::infinity();
    }
    return scale * screen.unit / nearest;
}

// Draws count instances in one call, starting at the given instance of the buffer UploadInstances
// filled. The first command supplies material, view and depth test for all of them; the mesh is
// passed separately because it may be another detail than the command's own.
void GlRenderer::DrawMeshes(const Mesh& mesh, const DrawCommand* first, size_t count, size_t instance)
{
    const DrawCommand& command = *first;
    const Material& material = command.material ? *command.material : *Material::Default();
    if (mesh.indices.empty())
    {
        return;
    }
    const bool seeThrough = material.transparent || command.color.a < 0.999f;
    SetBlend(seeThrough, material.blend);
    // See-through meshes are tested against depth but don't write it, so they can't hide what is
    // drawn after them.
    SetDepth(command.depthTest, !seeThrough);
    SetCulling(!material.doubleSided);
    const int variant = MeshVariant(material);
    mu = &meshUniforms[static_cast<size_t>(variant)];
    UseProgram(meshShaders[static_cast<size_t>(variant)], mu, command.view);
    if (material.texture)
    {
        BindTexture(material.texture);
    }
    // Must precede the instance attributes, which are recorded in the vertex array bound here. The
    // array is shared by all draws of this mesh, so they are pointed anew each time.
    BindMesh(mesh);

    // The instance attributes point at this run's slice of the instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instances.Current());
    const GLsizei stride = floatsPerInstance * sizeof(float);
    // The plain instanced draw call counts from instance 0, so the start is put into the attribute
    // offsets: instance 3 begins at 3 * 29 * 4 = 348 bytes.
    const size_t base = instance * floatsPerInstance * sizeof(float);
    // Locations 3-6 the model matrix, 7-9 the normal matrix, 10 the colour.
    constexpr int sizes[8] = {4, 4, 4, 4, 3, 3, 3, 4};
    size_t offset = base;
    for (int i = 0; i < 8; ++i)
    {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + i, 1);
        offset += static_cast<size_t>(sizes[i]) * sizeof(float);
    }
    glUniform2f(mu->tiling, material.tiling.x, material.tiling.y);
    glUniform3f(mu->emission, material.emission.r, material.emission.g, material.emission.b);
    glUniform1f(mu->specular, material.specular);
    glUniform1f(mu->rim, material.rim);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()),
                            mesh.gpuIndexBytes == sizeof(uint16_t) ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                            nullptr, static_cast<GLsizei>(count));
    ++drawCalls;
    AfterDraw(static_cast<int64_t>(mesh.indices.size() / 3) * static_cast<int64_t>(count));
}

// Draws a range of the buffers from UploadStream. Sprites blend and leave depth unwritten, so
// their order in the list decides what covers what; culling is off so that mirrored ones still
// show.
void GlRenderer::DrawSprites(const DrawCommand& command)
{
    if (command.indexCount == 0)
    {
        return;
    }
    SetBlend(true, command.blend);
    SetDepth(command.depthTest, false);
    SetCulling(false);
    UseProgram(spriteShader, nullptr, command.view);
    BindTexture(command.texture);
    glBindVertexArray(streamArray);
    // The last argument is a byte offset into the bound index buffer: firstIndex 6 starts at byte
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(command.firstIndex) * sizeof(uint32_t)));
    ++drawCalls;
    AfterDraw(static_cast<int64_t>(command.indexCount / 3));
}

// Counts the pieces' chosen details rather than the authored meshes, so it matches what the draws
// report to AfterDraw. UploadInstances must have run first.
int64_t GlRenderer::FrameTriangles() const
{
    int64_t triangles = 0;
    for (const MeshPiece& piece : pieces)
    {
        triangles += static_cast<int64_t>(piece.mesh->indices.size() / 3) * static_cast<int64_t>(piece.count);
    }
    for (const DrawCommand& command : list.Commands())
    {
        triangles += command.kind == DrawKind::Sprites ? static_cast<int64_t>(command.indexCount / 3) : 0;
    }
    return triangles;
}

// glFlush hands the commands queued so far to the driver without waiting for them to finish.
void GlRenderer::AfterDraw(int64_t triangles)
{
    if (flush.AfterDraw(triangles))
    {
        glFlush();
        ++flushes;
    }
}

// Works on authored triangle counts, because the pieces don't exist yet: UploadInstances needs
// this result to order them. With 9000 triangles in 3 parts the budget is 3000, so of leading runs
// of 2000, 2000 and 1000 the first two are taken. The first command that is not an opaque,
// depth-tested mesh ends the stretch.
size_t GlRenderer::LeadingOpaqueEnd() const
{
    // Only as many as fit in the frame's first part (all of them when the frame goes whole): what they
    // cover is the costliest to shade (the board's layers), and in the first part the rasteriser
    // shades it while the rest of the frame is set up instead of after it.
    const std::vector<DrawCommand>& commands = list.Commands();
    const auto triangles = [](const DrawCommand& command)
    {
        return command.kind == DrawKind::Mesh      ? static_cast<int64_t>(command.mesh->TriangleCount())
               : command.kind == DrawKind::Sprites ? static_cast<int64_t>(command.indexCount / 3)
                                                   : int64_t{0};
    };
    int64_t budget = 0;
    for (const DrawCommand& command : commands)
    {
        budget += triangles(command);
    }
    budget /= std::max(1, flush.Parts());
    size_t end = 0;
    int64_t taken = 0;
    while (end < commands.size() && DrawnLastFirst(commands[end]))
    {
        // A run of joined draws stays whole.
        const bool runStarts = end == 0 || !Joins(commands[end - 1], commands[end]);
        if (runStarts && taken >= budget)
        {
            break;
        }
        taken += triangles(commands[end]);
        ++end;
    }
    return end;
}

void GlRenderer::RenderFrame()
{
    window.MakeCurrent();
    list.Build(true);
    // At least one pixel each way, since a target can't be made with a zero side.
    const glm::ivec2 size{std::max(1, Screen::width()), std::max(1, Screen::height())};
    EnsureTargets(size);
    const Target& drawTarget = multisampled.framebuffer != 0 ? multisampled : resolved;
    if (drawTarget.framebuffer == 0)
    {
        stats = list.Stats();
        stats.drawCalls = 0;
        return;
    }

    // Other GL work may have run since the last frame, and the views and light may have changed,
    // so nothing cached is believed. The values chosen here match no real state.
    boundProgram = 0;
    boundView = -1;
    boundTexture = nullptr;
    blendState = depthState = cullState = -1;
    drawCalls = 0;
    flushes = 0;

    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget.framebuffer);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask and the scissor, and the last frame may have ended on sprites
    // with depth writes off.
    glDepthMask(GL_TRUE);
    const Color clear = list.ClearColor();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    UploadStream();
    // The order is fixed: UploadInstances reads leadEnd to reverse the leading runs, and
    // FrameTriangles counts the pieces it makes.
    leadEnd = LeadingOpaqueEnd();
    UploadInstances(static_cast<float>(size.y));
    flush.StartFrame(FrameTriangles());

    // The frame's leading opaque draws go last first. The list sorts them by material, which puts the
    // board's ground under everything first; the other way round, what is near fills the depth buffer
    // first and the rasteriser's early depth test skips shading most of what it hides. Every tie in
    // depth still falls as in list order: GL_LESS keeps what an earlier draw (a later one in the list)
    // left, and each of these runs lays its instances out in reverse (UploadInstances).
    const std::vector<DrawCommand>& commands = list.Commands();
    size_t piece = 0;
    // Finds the first piece past the leading draws; the loop after them carries on from there.
    while (piece < pieces.size() && pieces[piece].command < leadEnd)
    {
        ++piece;
    }
    nearerOnly = true;
    // The index is unsigned, so it is tested before the decrement: 3 pieces are visited as 2, 1,
    // 0, and none when piece is 0.
    for (size_t p = piece; p-- > 0;)
    {
        DrawMeshes(*pieces[p].mesh, &commands[pieces[p].command], pieces[p].count, pieces[p].instance);
    }
    nearerOnly = false;
    for (size_t i = leadEnd; i < commands.size(); ++i)
    {
        const DrawCommand& command = commands[i];
        switch (command.kind)
        {
        case DrawKind::Mesh:
        {
            // Repeated mesh and material (tiles, trees, enemies of one level): one draw for the run, or
            // one for each detail its shapes take (UploadInstances).
            size_t end = i;
            for (; piece < pieces.size() && pieces[piece].command == i; ++piece)
            {
                DrawMeshes(*pieces[piece].mesh, &command, pieces[piece].count, pieces[piece].instance);
                end += pieces[piece].count;
            }
            // Skips the commands the pieces covered: a run of 5 at i = 8, drawn as pieces of 3 and
            // 2, gives end = 13 and sets i to 12 before the loop's own increment. The max keeps
            // the loop moving if no piece matched.
            i = std::max(end, i + 1) - 1;
            break;
        }
        case DrawKind::Sprites:
            DrawSprites(command);
            break;
        case DrawKind::ClearDepth:
            // Clearing depth needs depth writes on. Going through SetDepth keeps the cache true
            // for the next draw.
            SetDepth(true, true);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        }
    }
    glBindVertexArray(0);

    if (multisampled.framebuffer != 0)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.framebuffer);
        // Averages the samples into the kept image. GL demands equal rectangles when reading a
        // multisampled framebuffer, so stretching to the window has to be a separate blit.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Onto the window, stretched if the window's pixels and the screen size differ.
    const glm::ivec2 drawable = window.DrawableSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT,
                      drawable == size ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    haveFrame = true;

    // Only the first error is logged, so one that recurs each frame doesn't flood the log.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !errorLogged)
    {
        errorLogged = true;
        Log::Error("GL renderer: GL error " + Hex(error) + " while drawing");
    }
    stats = list.Stats();
    stats.drawCalls = drawCalls;
}

// Reads the kept, single-sampled image rather than the window, at the size it was drawn. Returns
// false, leaving both outputs as they were, if no frame has been finished since the targets were
// last made.
bool GlRenderer::ReadLastFrame(std::vector<uint8_t>& rgba, glm::ivec2& size) const
{
    if (!haveFrame || resolved.framebuffer == 0)
    {
        return false;
    }
    window.MakeCurrent();
    size = targetSize;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads from the bottom row up; images are written from the top.
    const size_t stride = static_cast<size_t>(size.x) * 4;
    rgba.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y)
    {
        // Flips the rows: with a height of 3, output row 0 comes from row 2 of what GL returned.
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>((size.y - 1 - y) * stride), stride,
                    rgba.begin() + static_cast<ptrdiff_t>(y * stride));
    }
    for (size_t i = 3; i < rgba.size(); i += 4)
    {
        rgba[i] = 255; // the window shows the frame opaque
    }
    return true;
}

// Writes the last finished frame and draws nothing itself, so it fails before the first
// RenderFrame and right after the targets were rebuilt.
bool GlRenderer::Screenshot(const std::filesystem::path& file)
{
    std::vector<uint8_t> rgba;
    glm::ivec2 size{0};
    if (!ReadLastFrame(rgba, size))
    {
        Log::Error("Screenshot: nothing drawn yet: " + file.string());
        return false;
    }
    if (!PngFile::Write(file, size.x, size.y, rgba.data()))
    {
        return false;
    }
    Log::Info("Screenshot written: " + file.string());
    return true;
}
