// Send: the game's one message bus, keyed by SendType.
#pragma once

#include "core/BaseSend.h"
#include "core/SendType.h"

#include <any>
#include <vector>

class Send : public BaseSend<SendType, Send>
{
public:
    // The one argument array of every message that carries nothing.
    static const std::vector<std::any> EmptyArgs;

    static void RegisterMsg(SendType _type, const BroadcastCallBack& _callback);
    static void UnregisterMsg(SendType _type, const BroadcastCallBack& _callback);
    static void SendMsg(SendType _type, const std::vector<std::any>& _objs = EmptyArgs);

private:
    friend class Singleton<Send>;
    Send() = default;
};
