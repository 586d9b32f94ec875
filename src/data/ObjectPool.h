// ObjectPool: the interface's pool, handing out active copies (flying coins, reward texts); the
// board's own pool is InstantiateMgr.
#pragma once

#include "core/Singleton.h"
#include "engine/core/ParkedQueue.h"

#include <string>
#include <unordered_map>

class GameObject;
class Template;
class Transform;

// Parked copies are filed under their copy name (template name + "(Clone)"); templates are cached
// by template name only, so two folders holding the same name share the template loaded first.
class ObjectPool : public Singleton<ObjectPool>
{
public:
    // GetGO under poolTrans (the top of the scene).
    GameObject* Get(const std::string& path, const std::string& templateName, bool isResetPos);
    // The oldest parked copy, moved under parentTrans with its world pose kept, or a new copy made
    // as its child; named templateName + "(Clone)", optionally zeroed in local position and
    // rotation, and active. nullptr (after the loader's error line) when the template is missing.
    GameObject* GetGO(const std::string& path, const std::string& templateName, Transform* parentTrans,
                      bool isResetPos);
    // Parks o under its name and deactivates it, moving it to poolTrans first when asked. Returns o.
    GameObject* Recycle(GameObject* o, bool isResetParent);
    // Parks fresh inactive copies under poolTrans until `count` of templateName are parked, so that
    // the first rewards of a fight take copies made at a quiet moment.
    void Warm(const std::string& path, const std::string& templateName, int count);

    // Parked copies under a copy name (0 for an unknown name).
    int ParkedCount(const std::string& cloneName) const;

    std::unordered_map<std::string, ParkedQueue<GameObject>> poolDic;
    // Templates already loaded, per template name, kept as their asset path: the loader's cache owns
    // the template itself.
    std::unordered_map<std::string, std::string> GODic;
    // Nothing sets it: parked copies stay at the top of the scene.
    Transform* poolTrans = nullptr;

private:
    friend class Singleton<ObjectPool>;
    ObjectPool() = default;

    GameObject* TakeParked(const std::string& cloneName);
    // The template, loaded once per template name; nullptr (after the loader's error line) when missing.
    const Template* Original(const std::string& path, const std::string& templateName);
    // templateName + "(Clone)", made once: most copy names are too long to be built without allocating.
    const std::string& CloneName(const std::string& templateName);

    std::unordered_map<std::string, std::string> cloneNames;
};
