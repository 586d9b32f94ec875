// WindowMgr: creates windows from their templates, opens and closes them by class name, keeps the masks.
#pragma once

#include "ui/framework/BaseWindow.h"
#include "ui/framework/MaskItemView.h"

#include "core/Singleton.h"
#include "core/TypeName.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class WindowMgr : public Singleton<WindowMgr>
{
public:
    // Every window created so far by class name; the entry is empty when its template failed
    // (or its object is gone), and a failed template is not tried again.
    std::unordered_map<std::string, WeakRef<BaseWindow>> allList;
    // Open windows by class name, in the order they were opened.
    std::vector<std::string> openList;
    // Every mask made so far, free or in use.
    std::vector<std::unique_ptr<MaskItemView>> maskItemViewList;

    void Init() {}
    // Forgets every window (not called by the game; tests start afresh with it).
    void Clear();

    template <class T> void OpenWindow() { OpenWindow(TypeName<T>()); }
    template <class T> void CloseWindow() { CloseWindow(TypeName<T>()); }
    // Opens the window of class `winName` ("ui/Win_" + winName), creating it on first use.
    void OpenWindow(const std::string& winName);
    void CloseWindow(const std::string& winName);
    // Closes every open window of the group, in the order they were opened.
    void CloseGroupWindow(int group);
    // The window of that class, created hidden on first request; nullptr when it cannot be made.
    BaseWindow* GetWindow(const std::string& name);
    // A free mask (made from "ui/Prefab/WindowMask" when none is free) placed behind the window.
    MaskItemView* GetMaskView(BaseWindow* window);

    bool IsOpen(const std::string& winName) const;
    // The open window drawn above all others: the highest layer, then the last opened; nullptr
    // when none is open.
    BaseWindow* TopWindow();

private:
    friend class Singleton<WindowMgr>;
    WindowMgr() = default;

    BaseWindow* CreateWindow(const std::string& name);
};
