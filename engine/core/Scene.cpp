/*
 * Owns the game objects and takes their components through each frame. A new component enters
 * pendingStart, and pendingUpdate too if it wants updates; RunStarts merges the latter into the
 * sorted updateList and starts what is active, while the rest are marked as waiting and come back
 * through NoteMayStart and startReady. Destruction has two steps: QueueDestroy marks its target at
 * once, and FlushDestroyed later runs the hooks and frees the memory. updateList, pendingUpdate
 * and roots hold raw pointers, so an entry has to leave them before its target is freed.
 */
#include "engine/core/Scene.h"

#include <algorithm>

Scene& Scene::Active()
{
    static Scene* scene = new Scene(); // lives for the whole run, like the engine's scene
    return *scene;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent, bool rect, bool constructing)
{
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* object = owned.get();
    object->name = std::move(name);
    object->ownerScene = this;
    object->constructing = constructing;
    // Taken before the push, so it is the object's own slot in `objects`; FreeTree uses it to find
    // the slot without a search.
    object->sceneIndex = objects.size();
    objects.push_back(std::move(owned));

    std::unique_ptr<Component> transform =
        rect ? std::unique_ptr<Component>(new RectTransform()) : std::unique_ptr<Component>(new Transform());
    transform->owner = object;
    // The owner and transform links are set before SetParent or RefreshHierarchyActive runs on the
    // half-built object.
    object->transformComponent = static_cast<Transform*>(transform.get());
    transform->ownTransform = object->transformComponent;
    object->components.push_back(std::move(transform));
    if (parent)
    {
        object->transformComponent->SetParent(parent, false);
    }
    else
    {
        roots.push_back(object->transformComponent);
        object->RefreshHierarchyActive(true);
    }
    return object;
}

GameObject* Scene::FindPath(std::string_view path) const
{
    const size_t slash = path.find('/');
    // "Canvas/Panel/Text" splits into the root name "Canvas" and the rest "Panel/Text"; without a
    // slash the whole path is the root name.
    const std::string_view rootName = path.substr(0, slash);
    for (Transform* root : roots)
    {
        if (root->gameObject()->name == rootName && !root->gameObject()->IsDestroying())
        {
            if (slash == std::string_view::npos)
            {
                return root->gameObject();
            }
            // A miss under this root does not end the search, since a later root may bear the same
            // name.
            if (Transform* found = root->Find(path.substr(slash + 1)))
            {
                return found->gameObject();
            }
        }
    }
    return nullptr;
}

void Scene::RemoveRoot(Transform* root)
{
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
}

void Scene::OnComponentAdded(Component* component)
{
    // Numbers only grow, so they give the order in which starts run, even for a component that
    // waited many frames.
    component->startOrder = nextStartOrder++;
    pendingStart.emplace_back(component);
    if (component->WantsUpdate())
    {
        component->inUpdateList = true;
        pendingUpdate.push_back(component);
    }
}

// Called from RunStarts rather than on each addition, so a component created during an update pass
// does not shift updateList while it is being walked.
void Scene::MergePendingUpdates()
{
    if (pendingUpdate.empty())
    {
        return;
    }
    for (Component* component : pendingUpdate)
    {
        if (component->IsDestroying())
        {
            continue;
        }
        const int order = component->ExecutionOrder();
        // upper_bound places the newcomer after those of equal order, which keeps creation order
        // among them: adding a 0 to orders 0, 0, 5 inserts it at index 2.
        auto at = std::upper_bound(updateList.begin(), updateList.end(), order,
                                   [](int value, const Component* c) { return value < c->ExecutionOrder(); });
        updateList.insert(at, component);
    }
    pendingUpdate.clear();
}

void Scene::NoteMayStart(GameObject* object)
{
    // The flag keeps an object from being listed twice before GatherReadyStarts clears it.
    if (!object->startQueued)
    {
        object->startQueued = true;
        startReady.emplace_back(object);
    }
}

void Scene::MarkStartWaiting(Component* component, bool waiting)
{
    // The owner's counter moves only when the flag really flips, so repeated calls with the same
    // value do not skew it.
    if (component->waitingStart != waiting)
    {
        component->waitingStart = waiting;
        component->owner->waitingStarts += waiting ? 1 : -1;
    }
}

