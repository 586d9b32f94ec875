/*
 * Hands out active copies of templates and takes them back, in lists keyed by the copy's name.
 * GetGO takes a parked copy first and instantiates a new one only when none is left. Recycle files
 * an object under the name it has at that moment, so a copy renamed by its user lands in another
 * list. Warm fills a list ahead of use with the same naming and template lookup.
 */
#include "data/ObjectPool.h"

#include "data/LocalAssetMgr.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

GameObject* ObjectPool::Get(const std::string& path, const std::string& templateName, bool isResetPos)
{
    return GetGO(path, templateName, poolTrans, isResetPos);
}

GameObject* ObjectPool::TakeParked(const std::string& cloneName)
{
    auto it = poolDic.find(cloneName);
    if (it == poolDic.end())
    {
        return nullptr;
    }
    // Copies destroyed with their scene are skipped rather than handed out.
    return it->second.Pop();
}

// The returned reference stays good while cloneNames grows, because an unordered_map does not move
// its elements when it rehashes.
const std::string& ObjectPool::CloneName(const std::string& templateName)
{
    auto found = cloneNames.find(templateName);
    if (found == cloneNames.end())
    {
        found = cloneNames.emplace(templateName, templateName + "(Clone)").first;
    }
    return found->second;
}

const Template* ObjectPool::Original(const std::string& path, const std::string& templateName)
{
    if (auto cached = GODic.find(templateName); cached != GODic.end())
    {
        // The template is asked for again by its path each time, so no pointer to it is kept here.
        // If that load fails, the full lookup below runs.
        if (const Template* original = Template::Load(cached->second))
        {
            return original;
        }
    }
    // "Fx" and "Coin" give "Fx/Coin"; an empty path gives "Coin" without a leading slash.
    const std::string name = path.empty() ? templateName : path + "/" + templateName;
    const Template* original = LocalAssetMgr::Instance().Load_Prefab(name);
    if (original)
    {
        GODic[templateName] = original->path();
    }
    return original; // a missing template has been logged by the loader
}

GameObject* ObjectPool::GetGO(const std::string& path, const std::string& templateName,
                              Transform* parentTrans, bool isResetPos)
{
    const std::string& cloneName = CloneName(templateName);
    GameObject* go = TakeParked(cloneName);
    if (go)
    {
        // A copy recycled without isResetParent is still under its former parent, so it is moved
        // in every case.
        go->transform()->SetParent(parentTrans, true);
    }
    else
    {
        const Template* original = Original(path, templateName);
        if (!original)
        {
            return nullptr;
        }
        go = Object::Instantiate(original, parentTrans);
    }
    // Recycle uses this name as its key, so it must equal the one TakeParked searches for.
    go->name = cloneName;
    if (isResetPos)
    {
        go->transform()->SetLocalPosition(glm::vec3(0.0f));
        go->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    go->SetActive(true);
    return go;
}

void ObjectPool::Warm(const std::string& path, const std::string& templateName, int count)
{
    const std::string& cloneName = CloneName(templateName);
    ParkedQueue<GameObject>& list = poolDic[cloneName];
    // Dead entries go first so that size() counts live copies: with 5 parked, 2 of them destroyed
    // and a count of 4, one new copy is made.
    list.DropDead();
    if (static_cast<int>(list.size()) >= count)
    {
        return;
    }
    const Template* original = Original(path, templateName);
    if (!original)
    {
        return;
    }
    while (static_cast<int>(list.size()) < count)
    {
        GameObject* go = Object::Instantiate(original, poolTrans);
        go->name = cloneName;
        go->SetActive(false);
        go->PrepareComponents(); // a copy handed out later allocates nothing at its first use
        list.Push(go);
    }
}

GameObject* ObjectPool::Recycle(GameObject* o, bool isResetParent)
{
    if (!o || o->IsDestroying())
    {
        return o;
    }
    // A name without a list gets one here, so an object this pool did not make can be parked too.
    ParkedQueue<GameObject>& list = poolDic[o->name];
    // A second hand-back of a parked copy would later give it to two owners at once.
    if (!list.Contains(o))
    {
        list.Push(o);
    }
    if (isResetParent)
    {
        o->transform()->SetParent(poolTrans, true);
    }
    o->SetActive(false);
    return o;
}

int ObjectPool::ParkedCount(const std::string& cloneName) const
{
    auto it = poolDic.find(cloneName);
    if (it == poolDic.end())
    {
        return 0;
    }
    return static_cast<int>(it->second.LiveCount());
}
