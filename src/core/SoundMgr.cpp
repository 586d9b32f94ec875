#include "core/SoundMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"

REGISTER_COMPONENT(SoundMgr)

void SoundMgr::Start()
{
    GameObject* music = GameObject::Create("musicBg", transform());
    musicBg = music->AddComponent<AudioSource>();
    musicBg->loop = true;
    GameObject* sound = GameObject::Create("soundGo", transform());
    soundGo = sound->AddComponent<AudioSource>();
}
