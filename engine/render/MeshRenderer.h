// MeshRenderer: draws a mesh with a material at its object's transform.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

class Material;
class Mesh;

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
    // for this renderer alone) and "castShadow". Assigning the strings directly works too.
    std::string mesh = "Cube";
    std::string material;
    bool castShadow = true; // kept for templates; shadows on the board are BlobShadow discs

    void SetMesh(std::string_view spec) { mesh = spec; }
    void SetMesh(const Mesh* value);
    const Mesh* sharedMesh() const;

    void SetMaterial(std::string_view path) { material = path; }
    void SetSharedMaterial(const Material* value);
    // The material drawn: the one named by `material`, or the neutral default.
    const Material* sharedMaterial() const;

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
    // Which of the draw list's screen layers this renderer draws in (-1: the board), worked out once
    // and kept while its place in the tree and the set of layers stay as they were.
    struct LayerMark
    {
        uint64_t placeVersion = 0;
        uint64_t layerSet = 0;
        int layer = -1;
    };
    LayerMark layerMark;
    mutable const Mesh* resolvedMesh = nullptr;
    mutable std::string resolvedMeshName;
    mutable const Material* resolvedMaterial = nullptr;
    mutable std::string resolvedMaterialName;
    mutable bool meshResolved = false;
    mutable bool materialResolved = false;
    Color overrideColor;
    bool hasOverride = false;
};
