// ParkedQueue: a pool's parked objects in the order they were parked, handed out oldest first.
#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

// A ring of weak references: parking and handing out cost the same whatever the length, and only
// the entries at the front are read (a long pool's parked objects stay untouched in memory until
// their turn). Objects freed or being destroyed while parked are skipped when they reach the front.
template <class T> class ParkedQueue
{
public:
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = WeakRef<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = const WeakRef<T>*;
        using reference = const WeakRef<T>&;

        Iterator(const ParkedQueue* queue, size_t index) : queue(queue), index(index) {}
        reference operator*() const { return queue->At(index); }
        pointer operator->() const { return &queue->At(index); }
        Iterator& operator++()
        {
            ++index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        const ParkedQueue* queue;
        size_t index;
    };

    // Entries, the freed ones still waiting at their place included.
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count}; }
    const WeakRef<T>& front() const { return At(0); }

    void Push(T* object)
    {
        if (count == ring.size())
        {
            Grow();
        }
        ring[(head + count) % ring.size()] = WeakRef<T>(object);
        ++count;
    }

    // The oldest parked object still usable, taken out; nullptr when none is.
    T* Pop()
    {
        DropDeadFront();
        if (count == 0)
        {
            return nullptr;
        }
        T* object = ring[head].Get();
        ring[head].Reset();
        head = (head + 1) % ring.size();
        --count;
        return object;
    }

    // Drops the unusable entries at the front, so that front() is usable unless the queue is empty.
    void DropDeadFront()
    {
        while (count > 0 && !Usable(ring[head]))
        {
            ring[head].Reset();
            head = (head + 1) % ring.size();
            --count;
        }
    }

    // Whether more than `n` entries are usable; reads the entries only until it knows.
    bool HasMoreUsableThan(size_t n) const
    {
        size_t usable = 0;
        for (size_t i = 0; i < count && usable <= n; ++i)
        {
            usable += Usable(At(i)) ? 1 : 0;
        }
        return usable > n;
    }

    // Whether `object` is parked here (alive), without reading the other entries' objects.
    bool Contains(const T* object) const
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (At(i).Refers(object))
            {
                return true;
            }
        }
        return false;
    }

    // Living entries (those being destroyed still count until they are freed).
    size_t LiveCount() const
    {
        size_t live = 0;
        for (size_t i = 0; i < count; ++i)
        {
            live += At(i).Get() ? 1 : 0;
        }
        return live;
    }

    // Drops every unusable entry, keeping the order of the rest.
    void DropDead()
    {
        const size_t before = count;
        for (size_t i = 0; i < before; ++i)
        {
            WeakRef<T> entry = std::move(ring[head]);
            ring[head].Reset();
            head = (head + 1) % ring.size();
            --count;
            if (Usable(entry))
            {
                ring[(head + count) % ring.size()] = std::move(entry);
                ++count;
            }
        }
    }

private:
    static bool Usable(const WeakRef<T>& entry)
    {
        const T* object = entry.Get();
        return object && !object->IsDestroying();
    }

    const WeakRef<T>& At(size_t index) const { return ring[(head + index) % ring.size()]; }

    void Grow()
    {
        std::vector<WeakRef<T>> larger(ring.empty() ? 16 : ring.size() * 2);
        for (size_t i = 0; i < count; ++i)
        {
            larger[i] = std::move(ring[(head + i) % ring.size()]);
        }
        ring = std::move(larger);
        head = 0;
    }

    std::vector<WeakRef<T>> ring;
    size_t head = 0;
    size_t count = 0;
};
