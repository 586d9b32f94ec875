/*
 * Plays the music and effects through the shared Audio system. Start builds the two emitters,
 * loads a clip for each SoundType and starts the music; LateUpdate then advances Audio once per
 * frame. An effect request goes from PlaySound to Play, which pairs the loaded clip with the
 * settings from ParamsOf. Focus changes and sponsor breaks each set their own flag, and
 * RefreshPause combines the two into one pause state.
 */
#include "core/SoundMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

#include <string>

REGISTER_COMPONENT(SoundMgr)

void SoundMgr::Start()
{
    GameObject* music = GameObject::Create("musicBg", transform());
    musicBg = music->AddComponent<AudioSource>();
    musicBg->loop = true;
    musicBg->clip = MusicClip;
    musicBg->volume = MusicVolume;
    GameObject* sound = GameObject::Create("soundGo", transform());
    soundGo = sound->AddComponent<AudioSource>();
    // Each clip sits at the index of its SoundType, which ClipOf relies on. Coin, for example,
    // loads "Sound/coin" into slot 0.
    for (int i = 0; i < SoundTypeCount; ++i)
    {
        // Loaded now, so that playing later never touches the disk or allocates.
        clips[i] = AudioClip::Load(std::string(SoundPath) + ClipName(static_cast<SoundType>(i)));
    }
    musicBg->Play();
}

void SoundMgr::LateUpdate()
{
    // Unscaled time, so sound keeps its pace when the game's time scale changes.
    Audio::Update(Time::unscaledDeltaTime());
}

void SoundMgr::OnApplicationFocus(bool focus)
{
    hasFocus = focus;
    RefreshPause();
}

void SoundMgr::OnDestroy()
{
    // Still null if the component is destroyed before Start has run.
    if (musicBg)
    {
        musicBg->Stop();
    }
    // The pause state belongs to Audio and would outlast this component, so it is lifted here.
    Audio::SetPaused(false);
}

void SoundMgr::SetOnBreak(bool onBreak)
{
    // Reads the kept reference directly, because Instance() would create a SoundMgr when none is
    // running.
    if (SoundMgr* running = _Instance.Get(); running && !running->IsDestroying())
    {
        running->onBreak = onBreak;
        running->RefreshPause();
    }
}

void SoundMgr::RefreshPause()
{
    // Either reason is enough to pause. If the window loses and regains focus during a break, the
    // sound stays paused until the break ends too.
    Audio::SetPaused(!hasFocus || onBreak);
}

void SoundMgr::PlaySound(SoundType type)
{
    if (SoundMgr* running = _Instance.Get(); running && !running->IsDestroying())
    {
        running->Play(type);
    }
}

void SoundMgr::Play(SoundType type)
{
    Audio::Play(ClipOf(type), ParamsOf(type));
}

void SoundMgr::SetMusicOn(bool on)
{
    // Switching acts on the bus, so the emitter keeps its own MusicVolume and the track is not
    // stopped.
    Audio::SetBusVolume(AudioBus::Music, on ? 1.0f : 0.0f);
}

void SoundMgr::SetSoundOn(bool on)
{
    Audio::SetBusVolume(AudioBus::Effects, on ? 1.0f : 0.0f);
}

const AudioClip* SoundMgr::ClipOf(SoundType type) const
{
    const int index = static_cast<int>(type);
    // Null for a value outside the enum, and for every effect until Start has filled the array.
    return index >= 0 && index < SoundTypeCount ? clips[index] : nullptr;
}

const char* SoundMgr::ClipName(SoundType type)
{
    switch (type)
    {
    case SoundType::Coin:
        return "coin";
    case SoundType::Swing:
        return "swing";
    case SoundType::Hit:
        return "hit";
    case SoundType::Hurt:
        return "hurt";
    case SoundType::PortalRise:
        return "portal_rise";
    case SoundType::MergeWhoosh:
        return "merge_whoosh";
    case SoundType::MergePop:
        return "merge_pop";
    case SoundType::Purchase:
        return "purchase";
    case SoundType::WindowPop:
        return "window_pop";
    case SoundType::FlyReward:
        return "fly_reward";
    case SoundType::LevelUp:
        return "level_up";
    }
    // Reached only by a value that is not a named SoundType.
    return "";
}

SoundParams SoundMgr::ParamsOf(SoundType type)
{
    // Fields a case does not set keep the defaults of SoundParams, as pitchJitter does for Swing
    // and Hurt.
    SoundParams params;
    switch (type)
    {
    case SoundType::Coin:
        // Pay comes in bursts: a soft coin at most every 80 ms, two at once.
        params.volume = 0.45f;
        params.coolDown = 0.08f;
        params.maxInstances = 2;
        params.pitchJitter = 0.06f;
        break;
    case SoundType::Swing:
        params.volume = 0.35f;
        params.coolDown = 0.1f;
        params.maxInstances = 2;
        break;
    case SoundType::Hit:
        // Hits have the shortest gap, 60 ms, and the most overlap, three at once.
        params.volume = 0.5f;
        params.coolDown = 0.06f;
        params.maxInstances = 3;
        params.pitchJitter = 0.08f;
        break;
    case SoundType::Hurt:
        params.volume = 0.4f;
        params.coolDown = 0.15f;
        params.maxInstances = 1;
        break;
    case SoundType::PortalRise:
        params.volume = 0.6f;
        params.coolDown = 0.2f;
        params.maxInstances = 1;
        break;
    case SoundType::MergeWhoosh:
    case SoundType::MergePop:
        params.volume = 0.6f;
        params.coolDown = 0.1f;
        params.maxInstances = 1;
        break;
    case SoundType::Purchase:
        params.volume = 0.6f;
        params.coolDown = 0.1f;
        params.maxInstances = 1;
        params.pitchJitter = 0.02f;
        break;
    case SoundType::WindowPop:
        params.volume = 0.5f;
        params.coolDown = 0.1f;
        params.maxInstances = 1;
        break;
    case SoundType::FlyReward:
        params.volume = 0.6f;
        params.coolDown = 0.5f;
        params.maxInstances = 1;
        params.pitchJitter = 0.0f;
        break;
    case SoundType::LevelUp:
        // The loudest effect, with the longest gap: one second between plays.
        params.volume = 0.8f;
        params.coolDown = 1.0f;
        params.maxInstances = 1;
        params.pitchJitter = 0.0f;
        break;
    }
    return params;
}
