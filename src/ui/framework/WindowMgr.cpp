/*
 * Creates windows by name on first request, keeps them for reuse, and tracks which are open and in
 * what order. OpenWindow and CloseWindow update openList before they start the window's own
 * sequence, so queries made from its hooks see the new state. Masks are pooled separately and lent
 * to windows through GetMaskView.
 */
#include "ui/framework/WindowMgr.h"

#include "ui/framework/UIRootTwoD.h"
#include "ui/framework/WindowInfo.h"

#include "data/LocalAssetMgr.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

void WindowMgr::Clear()
{
    // Only the records go: no window is closed or destroyed here, and the masks stay in their
    // list.
    allList.clear();
    openList.clear();
}

BaseWindow* WindowMgr::GetWindow(const std::string& name)
{
    // A known name is answered even when its entry is empty, which is what stops a failed template
    // from being loaded again.
    if (auto found = allList.find(name); found != allList.end())
    {
        return found->second.Get();
    }
    BaseWindow* window = CreateWindow(name);
    allList[name] = window;
    return window;
}

BaseWindow* WindowMgr::CreateWindow(const std::string& name)
{
    const Template* windowTemplate = LocalAssetMgr::Instance().Load_UI(name);
    if (!windowTemplate)
    {
        Log::Error("无法获得窗口" + name + "资源！");
        return nullptr;
    }
    // Built at the top of the scene: the creation step (close catcher, InitCtrl) runs now.
    GameObject* copy = Object::Instantiate(windowTemplate);
    if (!copy)
    {
        Log::Error("无法获得窗口" + name + "资源！");
        return nullptr;
    }
    copy->name = "Win_" + name;
    // Hidden before it goes under its layer, so a new window is not seen until it is opened.
    copy->SetActive(false);
    BaseWindow* window = copy->GetComponent<BaseWindow>();
    if (!window)
    {
        Log::Error("预制上没有挂对应的脚本:" + name);
        return nullptr;
    }
    window->windowName = name;
    window->Create(); // a template whose root was inactive has not run its creation step yet
    if (UIRootTwoD* root = UIRootTwoD::Instance())
    {
        // The layer comes from the template's settings. Without a root or a matching layer the
        // window stays at the top of the scene.
        if (Transform* layer = root->LayerOf(window->windowInfo().windowType))
        {
            copy->transform()->SetParent(layer, false);
        }
    }
    return window;
}

void WindowMgr::OpenWindow(const std::string& winName)
{
    BaseWindow* window = GetWindow(winName);
    if (!window)
    {
        Log::Error("open window fail window is null " + winName);
        return;
    }
    // A window that is already open is left as it is: its hooks do not run again and it is not
    // raised.
    if (window->hasOpen)
    {
        return;
    }
    // Windows of one non-zero group replace each other: opening one of group 2 closes the open one
    // of group 2. Group 0 windows may be open side by side.
    if (const int group = window->windowInfo().group; group != 0)
    {
        CloseGroupWindow(group);
    }
    openList.push_back(winName);
    // Raised above its siblings in the layer, which matches TopWindow's rule that the later opened
    // window wins.
    window->transform()->SetAsLastSibling();
    window->DoOpen();
}

void WindowMgr::CloseWindow(const std::string& winName)
{
    BaseWindow* window = GetWindow(winName);
    if (!window)
    {
        Log::Error("open window fail window is null " + winName);
        return;
    }
    if (!window->hasOpen)
    {
        return;
    }
    // Taken off the list before the close animation, so the keys go to the window below while this
    // one is leaving.
    if (auto found = std::find(openList.begin(), openList.end(), winName); found != openList.end())
    {
        openList.erase(found);
    }
    window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group)
{
    // Works on a copy, because closing a window erases its name from openList and would upset the
    // loop.
    const std::vector<std::string> open = openList;
    for (const std::string& name : open)
    {
        BaseWindow* window = GetWindow(name);
        if (window && window->windowInfo().group == group)
        {
            window->CloseWindow();
        }
    }
}

MaskItemView* WindowMgr::GetMaskView(BaseWindow* window)
{
    MaskItemView* view = nullptr;
    for (const auto& candidate : maskItemViewList)
    {
        // A mask whose object went away (a cleared scene) cannot be shown again.
        if (candidate->State == UIMaskState::None && candidate->ItemGO())
        {
            view = candidate.get();
            break;
        }
    }
    if (!view)
    {
        GameObject* copy = Object::Instantiate(LocalAssetMgr::Instance().Load_UIPrefab("WindowMask"));
        if (!copy)
        {
            return nullptr;
        }
        // Each mask is held by pointer, so the views that windows keep stay valid when the list
        // grows.
        maskItemViewList.push_back(std::make_unique<MaskItemView>(copy));
        view = maskItemViewList.back().get();
    }
    // SetData also marks the mask as used, so later requests pass it over until ClearData.
    view->SetData(window);
    return view;
}

bool WindowMgr::IsOpen(const std::string& winName) const
{
    return std::find(openList.begin(), openList.end(), winName) != openList.end();
}

BaseWindow* WindowMgr::TopWindow()
{
    BaseWindow* top = nullptr;
    for (const std::string& name : openList)
    {
        // Looks in allList directly, since GetWindow could create a window as a side effect.
        const auto it = allList.find(name);
        BaseWindow* window = it == allList.end() ? nullptr : it->second.Get();
        // Later in the list is opened later, so drawn above a window of the same layer.
        if (window && (!top || window->windowInfo().windowType >= top->windowInfo().windowType))
        {
            top = window;
        }
    }
    return top;
}
