#include "data/ObjectPool.h"

#include "data/LocalAssetMgr.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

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
    while (!it->second.empty())
    {
        GameObject* go = it->second.front().Get();
        it->second.erase(it->second.begin());
        if (go && !go->IsDestroying())
        {
            return go;
        }
    }
    return nullptr;
}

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
        if (const Template* original = Template::Load(cached->second))
        {
            return original;
        }
    }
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
    std::vector<WeakRef<GameObject>>& list = poolDic[cloneName];
    std::erase_if(list, [](const WeakRef<GameObject>& ref) { return !ref.Get() || ref->IsDestroying(); });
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
        list.emplace_back(go);
    }
}

GameObject* ObjectPool::Recycle(GameObject* o, bool isResetParent)
{
    if (!o || o->IsDestroying())
    {
        return o;
    }
    std::vector<WeakRef<GameObject>>& list = poolDic[o->name];
    // A second hand-back of a parked copy would later give it to two owners at once.
    const bool parked =
        std::any_of(list.begin(), list.end(), [o](const WeakRef<GameObject>& ref) { return ref.Get() == o; });
    if (!parked)
    {
        list.emplace_back(o);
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
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const WeakRef<GameObject>& ref)
                                          { return ref.Get() != nullptr; }));
}
