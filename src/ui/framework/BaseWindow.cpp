/*
 * Runs a window's life: a single build, then opening and closing with optional tweens, a mask and
 * a catcher for clicks on empty space. DoOpen resets the pose, runs the hooks, shows the object
 * and hands over to PlayOpen; DoClose runs its hooks and hands over to PlayClose or straight to
 * OnClose, which hides the object. Settings come from the WindowInfo component. tweener carries
 * the completion callback, while fadeTweener only runs beside it.
 */
#include "ui/framework/BaseWindow.h"

#include "ui/framework/MaskItemView.h"
#include "ui/framework/WindowInfo.h"
#include "ui/framework/WindowMgr.h"

#include "core/SoundMgr.h"
#include "core/TypeName.h"
#include "core/Util.h"
#include "data/LocalAssetMgr.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <typeinfo>

WindowInfo& BaseWindow::windowInfo()
{
    if (!m_windowInfo)
    {
        m_windowInfo = Util::AddMissingComponent<WindowInfo>(gameObject());
    }
    return *m_windowInfo;
}

const std::string& BaseWindow::WindowName() const
{
    // The name is cached on first use. typeid gives the derived class only once construction is
    // complete, so a first call from a base constructor would store the wrong name for good.
    if (windowName.empty())
    {
        windowName = DemangledTypeName(typeid(*this).name());
    }
    return windowName;
}

bool BaseWindow::IsAnimating() const
{
    return tweener.IsActive() || fadeTweener.IsActive();
}

void BaseWindow::Awake()
{
    Create();
}

void BaseWindow::Create()
{
    if (created)
    {
        return;
    }
    // Set before the build steps, so a nested call to Create returns at once. canvasGroup is
    // filled after InitCtrl.
    created = true;
    if (windowInfo().closeOnEmpty && !emptyClose)
    {
        CreateCloseCatcher();
    }
    InitCtrl();
    canvasGroup = Util::AddMissingComponent<CanvasGroup>(gameObject());
}

void BaseWindow::CreateCloseCatcher()
{
    const Template* catcherTemplate = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
    GameObject* catcher = Object::Instantiate(catcherTemplate);
    if (!catcher)
    {
        return;
    }
    catcher->layer = gameObject()->layer;
    catcher->name = "EmptyClose";
    catcher->transform()->SetParent(transform(), false);
    // As first sibling it lies behind the window's own content, so controls there keep their
    // clicks.
    catcher->transform()->SetAsFirstSibling();
    if (Button* button = catcher->GetComponentInChildren<Button>(true))
    {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &BaseWindow::CloseWindow);
    }
    emptyClose = catcher;
}

void BaseWindow::CloseWindow()
{
    WindowMgr::Instance().CloseWindow(WindowName());
}

// Closing ends here with or without an animation, so the mask stays up until a closing tween has
// finished.
void BaseWindow::OnClose()
{
    if (mask)
    {
        mask->ClearData();
        mask = nullptr;
    }
    gameObject()->SetActive(false);
}

void BaseWindow::SetAlpha(float alpha)
{
    if (canvasGroup)
    {
        canvasGroup->SetAlpha(alpha);
    }
}

// Without a canvasGroup the empty handle reads as inactive, which PlayOpen and PlayClose take as a
// finished animation.
TweenHandle BaseWindow::FadeTo(float alpha, float time)
{
    if (!canvasGroup)
    {
        return {};
    }
    TweenHandle fade = Tween::Fade(canvasGroup, alpha, time);
    fade.SetUpdate(true);
    return fade;
}

void BaseWindow::KillTween()
{
    tweener.Kill();
    fadeTweener.Kill();
    tweener = {};
    fadeTweener = {};
}

