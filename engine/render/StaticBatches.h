// StaticBatches: still opaque renderers of one material and colour merged, area by area, into one
// world-space mesh each, so a board of tiles, paving and rocks costs a draw per material and area.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class Material;

// A renderer joins once it has kept its transform, mesh, material and colour for `stillFrames`
// frames, and leaves the moment one of them changes (it is then drawn on its own again, instanced
// with its like). A batch is merged again in the frame a member joins, leaves, is disabled or goes
// away, and otherwise kept as built. Procedural shapes stay out: their detail follows their size on
// screen (MeshDetail), which a merged mesh would freeze. Nothing here knows what the renderers are.
class StaticBatches
{
public:
    // Frames a renderer must stay unchanged before it is merged: what settles into place (a tile
    // bought, a portal landing) is merged once rather than on every step of its way.
    static constexpr uint64_t stillFrames = 30;
    // World units along x and z that one batch covers, so that areas off screen are culled and a
    // change merges only its own area again. Areas are centred on the origin, where a board usually
    // sits, so that one fitting the area is not cut in four.
    static constexpr float areaSize = 64.0f;

    struct Batch
    {
        const Material* material = nullptr;
        Color color;
        int areaX = 0;
        int areaZ = 0;
        uint64_t generation = 0; // new whenever the slot is given to another key
        uint64_t builds = 0;     // times merged: members carry the build that merged them
        std::unique_ptr<Mesh> mesh;
        size_t members = 0;              // renderers merged in `mesh`
        std::vector<MeshRenderer*> seen; // this frame's members, in the order found
        bool dirty = false;
    };

    StaticBatches();
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    // Starts a frame's collection.
    void Begin();
    // Offers an enabled renderer of `mesh` that the camera sees; true when a batch draws it this
    // frame (the caller then draws nothing for it).
    bool Take(MeshRenderer& renderer, const Mesh& mesh)
    {
        // Most of a board's renderers are shapes (every part of every enemy), never merged: those
        // this set has seen and holds in no batch are answered here, without a call.
        MeshRenderer::StillMark& mark = renderer.stillMark;
        if (mark.owner == id && mark.batch < 0)
        {
            if (mesh.shape.kind != Mesh::Shape::Kind::None)
            {
                return false;
            }
            // Held in no batch and moved since last seen (each enemy's cube parts, every frame): its
            // still frames start again now whatever else changed, so nothing else is compared.
            const uint64_t version = renderer.transform()->Version();
            if (version != mark.transformVersion)
            {
                Restart(renderer, mesh, version);
                return false;
            }
        }
        return Offer(renderer, mesh);
    }
    // Ends the collection: every batch whose members changed is merged again. Returns the batches to
    // draw (at least one member), in slot order.
    const std::vector<const Batch*>& Finish();
    // Batches merged again in the last Finish.
    int Rebuilt() const { return rebuilt; }

private:
    bool Offer(MeshRenderer& renderer, const Mesh& mesh);
    // Remembers what the renderer is drawn with as of this frame, its first still frame.
    void Restart(MeshRenderer& renderer, const Mesh& mesh, uint64_t version)
    {
        MeshRenderer::StillMark& mark = renderer.stillMark;
        const Material* material = renderer.sharedMaterial();
        mark.transformVersion = version;
        mark.mesh = &mesh;
        mark.material = material;
        mark.color = renderer.hasOverride ? renderer.overrideColor : material->color;
        mark.stillSince = frame;
    }
    int FindOrMake(const Material& material, const Color& color, int areaX, int areaZ);
    void Leave(MeshRenderer& renderer);
    static void Merge(Batch& batch);

    uint64_t id = 0; // unique among all batch sets, so one renderer can be seen by several draw lists
    static inline uint64_t lastId = 0;
    uint64_t frame = 0;
    int rebuilt = 0;
    std::vector<Batch> batches;
    std::vector<const Batch*> drawn;
};
