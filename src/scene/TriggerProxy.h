// TriggerProxy: relays the physics contacts of its object's triggers to the handlers owners add.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

class Collider;

// Each list calls its handlers in the order they were added. A handler is known by its owner and a
// key, so an owner removes exactly what it added and a pooled object serves its next owner clean.
// Handlers may add or remove handlers while a list runs: a removed one is not called again, an added
// one waits for the next contact.
class TriggerProxy : public Component
{
public:
    using Handler = std::function<void(Collider*)>;

    class HandlerList
    {
    public:
        // Adding the same owner and key twice keeps the first entry.
        void Add(const void* owner, std::string key, Handler handler);
        void Remove(const void* owner, const std::string& key);
        void Invoke(Collider* other);
        int Count() const;
        bool Contains(const void* owner, const std::string& key) const;
        bool Empty() const { return Count() == 0; }
        // Room for `more` handlers beyond those listed now, so that adding them later allocates nothing.
        void Reserve(size_t more) { entries.reserve(entries.size() + more); }

    private:
        struct Entry
        {
            const void* owner = nullptr;
            std::string key;
            Handler handler;
            bool removed = false;
        };
        std::vector<Entry> entries;
        int running = 0;
    };

    bool WantsUpdate() const override { return false; }
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    // Stays cost a call per overlap per step: asked for only while someone handles them.
    bool WantsTriggerStay() const override { return !onTriggerStay.Empty(); }

    HandlerList onTriggerEnter;
    HandlerList onTriggerExit;
    HandlerList onTriggerStay;
};