void BaseWindow::DoOpen()
{
    if (hasOpen)
    {
        return;
    }
    hasOpen = true;
    WindowInfo& info = windowInfo();
    // A previous close may have left the window at defaultPos, scale 0 or alpha 0. Without this
    // reset, a window that closes by Scale but opens with None would come back invisible.
    transform()->SetLocalPosition(info.openPos);
    transform()->SetLocalScale(glm::vec3(1.0f));
    SetAlpha(1.0f);
    OnPreOpen();
    InitMsg();
    gameObject()->SetActive(true);
    PlayOpen();
    if (info.openAnimType == OpenAnimType::Scale || info.openAnimType == OpenAnimType::ScaleAndAlpha)
    {
        SoundMgr::PlaySound(SoundType::WindowPop);
    }
    if (info.mask)
    {
        // A mask is still held when the window reopens during its closing tween, because PlayOpen
        // killed that tween before OnClose could release it.
        if (mask)
        {
            mask->ClearData();
            mask = nullptr;
        }
        mask = WindowMgr::Instance().GetMaskView(this);
    }
}

void BaseWindow::DoClose(bool needPlay)
{
    if (!hasOpen)
    {
        return;
    }
    // Cleared before the animation, so a second DoClose is ignored and DoOpen can already reopen
    // the window while it is closing.
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (!needPlay)
    {
        OnClose();
        return;
    }
    PlayClose();
}

void BaseWindow::OnOpenTweenDone()
{
    // Handles are emptied before the hook runs; doing it afterwards would lose the handles of
    // tweens that the hook itself started, for example by closing the window.
    tweener = {};
    fadeTweener = {};
    OnOpen();
}

void BaseWindow::OnCloseTweenDone()
{
    tweener = {};
    fadeTweener = {};
    OnClose();
}

void BaseWindow::PlayOpen()
{
    KillTween();
    const WindowInfo& info = windowInfo();
    const float time = info.animTime;
    switch (info.openAnimType)
    {
    case OpenAnimType::Position:
        transform()->SetLocalPosition(info.defaultPos);
        tweener = Tween::LocalMove(transform(), info.openPos, time);
        break;
    case OpenAnimType::Scale:
        transform()->SetLocalScale(glm::vec3(0.0f));
        tweener = Tween::Scale(transform(), 1.0f, time);
        break;
    case OpenAnimType::Alpha:
        SetAlpha(0.0f);
        tweener = FadeTo(1.0f, time);
        break;
    case OpenAnimType::ScaleAndAlpha:
        SetAlpha(0.0f);
        transform()->SetLocalScale(glm::vec3(0.0f));
        tweener = Tween::Scale(transform(), 1.0f, time);
        fadeTweener = FadeTo(1.0f, time);
        break;
    case OpenAnimType::Custom:
        Log::Error("未实现");
        OnOpen();
        return;
    case OpenAnimType::None:
    default:
        OnOpen();
        return;
    }
    if (!tweener.IsActive())
    {
        // Nothing to animate (no alpha group): the window is fully shown now.
        OnOpenTweenDone();
        return;
    }
    // The callback sits on tweener alone, so ScaleAndAlpha, with two tweens of equal length, still
    // reports once. It holds a bare this, so the window must outlive the tween or kill it.
    tweener.SetUpdate(true).OnComplete([this] { OnOpenTweenDone(); });
}

// Scale and alpha start from their present values: closing at scale 0.6 shrinks from 0.6 to 0.
// Position first jumps to openPos, even if the opening move was only halfway.
void BaseWindow::PlayClose()
{
    KillTween();
    const WindowInfo& info = windowInfo();
    const float time = info.animTime;
    switch (info.closeAnimType)
    {
    case OpenAnimType::Position:
        transform()->SetLocalPosition(info.openPos);
        tweener = Tween::LocalMove(transform(), info.defaultPos, time);
        break;
    case OpenAnimType::Scale:
        tweener = Tween::Scale(transform(), 0.0f, time);
        break;
    case OpenAnimType::Alpha:
        tweener = FadeTo(0.0f, time);
        break;
    case OpenAnimType::ScaleAndAlpha:
        tweener = Tween::Scale(transform(), 0.0f, time);
        fadeTweener = FadeTo(0.0f, time);
        break;
    case OpenAnimType::Custom:
        Log::Error("未实现");
        OnClose();
        return;
    case OpenAnimType::None:
    default:
        OnClose();
        return;
    }
    if (!tweener.IsActive())
    {
        OnCloseTweenDone();
        return;
    }
    tweener.SetUpdate(true).OnComplete([this] { OnCloseTweenDone(); });
}
