/*
 * Reads a ground shadow's settings, works out its disc in world space and keeps the list of
 * enabled shadows that the draw list walks each frame.
 */
#include "engine/render/BlobShadow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(BlobShadow)

namespace
{
std::vector<BlobShadow*>& Registry()
{
    // Allocated once and not deleted, so a shadow destroyed during program exit can still erase
    // itself from a live list.
    static auto* enabled = new std::vector<BlobShadow*>();
    return *enabled;
}
} // namespace

BlobShadow::~BlobShadow()
{
    std::erase(Registry(), this);
}

void BlobShadow::Read(const FieldReader& in)
{
    in.Get("radius", radius);
    in.Get("opacity", opacity);
    in.Get("offset", offset);
}

void BlobShadow::OnEnable()
{
    // Drops the layer found during an earlier enabled spell.
    layerMark = ScreenLayerMark{};
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    {
        Registry().push_back(this);
    }
}

void BlobShadow::OnDisable()
{
    std::erase(Registry(), this);
}

glm::vec3 BlobShadow::Centre() const
{
    return transform()->position() + offset;
}

float BlobShadow::WorldRadius() const
{
    const glm::vec3 scale = transform()->lossyScale();
    return radius * std::max(std::abs(scale.x), std::abs(scale.z));
}

const std::vector<BlobShadow*>& BlobShadow::Enabled()
{
    return Registry();
}
