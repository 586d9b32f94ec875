/*
 * Routes one clip either to the shared music slot or to a single effect start, depending on the
 * loop flag. The playing flag remembers the last start until the next Play or Stop clears it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

REGISTER_COMPONENT(AudioSource)

void AudioSource::Read(const FieldReader& in)
{
    in.Get("clip", clip);
    in.Get("loop", loop);
    in.Get("volume", volume);
    in.Get("mute", mute);
}

void AudioSource::Play()
{
    playing = false;
    if (clip.empty() || mute)
    {
        return;
    }
    const AudioClip* sound = AudioClip::Load(clip);
    if (!sound)
    {
        return;
    }
    if (loop)
    {
        Audio::PlayMusic(sound, volume);
        playing = true;
        return;
    }
    SoundParams params;
    params.volume = volume;
    playing = Audio::Play(sound, params);
}

void AudioSource::Stop()
{
    if (loop && playing)
    {
        Audio::StopMusic();
    }
    playing = false;
}

bool AudioSource::isPlaying() const
{
    if (loop)
    {
        // The music slot is shared, so the flag counts only while this clip is still the current
        // music.
        return playing && Audio::CurrentMusic() && Audio::CurrentMusic() == AudioClip::Load(clip);
    }
    return playing;
}
