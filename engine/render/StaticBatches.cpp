/*
 * Runs once per frame as Begin, then Take for each visible renderer, then Finish. Offer decides
 * from the mark stored in the renderer whether it is still a member, may join or has to wait, and
 * lists members in the batch's seen. Finish merges the batches whose list no longer matches their
 * mesh. Renderers taken must stay alive until Finish, which reads them through plain pointers.
 */
#include "engine/render/StaticBatches.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <cmath>

// Ids start at 1, so a fresh mark, with owner 0, belongs to no set.
StaticBatches::StaticBatches() : id(++lastId) {}

StaticBatches::~StaticBatches() = default;

void StaticBatches::Begin()
{
    ++frame;
    for (Batch& batch : batches)
    {
        // Only the list is cleared; the member count of the last merge stays for Finish to compare
        // with.
        batch.seen.clear();
    }
}

bool StaticBatches::Offer(MeshRenderer& renderer, const Mesh& mesh)
{
    MeshRenderer::StillMark& mark = renderer.stillMark;
    // A mark left by another set holds that set's slot numbers, which mean nothing here, so it
    // starts afresh.
    if (mark.owner != id)
    {
        mark = MeshRenderer::StillMark{};
        mark.owner = id;
    }
    // Most of a board's renderers are shapes (every part of every enemy): out at once.
    if (mesh.shape.kind != Mesh::Shape::Kind::None)
    {
        Leave(renderer);
        return false;
    }
    const Material& material = *renderer.sharedMaterial();
    const Color color = renderer.hasColorOverride() ? renderer.color() : material.color;
    const bool mergeable = !material.transparent && color.a >= 0.999f;
    const uint64_t version = renderer.transform()->Version();
    // A fresh mark fails here too, through its null mesh, so the first sight of a renderer starts
    // its count of still frames.
    if (!mergeable || mark.transformVersion != version || mark.mesh != &mesh || mark.material != &material ||
        mark.color != color)
    {
        // Leave comes first because it needs the old batch number to mark that batch for merging.
        Leave(renderer);
        Restart(renderer, mesh, version);
        return false;
    }
    if (mark.batch >= 0)
    {
        Batch& batch = batches[static_cast<size_t>(mark.batch)];
        // Merged in the last build: one left out since (disabled, then back) joins anew.
        if (batch.generation == mark.generation && mark.built == batch.builds)
        {
            batch.seen.push_back(&renderer);
            return true;
        }
        mark.batch = -1;
    }
    // Last changed in frame 100, a renderer is refused through frame 129 and joins in frame 130.
    if (frame - mark.stillSince < stillFrames)
    {
        return false;
    }
    const glm::vec3 at = renderer.transform()->position();
    // Adding 0.5 centres area 0 on the origin: x from -32 up to but not including 32 gives 0, and
    // x = 32 gives 1.
    const int slot = FindOrMake(material, color, static_cast<int>(std::floor(at.x / areaSize + 0.5f)),
                                static_cast<int>(std::floor(at.z / areaSize + 0.5f)));
    Batch& batch = batches[static_cast<size_t>(slot)];
    batch.seen.push_back(&renderer);
    // Needed besides the count in Finish: one member joining as another goes leaves the number
    // unchanged.
    batch.dirty = true;
    mark.batch = slot;
    mark.generation = batch.generation;
    return true;
}

const std::vector<const StaticBatches::Batch*>& StaticBatches::Finish()
{
    rebuilt = 0;
    drawn.clear();
    for (Batch& batch : batches)
    {
        // A member not seen this frame was disabled or destroyed: merge what is left.
        if (batch.dirty || batch.seen.size() != batch.members)
        {
            Merge(batch);
            ++rebuilt;
        }
        if (batch.members > 0)
        {
            drawn.push_back(&batch);
        }
    }
    return drawn;
}

int StaticBatches::FindOrMake(const Material& material, const Color& color, int areaX, int areaZ)
{
    int empty = -1;
    for (size_t i = 0; i < batches.size(); ++i)
    {
        const Batch& batch = batches[i];
        if (batch.material == &material && batch.color == color && batch.areaX == areaX &&
            batch.areaZ == areaZ)
        {
            return static_cast<int>(i);
        }
        // Both tests matter: a slot filled for the first time this frame has no merged members
        // yet, but its seen list is in use.
        if (empty < 0 && batch.members == 0 && batch.seen.empty())
        {
            empty = static_cast<int>(i);
        }
    }
    // An emptied slot is given to the new key with its mesh, whose back-end copy is then refilled
    // rather than made anew.
    if (empty < 0)
    {
        empty = static_cast<int>(batches.size());
        batches.emplace_back();
        batches.back().mesh = std::make_unique<Mesh>();
    }
    Batch& batch = batches[static_cast<size_t>(empty)];
    batch.material = &material;
    batch.color = color;
    batch.areaX = areaX;
    batch.areaZ = areaZ;
    // Marks that still name this slot under its former key stop matching.
    ++batch.generation;
    batch.mesh->name = "StaticBatch(" + material.name + ")";
    return empty;
}

void StaticBatches::Leave(MeshRenderer& renderer)
{
    MeshRenderer::StillMark& mark = renderer.stillMark;
    if (mark.batch >= 0)
    {
        Batch& batch = batches[static_cast<size_t>(mark.batch)];
        // A mark from an older key or build has no geometry in the current mesh, so its leaving
        // calls for no merge.
        if (batch.generation == mark.generation && mark.built == batch.builds)
        {
            batch.dirty = true;
        }
        mark.batch = -1;
    }
}

void StaticBatches::Merge(Batch& batch)
{
    Mesh& merged = *batch.mesh;
    merged.positions.clear();
    merged.normals.clear();
    merged.uvs.clear();
    merged.indices.clear();
    for (MeshRenderer* renderer : batch.seen)
    {
        const Mesh& mesh = *renderer->sharedMesh();
        // The same sums the instanced draw makes on the way: the model matrix for positions, its
        // inverse transpose for normals (left unnormalised, as the shader receives them).
        const glm::mat4& model = renderer->transform()->localToWorldMatrix();
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        // Indices count from each mesh's own first vertex: after a mesh of 24 positions, index 3
        // of the next becomes 27.
        const uint32_t base = static_cast<uint32_t>(merged.positions.size());
        for (size_t i = 0; i < mesh.positions.size(); ++i)
        {
            merged.positions.push_back(glm::vec3(model * glm::vec4(mesh.positions[i], 1.0f)));
            // Normals and uvs may be shorter than positions; the gaps are filled so that the three
            // arrays stay equally long.
            const glm::vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
            merged.normals.push_back(normalMatrix * normal);
            merged.uvs.push_back(i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f));
        }
        for (const uint32_t index : mesh.indices)
        {
            merged.indices.push_back(base + index);
        }
    }
    ++batch.builds;
    // Only renderers merged now get the new build number; one that was absent keeps an older
    // number and has to join again through Offer.
    for (MeshRenderer* renderer : batch.seen)
    {
        renderer->stillMark.built = batch.builds;
    }
    merged.RecalculateBounds();
    ++merged.version;
    batch.members = batch.seen.size();
    batch.dirty = false;
}
