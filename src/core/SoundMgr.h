// SoundMgr: the game's sound player: the music emitter "musicBg" and the effect emitter "soundGo",
// the effects by SoundType, the music and effects switches, and silence while the game is away.
#pragma once

#include "core/SceneSingleton.h"
#include "core/SoundType.h"

#include "engine/audio/Audio.h"

#include <array>
#include <string_view>

class AudioClip;
class AudioSource;

class SoundMgr : public SceneSingleton<SoundMgr>
{
public:
    // The folder of the game's sound files.
    static constexpr std::string_view SoundPath = "Sound/";
    static constexpr const char* MusicClip = "Sound/music_calm";
    static constexpr float MusicVolume = 0.55f;

    void Start() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;

    // Plays the effect through the running SoundMgr; nothing when none runs (a test of one view).
    static void PlaySound(SoundType type);
    void Play(SoundType type);

    // A sponsor break holds the game's sound (the break is the player's pause) until it ends.
    static void SetOnBreak(bool onBreak);

    // The switches; they apply at once and need no SoundMgr to exist yet.
    static void SetMusicOn(bool on);
    static void SetSoundOn(bool on);

    // The file name under "Sound/" and how each effect plays.
    static const char* ClipName(SoundType type);
    static SoundParams ParamsOf(SoundType type);
    const AudioClip* ClipOf(SoundType type) const;

    AudioSource* musicBg = nullptr;
    AudioSource* soundGo = nullptr;

private:
    // Silent while the window is away or a break runs.
    void RefreshPause();

    std::array<const AudioClip*, SoundTypeCount> clips{};
    bool hasFocus = true;
    bool onBreak = false;
};
