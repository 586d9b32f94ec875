/*
 * Enabled lights wait in a shared list in enabling order; the front one is in use until disabled
 * or destroyed.
 */
#include "engine/render/Light.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

REGISTER_COMPONENT(Light)

namespace
{
std::vector<Light*>& Registry()
{
    // Never freed, so lights destroyed during static teardown can still erase themselves.
    static auto* enabled = new std::vector<Light*>();
    return *enabled;
}
} // namespace

Light::~Light()
{
    // Without this, a light destroyed while still listed would leave Main a dangling pointer.
    std::erase(Registry(), this);
}

void Light::Read(const FieldReader& in)
{
    in.Get("color", color);
    in.Get("intensity", intensity);
    in.Get("ambient", ambient);
}

void Light::OnEnable()
{
    // A repeated enable keeps the light's first place.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
    {
        Registry().push_back(this);
    }
}

void Light::OnDisable()
{
    std::erase(Registry(), this);
}

glm::vec3 Light::direction() const
{
    return transform()->forward();
}

Light* Light::Main()
{
    return Registry().empty() ? nullptr : Registry().front();
}

glm::vec3 Light::DefaultDirection()
{
    return glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
}
