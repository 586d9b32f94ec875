// MeshEffect: a component that changes the mesh of the graphic on its object (shadows, outlines).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <cstdint>

class Graphic;
class UIMesh;

class MeshEffect : public Component
{
public:
    bool WantsUpdate() const override { return false; }
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

    virtual void ModifyMesh(UIMesh& mesh, const Graphic& graphic) = 0;
    uint64_t version() const { return changeVersion; }

protected:
    void Changed()
    {
        ++changeVersion;
        if (Transform* at = transform())
        {
            at->TouchSubtree(); // the canvas above draws the mesh again
        }
    }

private:
    uint64_t changeVersion = 1;
};
