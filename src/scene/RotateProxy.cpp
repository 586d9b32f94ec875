/*
 * Start takes the object's own local angles as the base and each Update adds speed times frame
 * time, so 90 makes a quarter turn a second.
 */
#include "scene/RotateProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

REGISTER_COMPONENT(RotateProxy)

void RotateProxy::Read(const FieldReader& in)
{
    in.Get("speed", speed);
}

void RotateProxy::Start()
{
    angles = transform()->localEulerAngles();
}

void RotateProxy::Update()
{
    angles += speed * Time::deltaTime();
    transform()->SetLocalEulerAngles(angles);
}
