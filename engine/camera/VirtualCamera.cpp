/*
 * Each virtual camera lists itself from construction to destruction, and Live scans that list for
 * the best one. Disabled cameras stay listed, so users of All must check their state.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"

#include <algorithm>

REGISTER_COMPONENT(VirtualCamera)

namespace
{
std::vector<VirtualCamera*>& Registry()
{
    static auto* cameras = new std::vector<VirtualCamera*>(); // outlives every scene object
    return *cameras;
}

uint64_t nextStamp = 1;
} // namespace

VirtualCamera::VirtualCamera()
{
    Registry().push_back(this);
}

VirtualCamera::~VirtualCamera()
{
    std::erase(Registry(), this);
}

void VirtualCamera::Read(const FieldReader& in)
{
    in.Get("priority", priority);
    in.Get("fieldOfView", fieldOfView);
}

void VirtualCamera::OnEnable()
{
    // A fresh stamp at every enable puts a camera switched on again ahead of its equals.
    activationStamp = nextStamp++;
}

const std::vector<VirtualCamera*>& VirtualCamera::All()
{
    return Registry();
}

VirtualCamera* VirtualCamera::Live()
{
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : Registry())
    {
        if (camera->IsDestroying() || !camera->isActiveAndEnabled())
        {
            continue;
        }
        // Priority 10 with stamp 5 beats priority 10 with stamp 3, but also priority 5 with stamp
        // 9.
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->activationStamp > best->activationStamp))
        {
            best = camera;
        }
    }
    return best;
}
