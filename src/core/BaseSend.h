// BaseSend: a message bus from keys of type T to ordered lists of listeners, as singleton K.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Singleton.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

template <class T, class K> class BaseSend : public Singleton<K>
{
public:
    using Args = BroadcastCallBack::Args;

    // A key gets its list on its first registration; the list object is never replaced nor
    // removed afterwards, even when it becomes empty (a send in progress keeps reading it).
    std::unordered_map<T, std::vector<BroadcastCallBack>> broadcastTable;

    void BaseRegisterMsg(T _type, const BroadcastCallBack& _callback)
    {
        std::vector<BroadcastCallBack>& list = broadcastTable[_type];
        if (std::find(list.begin(), list.end(), _callback) == list.end())
        {
            list.push_back(_callback);
        }
    }

    void BaseUnregisterMsg(T _type, const BroadcastCallBack& _callback)
    {
        auto found = broadcastTable.find(_type);
        if (found == broadcastTable.end())
        {
            return;
        }
        std::vector<BroadcastCallBack>& list = found->second;
        auto entry = std::find(list.begin(), list.end(), _callback);
        if (entry != list.end())
        {
            list.erase(entry);
        }
    }

    // Delivers to the key's listeners in registration order. The list is not copied: its length
    // is read again before every step, so a listener added during the send is called in it, and
    // one removed during the send shifts the later ones down (the next one misses this message).
    // Nothing is caught: a listener's exception ends the send and reaches the sender.
    void BaseSendMsg(T _type, const Args& _objs)
    {
        auto found = broadcastTable.find(_type);
        if (found == broadcastTable.end())
        {
            return;
        }
        // Element references of an unordered_map survive rehashing, and the list is never
        // removed, so this is the same list object a fresh lookup would return.
        const std::vector<BroadcastCallBack>& list = found->second;
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            list[i](_objs);
        }
    }
};
