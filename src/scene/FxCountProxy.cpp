/*
 * Shows a number, restarts its animation and retires it through a timed routine. Derived classes
 * call ShowCount to begin and supply ClearData for the end.
 */
#include "scene/FxCountProxy.h"

#include "core/Util.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"

namespace
{
// Holds the proxy weakly, since it may be destroyed during the wait.
Routine RetireAfter(WeakRef<FxCountProxy> proxy, float seconds)
{
    co_await WaitForSeconds{seconds};
    if (FxCountProxy* alive = proxy.Get())
    {
        alive->ClearData();
    }
}
} // namespace

void FxCountProxy::Awake()
{
    if (!found)
    {
        Find();
    }
}

void FxCountProxy::Find()
{
    found = true;
    animEarn = gameObject()->GetComponent<Animator>();
    txtEarn = Util::GetChildControl<Text>(gameObject(), TextChild);
}

void FxCountProxy::ShowCount(const std::string& text)
{
    // ShowCount may come before Awake on an inactive object, so the lookup happens here too.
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
        txtEarn->SetText(text);
    }
    gameObject()->SetActive(true);
    // Drops the timer of an earlier showing, which would otherwise cut this one short.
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

void FxCountProxy::StopCount()
{
    RoutineRunner::Instance().Stop(retire);
    retire = {};
    SetState(ItemState::None);
}
