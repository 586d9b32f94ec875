#include "scene/FxEarnProxy.h"

#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "scene/IWorldView.h"

REGISTER_COMPONENT(FxEarnProxy)

namespace
{
Routine RetireAfter(WeakRef<FxEarnProxy> proxy, float seconds)
{
    co_await WaitForSeconds{seconds};
    if (FxEarnProxy* alive = proxy.Get())
    {
        alive->ClearData();
    }
}
} // namespace

void FxEarnProxy::Awake()
{
    if (!found)
    {
        Find();
    }
}

void FxEarnProxy::Find()
{
    found = true;
    animEarn = gameObject()->GetComponent<Animator>();
    txtEarn = Util::GetChildControl<Text>(gameObject(), TextChild);
}

void FxEarnProxy::SetData(double gain, IWorldView* _worldView)
{
    SetWorldView(_worldView);
    if (!found)
    {
        Find();
    }
    SetState(ItemState::InUse);
    if (animEarn)
    {
        animEarn->Rebind();
    }
    if (txtEarn)
    {
        txtEarn->SetText("+" + ToolMgr::Instance().ACNumToRound(gain, 3));
    }
    gameObject()->SetActive(true);
    RoutineRunner::Instance().Stop(retire);
    if (gameObject()->activeInHierarchy())
    {
        retire = RoutineRunner::Instance().Start(RetireAfter(this, 2.0f), {}, this);
    }
    else
    {
        // Nothing would ever retire it: it goes back at once.
        ClearData();
    }
}

void FxEarnProxy::ClearData()
{
    RoutineRunner::Instance().Stop(retire);
    retire = {};
    SetState(ItemState::None);
    ObjectPool::Instance().Recycle(gameObject(), false);
    if (IWorldView* view = worldView())
    {
        view->HideEarn(this);
    }
}
