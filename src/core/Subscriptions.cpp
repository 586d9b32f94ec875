#include "core/Subscriptions.h"

#include "core/Send.h"

Subscriptions::~Subscriptions()
{
    Clear();
}

void Subscriptions::Add(SendType type, const BroadcastCallBack& callback)
{
    Send::RegisterMsg(type, callback);
    entries.emplace_back(type, callback);
}

void Subscriptions::Clear()
{
    // Taken out first, so a handler that clears its own list during a send finds it empty.
    const std::vector<std::pair<SendType, BroadcastCallBack>> added = std::move(entries);
    entries.clear();
    for (const auto& [type, callback] : added)
    {
        Send::UnregisterMsg(type, callback);
    }
}
