// Physics: world-wide physics settings: gravity and the layer matrix of which layers meet.
#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

class Physics
{
public:
    static constexpr int layerCount = 32;

    // Pulls particles with a gravity modifier; the game sets it at start.
    static inline glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // The layer matrix, one for the whole run: colliders whose objects sit on two layers that do not
    // meet never pair (no contact, no events, no narrow-phase work). Every layer meets every layer
    // until told otherwise. Symmetric: ignoring (a, b) ignores (b, a). Layers outside 0..31 are
    // refused and meet nothing.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Back to every layer meeting every layer.
    static void ResetLayerCollisions();
    // Changes each time the matrix does, so the collision world knows to sort its pairs again.
    static uint32_t LayerMatrixRevision() { return revision; }

private:
    static inline std::array<uint32_t, layerCount> meets = []
    {
        std::array<uint32_t, layerCount> all{};
        all.fill(~0u);
        return all;
    }();
    static inline uint32_t revision = 0;
};
