#include "scene/FxDamageProxy.h"

#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/InstantiateMgr.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/ui/Text.h"
#include "scene/CameraMgr.h"
#include "scene/IWorldView.h"

REGISTER_COMPONENT(FxDamageProxy)

namespace
{
Routine RetireAfter(WeakRef<FxDamageProxy> proxy, float seconds)
{
    co_await WaitForSeconds{seconds};
    if (FxDamageProxy* alive = proxy.Get())
    {
        alive->ClearData();
    }
}
} // namespace

void FxDamageProxy::Awake()
{
    if (!found)
    {
        Find();
    }
}

void FxDamageProxy::Find()
{
    found = true;
    animEarn = gameObject()->GetComponent<Animator>();
    txtEarn = Util::GetChildControl<Text>(gameObject(), TextChild);
}

void FxDamageProxy::SetData(float damage, IWorldView* _worldView)
{
    SetWorldView(_worldView);
    if (!found)
    {
        Find();
    }
    SetState(ItemState::InUse);
    if (Camera* cam = CameraMgr::Instance().cam.Get())
    {
        transform()->SetRotation(cam->transform()->rotation());
    }
    if (animEarn)
    {
        animEarn->Rebind();
    }
    if (txtEarn)
    {
        txtEarn->SetText("-" + ToolMgr::Instance().ACNumToRound(damage, 3));
    }
    gameObject()->SetActive(true);
    RoutineRunner::Instance().Stop(retire);
    if (gameObject()->activeInHierarchy())
    {
        retire = RoutineRunner::Instance().Start(RetireAfter(this, 2.0f), {}, this);
    }
    else
    {
        ClearData();
    }
}

void FxDamageProxy::ClearData()
{
    RoutineRunner::Instance().Stop(retire);
    retire = {};
    SetState(ItemState::None);
    if (IWorldView* view = worldView())
    {
        view->HideDamage(this);
    }
    InstantiateMgr::Instance().RecoveryObject(gameObject());
}
