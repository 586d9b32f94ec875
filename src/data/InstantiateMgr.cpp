#include "data/InstantiateMgr.h"

#include "data/LocalAssetMgr.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace
{
constexpr std::string_view CloneSuffix = "(Clone)";
}

void InstantiateMgr::Init()
{
    ObjectPoolDic.clear();
    CreateRoot();
}

void InstantiateMgr::CreateRoot()
{
    GameObject* root = GameObject::Create("ObjectPool");
    root->DontDestroyOnLoad();
    poolTF = root->transform();
}

Transform* InstantiateMgr::PoolRoot()
{
    // A full scene clear takes the root and its parked copies with it; the lists drop the dead
    // entries as they are next used, and a new root takes the place of the old one.
    if (!poolTF.Get() || poolTF->IsDestroying())
    {
        CreateRoot();
    }
    return poolTF.Get();
}

GameObject* InstantiateMgr::GetObject(const std::string& path, const std::string& templateName)
{
    GameObject* go = Object::Instantiate(LocalAssetMgr::Instance().Load_Prefab(path + "/" + templateName));
    if (go)
    {
        go->transform()->SetPosition(glm::vec3(0.0f));
        go->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    return go;
}

void InstantiateMgr::Park(GameObject* go, Transform* root)
{
    go->transform()->SetParent(root, true);
    go->SetActive(false);
}

void InstantiateMgr::FillObjectPool(const std::string& path, const std::string& name)
{
    Transform* root = PoolRoot();
    const Template* original = LocalAssetMgr::Instance().Load_Prefab(path + "/" + name);
    if (!original)
    {
        return; // the loader has logged the missing template
    }
    ParkedQueue<GameObject>& list = ObjectPoolDic[name];
    for (int i = 0; i < Num; ++i)
    {
        GameObject* go = Object::Instantiate(original);
        list.Push(go);
        Park(go, root);
        go->PrepareComponents(); // a copy handed out later allocates nothing at its first use
    }
}

void InstantiateMgr::WarmObjectPool(const std::string& path, const std::string& name, int count)
{
    if (auto it = ObjectPoolDic.find(name); it != ObjectPoolDic.end())
    {
        it->second.DropDead();
        if (static_cast<int>(it->second.size()) >= count)
        {
            return;
        }
    }
    const Template* original = LocalAssetMgr::Instance().Load_Prefab(path + "/" + name);
    if (!original)
    {
        return; // the loader has logged the missing template
    }
    Transform* root = PoolRoot();
    ParkedQueue<GameObject>& list = ObjectPoolDic[name];
    while (static_cast<int>(list.size()) < count)
    {
        GameObject* go = Object::Instantiate(original);
        list.Push(go);
        Park(go, root);
        go->PrepareComponents(); // a copy handed out later allocates nothing at its first use
    }
}

GameObject* InstantiateMgr::GetFromObjectPool(const std::string& path, const std::string& name)
{
    // Only the front of the list is read: the copies further back stay untouched until their turn.
    auto it = ObjectPoolDic.find(name);
    if (it != ObjectPoolDic.end())
    {
        it->second.DropDeadFront();
    }
    if (it == ObjectPoolDic.end() || !it->second.HasMoreUsableThan(1))
    {
        FillObjectPool(path, name);
        it = ObjectPoolDic.find(name);
    }
    if (it == ObjectPoolDic.end())
    {
        return nullptr;
    }
    return it->second.Pop();
}

void InstantiateMgr::RecoveryObject(GameObject* go)
{
    if (!go || go->IsDestroying() || go->name.size() < CloneSuffix.size())
    {
        return;
    }
    Transform* root = PoolRoot();
    const std::string key = go->name.substr(0, go->name.size() - CloneSuffix.size());
    auto it = ObjectPoolDic.find(key);
    if (it == ObjectPoolDic.end())
    {
        return;
    }
    // Handing the same object back twice would later give it to two owners at once.
    if (!it->second.Contains(go))
    {
        it->second.Push(go);
    }
    Park(go, root);
}

int InstantiateMgr::ParkedCount(const std::string& name) const
{
    auto it = ObjectPoolDic.find(name);
    if (it == ObjectPoolDic.end())
    {
        return 0;
    }
    return static_cast<int>(it->second.LiveCount());
}
