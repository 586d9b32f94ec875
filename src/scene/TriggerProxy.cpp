/*
 * Passes each trigger contact to the matching list of handlers. Add, Remove and Invoke share the
 * entries and a count of runs in progress: during a run Remove only marks, and the outermost
 * Invoke erases what is marked when it ends.
 */
#include "scene/TriggerProxy.h"

#include "engine/assets/ComponentRegistry.h"

#include <algorithm>

REGISTER_COMPONENT(TriggerProxy)

void TriggerProxy::HandlerList::Add(const void* owner, std::string key, Handler handler)
{
    // Marked entries do not count as present, so a handler removed during a run can be added again
    // at once, as a new entry at the end.
    if (Contains(owner, key))
    {
        return;
    }
    entries.push_back(Entry{owner, std::move(key), std::move(handler), false});
}

void TriggerProxy::HandlerList::Remove(const void* owner, const std::string& key)
{
    for (Entry& entry : entries)
    {
        if (!entry.removed && entry.owner == owner && entry.key == key)
        {
            entry.removed = true;
        }
    }
    // Erasing during a run would shift later entries under Invoke's index and skip one.
    if (running == 0)
    {
        std::erase_if(entries, [](const Entry& entry) { return entry.removed; });
    }
}

void TriggerProxy::HandlerList::Invoke(Collider* other)
{
    ++running;
    // Entries added during the run sit past `count` and wait for the next contact.
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i)
    {
        if (entries[i].removed || !entries[i].handler)
        {
            continue;
        }
        Handler keep = entries[i].handler; // the entry may move while the handler runs
        keep(other);
    }
    --running;
    // If a handler sets off the same list again, the inner run takes running from 2 to 1 and
    // erases nothing; the outer one reaches 0.
    if (running == 0)
    {
        std::erase_if(entries, [](const Entry& entry) { return entry.removed; });
    }
}

int TriggerProxy::HandlerList::Count() const
{
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.removed; }));
}

bool TriggerProxy::HandlerList::Contains(const void* owner, const std::string& key) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return !e.removed && e.owner == owner && e.key == key; });
}

void TriggerProxy::OnTriggerEnter(Collider* other)
{
    onTriggerEnter.Invoke(other);
}

void TriggerProxy::OnTriggerStay(Collider* other)
{
    onTriggerStay.Invoke(other);
}

void TriggerProxy::OnTriggerExit(Collider* other)
{
    onTriggerExit.Invoke(other);
}