void Scene::GatherReadyStarts(std::vector<WeakRef<Component>>& into)
{
    for (WeakRef<GameObject>& ref : startReady)
    {
        GameObject* object = ref.Get();
        if (!object)
        {
            continue;
        }
        // Cleared before the activity test, so that an object skipped below can be listed again
        // later.
        object->startQueued = false;
        if (object->IsDestroying() || !object->activeInHierarchy())
        {
            continue; // turned off again before the frame came: it is listed anew when it comes alive
        }
        for (const auto& component : object->components)
        {
            // Components still in pendingStart have not been marked as waiting, so they are not
            // gathered here and then added a second time by RunStarts.
            if (component->waitingStart && !component->started && !component->IsDestroying())
            {
                into.emplace_back(component.get());
            }
        }
    }
    startReady.clear();
    // Objects are listed in the order they came alive, which need not be the order their
    // components were added. No hook runs between gathering and sorting, so the references can be
    // read without a check.
    std::sort(into.begin(), into.end(),
              [](const WeakRef<Component>& a, const WeakRef<Component>& b)
              { return a.Get()->startOrder < b.Get()->startOrder; });
}

void Scene::TakeReadyDuringStarts(size_t& seen, size_t at, uint64_t current)
{
    // A Start brought an object alive: its waiting components added after the one that just started
    // still have their turn in this walk, as if every unstarted component were walked in order; the
    // older ones start next frame (the object stays listed for that).
    std::vector<WeakRef<Component>>& batch = startBatch;
    // `seen` belongs to the caller and persists through the walk, so each listed entry is examined
    // once however many Starts follow.
    for (; seen < startReady.size(); ++seen)
    {
        GameObject* object = startReady[seen].Get();
        if (!object || object->IsDestroying() || !object->activeInHierarchy())
        {
            continue;
        }
        for (size_t c = 0; c < object->components.size(); ++c)
        {
            Component* component = object->components[c].get();
            if (!component->waitingStart || component->started || component->IsDestroying() ||
                component->startOrder <= current)
            {
                continue;
            }
            // Finds the sorted place past the running entry, stepping over dead ones. With orders
            // 3, 5, 9, where 3 has just started at index 0, a component of order 7 passes 5, stops
            // at 9 and goes in at index 2.
            size_t place = at + 1;
            while (place < batch.size() &&
                   (!batch[place].Get() || batch[place].Get()->startOrder < component->startOrder))
            {
                ++place;
            }
            // The component may already be waiting its turn in the batch, in which case it sits
            // exactly at this place.
            if (place == batch.size() || batch[place].Get() != component)
            {
                // This can reallocate the batch, which is why RunStarts walks it by index and
                // rereads its size.
                batch.emplace(batch.begin() + static_cast<std::ptrdiff_t>(place), component);
            }
        }
    }
}

void Scene::RunStarts()
{
    MergePendingUpdates();
    if (pendingStart.empty() && startReady.empty())
    {
        return;
    }
    // One walk in the order the components were added: the waiting ones whose objects came alive,
    // then the ones added since the last frame. Components added by a Start wait for the next frame,
    // as the ones added during Update do.
    std::vector<WeakRef<Component>>& batch = startBatch;
    batch.clear();
    GatherReadyStarts(batch);
    // Waiting components went through an earlier batch, so their numbers are lower than those
    // pending now. Appending keeps the batch sorted, which TakeReadyDuringStarts relies on.
    batch.insert(batch.end(), pendingStart.begin(), pendingStart.end());
    // Emptied before the walk, so that what a Start adds gathers here for the next frame.
    pendingStart.clear();
    size_t seen = 0; // entries of startReady listed during this walk and already taken in
    for (size_t i = 0; i < batch.size(); ++i)
    {
        Component* component = batch[i].Get();
        if (!component || component->IsDestroying() || component->started)
        {
            continue;
        }
        if (!component->isActiveAndEnabled())
        {
            // From here on the component is in no start list; only its object being noted through
            // NoteMayStart brings it back.
            MarkStartWaiting(component, true);
            continue;
        }
        MarkStartWaiting(component, false);
        // Copied beforehand because Start runs arbitrary code, and the component is not touched
        // again after it.
        const uint64_t order = component->startOrder;
        component->started = true;
        component->Start();
        if (startReady.size() > seen)
        {
            TakeReadyDuringStarts(seen, i, order);
        }
    }
    batch.clear();
}

