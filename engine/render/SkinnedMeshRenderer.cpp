/*
 * Registers the component type; all its behaviour is inherited from MeshRenderer.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/assets/ComponentRegistry.h"

REGISTER_COMPONENT(SkinnedMeshRenderer)
