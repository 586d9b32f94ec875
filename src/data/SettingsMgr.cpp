/*
 * Keeps three on/off switches in LocalSave, each defaulting to on. The music and effects setters
 * also pass the value to SoundMgr, while vibration is only stored; ApplySound brings SoundMgr in
 * line with the stored values.
 */
#include "data/SettingsMgr.h"

#include "core/SoundMgr.h"
#include "data/LocalSave.h"

bool SettingsMgr::IsVibrate()
{
    return LocalSave::GetBool(VIRATE_KEY, true);
}

void SettingsMgr::SetVibrate(bool value)
{
    LocalSave::SetBool(VIRATE_KEY, value);
}

bool SettingsMgr::IsMusic()
{
    return LocalSave::GetBool(MUSIC_KEY, true);
}

void SettingsMgr::SetMusic(bool value)
{
    LocalSave::SetBool(MUSIC_KEY, value);
    SoundMgr::SetMusicOn(value);
}

bool SettingsMgr::IsSound()
{
    return LocalSave::GetBool(SOUND_KEY, true);
}

void SettingsMgr::SetSound(bool value)
{
    LocalSave::SetBool(SOUND_KEY, value);
    SoundMgr::SetSoundOn(value);
}

void SettingsMgr::ApplySound()
{
    SoundMgr::SetMusicOn(IsMusic());
    SoundMgr::SetSoundOn(IsSound());
}
