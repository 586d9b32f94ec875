// NavMeshObstacle: a box that carves its footprint out of the nav mesh, so agents walk around it.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavBox.h"

#include <glm/vec3.hpp>

// The box is `size` around `center`, in the object's local space. Ground inside its footprint, and
// ground less than an agent's height below it, is removed; agents keep their radius away from it.
// Like surfaces, changes rebuild the mesh before agents next move.
class NavMeshObstacle : public Component
{
public:
    ~NavMeshObstacle() override;

    bool WantsUpdate() const override { return false; }
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void OnDisable() override;

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    NavBox WorldBox() const;
};
