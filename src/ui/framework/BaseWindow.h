// BaseWindow: the common base of every window: creation step, open and close sequences, animations, mask.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

#include <string>

class CanvasGroup;
class MaskItemView;
class WindowInfo;

// Hook order. Once, when the window is created: InitCtrl. At every open: OnPreOpen, InitMsg, the
// window is shown, the open animation, OnOpen. At every close: ClearMsg, OnPreClose, the close
// animation, OnClose. Windows are opened and closed through WindowMgr, never destroyed.
class BaseWindow : public Component
{
public:
    // The full-screen close catcher, when the template says closeOnEmpty.
    WeakRef<GameObject> emptyClose;
    // The mask in use while open (owned by WindowMgr), when the template says mask.
    MaskItemView* mask = nullptr;
    // True from the start of opening to the start of closing.
    bool hasOpen = false;

    // The root's settings, read once (a template without them gets the defaults).
    WindowInfo& windowInfo();
    // The name the window manager knows this window by: its class name ("MainWindow").
    const std::string& WindowName() const;
    // The running open or close animation, if any.
    bool IsAnimating() const;

    // The creation step: close catcher, InitCtrl, alpha group. Subclasses use InitCtrl instead.
    void Awake() final;

    virtual void InitCtrl() {}
    virtual void DestroyUI() {}
    virtual void OnPreOpen() {}
    virtual void OnOpen() {}
    virtual void OnPreClose() {}
    // Releases the mask and hides the window; an override must call it.
    virtual void OnClose();
    virtual void InitMsg() {}
    virtual void ClearMsg() {}
    virtual void InitBtn() {}
    // Closes this window through the window manager (also the close catcher's click).
    void CloseWindow();

    // The framework's sequences (WindowMgr calls them; hasOpen guards both).
    void DoOpen();
    void DoClose(bool needPlay);

protected:
    // The root's alpha group, added by the creation step when missing.
    CanvasGroup* canvasGroup = nullptr;

private:
    friend class WindowMgr;

    void Create();
    void CreateCloseCatcher();
    void SetAlpha(float alpha);
    // An unscaled fade of the alpha group; an inactive handle when there is none.
    TweenHandle FadeTo(float alpha, float time);
    void PlayOpen();
    void PlayClose();
    void KillTween();
    void OnOpenTweenDone();
    void OnCloseTweenDone();

    WindowInfo* m_windowInfo = nullptr;
    TweenHandle tweener;
    // The fade that runs beside the scale tween of ScaleAndAlpha; killed together with it.
    TweenHandle fadeTweener;
    bool created = false;
    mutable std::string windowName;
};
