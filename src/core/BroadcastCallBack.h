// BroadcastCallBack: one listener of the message bus, identified by its receiver and its method.
#pragma once

#include "engine/core/BoundCallback.h"

#include <any>
#include <vector>

class BroadcastCallBack : public BoundCallback<const std::vector<std::any>&>
{
public:
    using Args = std::vector<std::any>;

    BroadcastCallBack() = default;
    // What BoundCallback::Of builds, as a bus listener.
    BroadcastCallBack(BoundCallback callback) : BoundCallback(std::move(callback)) {}
};
