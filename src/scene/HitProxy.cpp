/*
 * Registers the component; its handler logic stands inline in the header.
 */
#include "scene/HitProxy.h"

#include "engine/assets/ComponentRegistry.h"

REGISTER_COMPONENT(HitProxy)
