// CoDelegator: the runner of every routine the game starts, on the start object.
#pragma once

#include "core/SceneSingleton.h"
#include "engine/routine/RoutineRunner.h"

#include <string>

class CoDelegator : public SceneSingleton<CoDelegator>
{
public:
    bool WantsUpdate() const override { return false; }

    // Runs on the main thread, resuming when each wait is over, until it ends or is stopped.
    static RoutineHandle StartRoutine(Routine routine, std::string name = {});
    static void StopRoutine(RoutineHandle handle);
    static void StopRoutine(const std::string& name);
};
