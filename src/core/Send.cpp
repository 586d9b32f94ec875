/*
 * Forwards the static calls to the one Send instance, whose inherited table holds the listeners of
 * each SendType.
 */
#include "core/Send.h"

const std::vector<std::any> Send::EmptyArgs{};

void Send::RegisterMsg(SendType _type, const BroadcastCallBack& _callback)
{
    Instance().BaseRegisterMsg(_type, _callback);
}

void Send::UnregisterMsg(SendType _type, const BroadcastCallBack& _callback)
{
    Instance().BaseUnregisterMsg(_type, _callback);
}

void Send::SendMsg(SendType _type, const std::vector<std::any>& _objs)
{
    Instance().BaseSendMsg(_type, _objs);
}
