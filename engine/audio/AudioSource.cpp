#include "engine/audio/AudioSource.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"

REGISTER_COMPONENT(AudioSource)

void AudioSource::Read(const FieldReader& in)
{
    in.Get("clip", clip);
    in.Get("loop", loop);
    in.Get("volume", volume);
    in.Get("mute", mute);
}