void Scene::RunUpdate()
{
    // The count is fixed up front so that later additions wait, while the second bound keeps the
    // index valid if the list shrinks.
    const size_t count = updateList.size();
    for (size_t i = 0; i < count && i < updateList.size(); ++i)
    {
        Component* component = updateList[i];
        // Without a completed or begun Start a component gets no Update, even if it is active.
        if (component && component->started && !component->IsDestroying() && component->isActiveAndEnabled())
        {
            component->Update();
        }
    }
}

void Scene::RunLateUpdate()
{
    const size_t count = updateList.size();
    for (size_t i = 0; i < count && i < updateList.size(); ++i)
    {
        Component* component = updateList[i];
        // Tested afresh after the update pass: a component that was disabled or queued for
        // destruction there gets no LateUpdate this frame.
        if (component && component->started && !component->IsDestroying() && component->isActiveAndEnabled())
        {
            component->LateUpdate();
        }
    }
}

template <class Fn> void Scene::ForEachLiveComponent(Fn&& fn)
{
    // The callbacks may create, disable or destroy objects, so they run over a snapshot of weak
    // references and each entry is checked again before its call. Components added meanwhile are
    // not called.
    std::vector<WeakRef<Component>> all;
    for (const auto& object : objects)
    {
        if (object->activeInHierarchy() && !object->IsDestroying())
        {
            for (const auto& component : object->components)
            {
                all.emplace_back(component.get());
            }
        }
    }
    for (WeakRef<Component>& ref : all)
    {
        Component* component = ref.Get();
        if (component && !component->IsDestroying() && component->isActiveAndEnabled())
        {
            fn(component);
        }
    }
}

void Scene::BroadcastFocus(bool focus)
{
    ForEachLiveComponent([focus](Component* c) { c->OnApplicationFocus(focus); });
}

void Scene::BroadcastQuit()
{
    ForEachLiveComponent([](Component* c) { c->OnApplicationQuit(); });
}

void Scene::MarkDestroying(GameObject* object)
{
    // The whole subtree at once, so that lookups stop finding it this very frame.
    object->destroying = true;
    for (const auto& component : object->components)
    {
        component->destroying = true;
    }
    for (size_t i = 0; i < object->ChildCount(); ++i)
    {
        MarkDestroying(object->ChildObject(i));
    }
}

void Scene::QueueDestroy(GameObject* object)
{
    // A second request is ignored, and so is one for a child whose parent is already queued,
    // because marking covered the whole subtree.
    if (!object || object->IsDestroying())
    {
        return;
    }
    MarkDestroying(object);
    object->transform()->ComponentsChanged();
    destroyObjects.emplace_back(object);
}

void Scene::QueueDestroy(Component* component)
{
    if (!component || component->IsDestroying())
    {
        return;
    }
    // An object cannot go on without its transform, so destroying the transform destroys the
    // object.
    if (component == component->gameObject()->transform())
    {
        QueueDestroy(component->gameObject());
        return;
    }
    component->destroying = true;
    component->gameObject()->transform()->ComponentsChanged();
    destroyComponents.emplace_back(component);
}

