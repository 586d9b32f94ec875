// SkinnedMeshRenderer: the renderer of character bodies; characters are rigid parts moved by their
// animators, so it draws exactly like a MeshRenderer under the name templates use for bodies.
#pragma once

#include "engine/render/MeshRenderer.h"

class SkinnedMeshRenderer : public MeshRenderer
{
};
