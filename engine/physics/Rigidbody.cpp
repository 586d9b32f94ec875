/*
 * Registers the component and reads its three fields under keys spelled like the members.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"

REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Read(const FieldReader& in)
{
    in.Get("isKinematic", isKinematic);
    in.Get("useGravity", useGravity);
    in.Get("mass", mass);
}
