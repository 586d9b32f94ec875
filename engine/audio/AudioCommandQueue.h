// AudioCommandQueue: a fixed ring of commands with one writer (the game) and one reader (the mixer),
// lock-free, so playing a sound never waits for the audio thread and never allocates.
#pragma once

#include "engine/audio/AudioCommand.h"

#include <array>
#include <atomic>
#include <cstdint>

class AudioCommandQueue
{
public:
    static constexpr uint32_t Capacity = 256;

    // False (the command is dropped) when the reader has fallen a whole ring behind.
    bool Push(const AudioCommand& command)
    {
        const uint32_t tail = write.load(std::memory_order_relaxed);
        if (tail - read.load(std::memory_order_acquire) >= Capacity)
        {
            return false;
        }
        ring[tail % Capacity] = command;
        write.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool Pop(AudioCommand& out)
    {
        const uint32_t head = read.load(std::memory_order_relaxed);
        if (head == write.load(std::memory_order_acquire))
        {
            return false;
        }
        out = ring[head % Capacity];
        read.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<AudioCommand, Capacity> ring{};
    std::atomic<uint32_t> write{0};
    std::atomic<uint32_t> read{0};
};
