/*
 * Turns elapsed seconds into whole frames and makes the mixer consume them on the caller's thread.
 */
#include "engine/audio/NullAudioOutput.h"

#include "engine/audio/AudioMixer.h"

#include <algorithm>

namespace
{
constexpr int BlockFrames = 512;
}

void NullAudioOutput::Begin(AudioMixer& mixer)
{
    target = &mixer;
    if (mixes)
    {
        block.assign(BlockFrames, 0.0f);
    }
}

void NullAudioOutput::Pump(float seconds)
{
    if (!target || isPaused || seconds <= 0.0f)
    {
        return;
    }
    // A 0.001 s pump owes 44.1 frames: 44 go out now and 0.1 waits, so short pumps lose no time.
    owed += static_cast<double>(seconds) * Rate();
    auto frames = static_cast<int>(owed);
    owed -= frames;
    if (!mixes)
    {
        target->Advance(frames);
        return;
    }
    while (frames > 0)
    {
        const int chunk = std::min(frames, BlockFrames);
        target->Mix(block.data(), chunk, 1);
        frames -= chunk;
    }
}
