// SlotRegistry: a list of members that each keep their own slot number, for systems stepping components each
// frame.
#pragma once

#include <algorithm>
#include <vector>

// `Slot` is the member of T that holds its place here (-1 when outside). Adding and removing cost
// nothing; a removed member leaves a gap, closed after the next walk, so members may join or leave
// while the walk runs.
template <class T, int T::*Slot> class SlotRegistry
{
public:
    void Add(T* item)
    {
        if (item->*Slot >= 0)
        {
            return;
        }
        item->*Slot = static_cast<int>(items.size());
        items.push_back(item);
        ++live;
    }

    void Remove(T* item)
    {
        const int slot = item->*Slot;
        if (slot < 0 || slot >= static_cast<int>(items.size()) || items[slot] != item)
        {
            return;
        }
        items[slot] = nullptr;
        item->*Slot = -1;
        --live;
    }

    // Calls `visit` on every member, those that join during the walk included; walks by index,
    // never iterators, since a visit may add or remove members.
    template <class F> void ForEach(F&& visit)
    {
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (T* item = items[i])
            {
                visit(*item);
            }
        }
        CloseGaps();
    }

    // The members in the order they joined, gaps closed first: for walks that neither add nor remove.
    const std::vector<T*>& Members()
    {
        CloseGaps();
        return items;
    }

    int Count() const { return live; }

private:
    void CloseGaps()
    {
        if (static_cast<int>(items.size()) != live)
        {
            std::erase(items, nullptr);
            for (size_t i = 0; i < items.size(); ++i)
            {
                items[i]->*Slot = static_cast<int>(i);
            }
        }
    }

    std::vector<T*> items;
    int live = 0;
};
