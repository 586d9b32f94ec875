// SoundMgr: the game's sound player, with its music and effect emitters (it plays nothing yet).
#pragma once

#include "core/SceneSingleton.h"

class AudioSource;

class SoundMgr : public SceneSingleton<SoundMgr>
{
public:
    void Start() override;
    bool WantsUpdate() const override { return false; }

    AudioSource* musicBg = nullptr;
    AudioSource* soundGo = nullptr;
};
