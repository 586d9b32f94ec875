// SlotRegistry: a list of members that each keep their own slot number, for systems stepping components each
// frame.
#pragma once

#include <algorithm>
#include <vector>

// `Slot` is the member of T that holds its place here (-1 when outside, -2 when outside and expected
// to join). Adding and removing cost nothing; a removed member leaves a gap, closed after the next
// walk, so members may join or leave while the walk runs.
template <class T, int T::*Slot> class SlotRegistry
{
public:
    void Add(T* item)
    {
        if (item->*Slot >= 0)
        {
            return;
        }
        if (item->*Slot == expectedSlot)
        {
            --expected;
        }
        item->*Slot = static_cast<int>(items.size());
        items.push_back(item);
        ++live;
    }

    // A member made ready ahead (a pooled copy) that will join later: the next walk makes room for
    // it beside the members, so that it joins mid-game without the list growing.
    void Expect(T* item)
    {
        if (item->*Slot != outsideSlot)
        {
            return;
        }
        item->*Slot = expectedSlot;
        ++expected;
    }

    // Also takes back an expectation: a member removed before it joined (one going away) is not
    // waited for.
    void Remove(T* item)
    {
        const int slot = item->*Slot;
        if (slot == expectedSlot)
        {
            item->*Slot = outsideSlot;
            --expected;
            return;
        }
        if (slot < 0 || slot >= static_cast<int>(items.size()) || items[slot] != item)
        {
            return;
        }
        items[slot] = nullptr;
        item->*Slot = outsideSlot;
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
        KeepRoom();
    }

    // The members in the order they joined, gaps closed first: for walks that neither add nor remove.
    const std::vector<T*>& Members()
    {
        CloseGaps();
        KeepRoom();
        return items;
    }

    int Count() const { return live; }
    // Room for the members and every expected one.
    size_t Capacity() const { return items.capacity(); }

private:
    static constexpr int outsideSlot = -1;
    static constexpr int expectedSlot = -2;

    void KeepRoom()
    {
        const size_t wanted = items.size() + static_cast<size_t>(expected);
        if (items.capacity() < wanted)
        {
            items.reserve(wanted);
        }
    }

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
    int expected = 0;
};
