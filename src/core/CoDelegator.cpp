/*
 * Forwards routine starts and stops to the shared RoutineRunner. Starting passes Instance() along,
 * so it may create the component, while stopping never does.
 */
#include "core/CoDelegator.h"

#include "engine/assets/ComponentRegistry.h"

REGISTER_COMPONENT(CoDelegator)

RoutineHandle CoDelegator::StartRoutine(Routine routine, std::string name)
{
    return RoutineRunner::Instance().Start(std::move(routine), std::move(name), Instance());
}

void CoDelegator::StopRoutine(RoutineHandle handle)
{
    RoutineRunner::Instance().Stop(handle);
}

void CoDelegator::StopRoutine(const std::string& name)
{
    RoutineRunner::Instance().Stop(name);
}