void Scene::FlushDestroyed()
{
    // Hooks may queue further destroys, so this repeats until both lists are empty.
    while (!destroyObjects.empty() || !destroyComponents.empty())
    {
        std::vector<WeakRef<Component>> components;
        // Swapping into a local list lets a hook append to the member without disturbing this
        // walk.
        components.swap(destroyComponents);
        for (WeakRef<Component>& ref : components)
        {
            Component* component = ref.Get();
            if (!component)
            {
                continue;
            }
            GameObject* owner = component->gameObject();
            // Keeps the owner's count of waiting components right once this one is gone.
            MarkStartWaiting(component, false);
            owner->DeactivateComponent(component);
            if (component->awoken)
            {
                component->OnDestroy();
            }
            // These lists hold raw pointers, so the component leaves them before list.erase frees
            // it.
            std::erase(updateList, component);
            std::erase(pendingUpdate, component);
            auto& list = owner->components;
            auto it =
                std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
            if (it != list.end())
            {
                list.erase(it);
                owner->transform()->ComponentsChanged();
            }
        }

        std::vector<WeakRef<GameObject>> batch;
        batch.swap(destroyObjects);
        for (WeakRef<GameObject>& ref : batch)
        {
            if (GameObject* object = ref.Get())
            {
                DestroyNow(object);
            }
        }
    }
}

void Scene::DestroyNow(GameObject* object)
{
    // Hooks first, over the whole subtree, then the memory: a hook may still look at its children.
    std::vector<GameObject*> subtree;
    // An explicit stack collects each parent before its descendants, with later siblings first: A
    // with children B and C gives A, C, B.
    std::vector<GameObject*> stack{object};
    while (!stack.empty())
    {
        GameObject* node = stack.back();
        stack.pop_back();
        subtree.push_back(node);
        for (size_t i = 0; i < node->ChildCount(); ++i)
        {
            stack.push_back(node->ChildObject(i));
        }
    }
    std::vector<WeakRef<Component>> hooked;
    for (GameObject* node : subtree)
    {
        for (const auto& component : node->components)
        {
            hooked.emplace_back(component.get());
        }
    }
    // The whole subtree is deactivated before the first OnDestroy runs. Weak references let both
    // passes skip what a hook has freed.
    for (WeakRef<Component>& ref : hooked)
    {
        if (Component* component = ref.Get())
        {
            component->destroying = true;
            component->gameObject()->DeactivateComponent(component);
        }
    }
    for (WeakRef<Component>& ref : hooked)
    {
        if (Component* component = ref.Get(); component && component->awoken)
        {
            // Cleared before the call, so that a nested pass over the same component cannot run
            // its hook again.
            component->awoken = false;
            component->OnDestroy();
        }
    }
    // A hook may already have freed the object itself, so it is looked up once more.
    if (WeakRef<GameObject> alive(object); alive)
    {
        FreeTree(object);
    }
}

void Scene::FreeTree(GameObject* object)
{
    // Children are freed before their parent, from the last one back, with the count read anew
    // each time.
    while (object->ChildCount() > 0)
    {
        FreeTree(object->ChildObject(object->ChildCount() - 1));
    }
    for (const auto& component : object->components)
    {
        // The flag spares a scan of both lists for components that never joined them.
        if (component->inUpdateList)
        {
            std::erase(updateList, component.get());
            std::erase(pendingUpdate, component.get());
        }
    }
    object->transformComponent->SetParentForFree();
    const size_t index = object->sceneIndex;
    if (index < objects.size() && objects[index].get() == object)
    {
        std::unique_ptr<GameObject> owned = std::move(objects[index]);
        // Fills the gap with the last object instead of shifting the rest: freeing slot 1 of 5
        // moves slot 4 there and renumbers it. The order of `objects` is therefore not creation
        // order.
        if (index + 1 != objects.size())
        {
            objects[index] = std::move(objects.back());
            objects[index]->sceneIndex = index;
        }
        objects.pop_back();
        // The object dies only after the vector and indices are consistent again.
        owned.reset();
    }
}

void Scene::Clear(bool keepPersistent)
{
    FlushDestroyed();
    std::vector<Transform*> doomed;
    for (Transform* root : roots)
    {
        if (!keepPersistent || !root->gameObject()->IsPersistent())
        {
            doomed.push_back(root);
        }
    }
    for (Transform* root : doomed)
    {
        QueueDestroy(root->gameObject());
    }
    FlushDestroyed();
    // When persistent objects are kept, these lists stay, as they may hold survivors that have yet
    // to start.
    if (!keepPersistent)
    {
        pendingStart.clear();
        startReady.clear();
    }
}
