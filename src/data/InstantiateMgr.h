// InstantiateMgr: the board's pool of parked, inactive template copies (the world scene's enemies,
// portals and bursts), refilled one at a time; the interface's pool is ObjectPool.
#pragma once

#include "core/Singleton.h"
#include "engine/core/ParkedQueue.h"

#include <string>
#include <unordered_map>

class GameObject;
class Transform;

// Copies come from "Prefab/" + path + "/" + name and are named name + "(Clone)"; a copy handed back
// is filed under its name without that suffix. Handed-out objects are still inactive and parked:
// the caller parents, places and activates them.
class InstantiateMgr : public Singleton<InstantiateMgr>
{
public:
    // Forgets every parked list and makes a fresh "ObjectPool" root, kept across scene loads.
    void Init();
    void InitMsg() {}
    void Clear() {}
    void ClearMsg() {}

    // A new, unpooled copy at the origin with no rotation, at the top of the scene, active as the
    // template is. nullptr (after the loader's error line) when the template is missing.
    GameObject* GetObject(const std::string& path, const std::string& templateName);
    // Adds Num fresh parked copies to the list of `name`.
    void FillObjectPool(const std::string& path, const std::string& name);
    // Adds fresh parked copies of `name` until `count` are parked, so that the spawns a board needs
    // take copies made at a quiet moment instead of copying the template mid-game.
    void WarmObjectPool(const std::string& path, const std::string& name, int count);
    // The oldest parked copy of `name`; refills first while at most one is parked, so a spare
    // stays ready once a name is in use. nullptr when the template is missing.
    GameObject* GetFromObjectPool(const std::string& path, const std::string& name);
    // Parks `go` again (inactive, under the pool root, world pose kept) when its name belongs to a
    // pool list; anything else is left as it is.
    void RecoveryObject(GameObject* go);

    // Parked copies of `name` (0 for an unknown name).
    int ParkedCount(const std::string& name) const;
    Transform* PoolRoot();

    // The parked objects per template name, oldest first.
    std::unordered_map<std::string, ParkedQueue<GameObject>> ObjectPoolDic;
    // How many copies one refill creates.
    int Num = 1;

private:
    friend class Singleton<InstantiateMgr>;
    InstantiateMgr() = default;

    void CreateRoot();
    static void Park(GameObject* go, Transform* root);

    WeakRef<Transform> poolTF;
};
