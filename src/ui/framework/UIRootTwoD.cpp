/*
 * Keeps one interface root alive for the whole run and hands out the layer node for each window
 * type. Awake claims the shared instance and looks up the four canvases, which LayerOf then
 * chooses from.
 */
#include "ui/framework/UIRootTwoD.h"

#include "core/Util.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

REGISTER_COMPONENT(UIRootTwoD)

void UIRootTwoD::Awake()
{
    UIRootTwoD* kept = instance.Get();
    // A root already being destroyed does not count, so a new one can take its place before it is
    // gone.
    if (kept && kept != this && !kept->IsDestroying())
    {
        gameObject()->SetActive(false);
        Object::Destroy(gameObject());
        Log::Info(" UIRoot2D Already Awaked !!! ");
        return;
    }
    instance = this;
    normalCanvas = Util::GetChildControl<Canvas>(gameObject(), "NormalPanel");
    modalCanvas = Util::GetChildControl<Canvas>(gameObject(), "ModalPanel");
    tipCanvas = Util::GetChildControl<Canvas>(gameObject(), "TipsPanel");
    systemCanvas = Util::GetChildControl<Canvas>(gameObject(), "SystemPanel");
    gameObject()->DontDestroyOnLoad();
}

void UIRootTwoD::OnDestroy()
{
    // A rejected duplicate or a replaced root also comes through here and must not clear the
    // reference to the root in use.
    if (instance.Get() == this)
    {
        instance.Reset();
    }
}

Transform* UIRootTwoD::LayerOf(WindowType type) const
{
    Canvas* canvas = nullptr;
    switch (type)
    {
    case WindowType::Normal:
        canvas = normalCanvas;
        break;
    case WindowType::Modal:
        canvas = modalCanvas;
        break;
    case WindowType::Tips:
        canvas = tipCanvas;
        break;
    case WindowType::System:
        canvas = systemCanvas;
        break;
    }
    // Also null when the layer has no canvas; WindowMgr then leaves the window where it was
    // instantiated.
    return canvas ? canvas->transform() : nullptr;
}
