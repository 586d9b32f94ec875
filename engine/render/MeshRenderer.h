// MeshRenderer: draws a mesh with a material at its object's transform.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/ScreenLayerMark.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Material;
class Mesh;
template <class T, int T::*Slot> class SlotRegistry;

class MeshRenderer : public Component
{
public:
    ~MeshRenderer() override;
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Template fields: "mesh" (a shape name such as "Sphere(12,8)" or a mesh file path), "material"
    // (an asset path such as "Material/Enemy_1"), optional "color" (overrides the material's colour
    // for this renderer alone) and "castShadow".
    bool castShadow = true; // kept for templates; shadows on the board are BlobShadow discs

    // The names go through setters, so the mesh and material they name are looked up once per change
    // rather than compared on every draw.
    const std::string& meshName() const { return meshSpec; }
    void SetMesh(std::string_view spec);
    void SetMesh(const Mesh* value);
    const Mesh* sharedMesh() const
    {
        if (!meshResolved)
        {
            ResolveMesh();
        }
        return resolvedMesh;
    }

    const std::string& materialPath() const { return materialSpec; }
    void SetMaterial(std::string_view path);
    void SetSharedMaterial(const Material* value);
    // The material drawn: the one named by `materialPath()`, or the neutral default.
    const Material* sharedMaterial() const
    {
        if (!materialResolved)
        {
            ResolveMaterial();
        }
        return resolvedMaterial;
    }

    // Replaces the material's colour for this renderer only (hit flashes, team tints).
    void SetColor(const Color& value);
    void ClearColor() { hasOverride = false; }
    bool hasColorOverride() const { return hasOverride; }
    // The colour drawn: the override, else the material's.
    Color color() const;

    // Every renderer that is enabled on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& Enabled();

private:
    friend class DrawList;
    friend class StaticBatches;
    // The world-space bounding sphere the draw list culls with, kept while the transform's version and
    // the mesh's bounds stay as they were (tiles and trees never move: they are bounded once).
    struct BoundsMark
    {
        uint64_t transformVersion = ~0ull;
        const Mesh* mesh = nullptr;
        glm::vec3 localCentre{0.0f};
        float localRadius = -1.0f;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        uint64_t frustum = 0; // the draw list's view volume the answer below is for
        bool visible = false;
    };

    // What the static batches last saw of this renderer and which batch holds it, for the batches
    // of one draw list (`owner`); a change of transform, mesh, material or colour takes it out.
    struct StillMark
    {
        uint64_t owner = 0;
        int batch = -1; // beside the owner: the two that the walk reads for most renderers
        uint64_t transformVersion = ~0ull;
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        Color color;
        uint64_t stillSince = 0; // the batches' frame it was last seen changed
        uint64_t generation = 0; // the batch's, when it joined
        uint64_t built = 0;      // the batch's build that merged it
    };

    void ResolveMesh() const;
    void ResolveMaterial() const;

    // What the draw list reads of every renderer every frame comes first, together, so that its walk
    // over ~1,650 of them fetches as few cache lines as it can; the names are read only on a change.
    mutable const Mesh* resolvedMesh = nullptr;
    mutable const Material* resolvedMaterial = nullptr;
    mutable bool meshResolved = false;
    mutable bool materialResolved = false;
    // Whether the resolved one is what the name gives (not one handed over by pointer), so setting
    // the same name again can keep it.
    mutable bool meshByName = false;
    mutable bool materialByName = false;
    bool hasOverride = false;
    Color overrideColor;
    ScreenLayerMark layerMark; // which of the draw list's screen layers it draws in
    BoundsMark boundsMark;
    StillMark stillMark;
    int enabledSlot = -1; // the place in Enabled(), kept by the registry (-1: not listed)
    static SlotRegistry<MeshRenderer, &MeshRenderer::enabledSlot>& Registry();
    std::string meshSpec = "Cube";
    std::string materialSpec;
};
