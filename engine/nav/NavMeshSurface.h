// NavMeshSurface: marks a box of its object as ground that agents walk on; the nav mesh is built from these.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavBox.h"

#include <glm/vec3.hpp>

// The box is `size` around `center`, in the object's local space (turned and scaled with it). Its
// upward faces are the walkable ground. Enabling, disabling, moving or resizing a surface rebuilds
// the mesh before agents next move.
class NavMeshSurface : public Component
{
public:
    ~NavMeshSurface() override;

    bool WantsUpdate() const override { return false; }
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void OnDisable() override;

    glm::vec3 center{0.0f};
    glm::vec3 size{2.0f, 0.0f, 2.0f};

    NavBox WorldBox() const;
};
