#include "ui/framework/UIRootTwoD.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

REGISTER_COMPONENT(UIRootTwoD)

namespace
{
const char* LayerName(WindowType type)
{
    switch (type)
    {
    case WindowType::Normal:
        return "NormalPanel";
    case WindowType::Modal:
        return "ModalPanel";
    case WindowType::Tips:
        return "TipsPanel";
    case WindowType::System:
        return "SystemPanel";
    }
    return nullptr;
}
} // namespace

void UIRootTwoD::Awake()
{
    UIRootTwoD* kept = instance.Get();
    if (kept && kept != this && !kept->IsDestroying())
    {
        gameObject()->SetActive(false);
        Object::Destroy(gameObject());
        Log::Info(" UIRoot2D Already Awaked !!! ");
        return;
    }
    instance = this;
    gameObject()->DontDestroyOnLoad();
}

void UIRootTwoD::OnDestroy()
{
    if (instance.Get() == this)
    {
        instance.Reset();
    }
}

Transform* UIRootTwoD::LayerOf(WindowType type) const
{
    const char* name = LayerName(type);
    return name ? transform()->Find(name) : nullptr;
}
