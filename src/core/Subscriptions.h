// Subscriptions: one receiver's bus listeners, registered in order and all unregistered together.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/SendType.h"

#include <utility>
#include <vector>

// Each receiver lists its (message, handler) pairs once: Add registers and remembers the pair,
// Clear (and the destructor) unregisters exactly what was added, in the same order, so a
// registration and its removal can never drift apart.
class Subscriptions
{
public:
    Subscriptions() = default;
    ~Subscriptions();
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    void Add(SendType type, const BroadcastCallBack& callback);
    void Clear();
    bool Empty() const { return entries.empty(); }

private:
    std::vector<std::pair<SendType, BroadcastCallBack>> entries;
};
