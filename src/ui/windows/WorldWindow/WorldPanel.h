// WorldPanel: one entry of the world list: its icon, whether it is current, bought, or affordable.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"

#include <string>

class Button;
class GameObject;
class Image;
class RefWorld;
class Transform;

class WorldPanel
{
public:
    explicit WorldPanel(GameObject* node);

    GameObject* go = nullptr;
    Transform* Trans = nullptr;
    const RefWorld* refWorld = nullptr;
    Image* imgUnable = nullptr;  // "imgUnable"
    Image* imgEnable = nullptr;  // "imgEnable"
    Image* imgSelect = nullptr;  // "imgEnable/imgSelect"
    Button* btnSelect = nullptr; // "imgEnable/btnSelect"
    Image* imgLock = nullptr;    // "imgEnable/imgLock"
    Button* btnUnlock = nullptr; // "imgEnable/btnUnlock"
    Image* imgIcon = nullptr;    // "imgEnable/iconBG/imgIcon"

    // The bought flag, stored under "World_<id>_Unlock"; world 1 is bought when nothing is stored.
    bool Unlock() const { return m_Unlock; }
    void SetUnlock(bool value);
    // "World_<WorldID>_<tag>".
    std::string GetSaveKey(const std::string& tag) const;

    void SetData(const RefWorld* world);
    void ClearData();
    void Fresh();

    void OnSelectClick();
    void OnUnlockClick();
    void OnGoldChange(const BroadcastCallBack::Args& objs);

private:
    void FreshLock();

    bool m_Unlock = false;
    Subscriptions subscriptions;
};
