/*
 * Shows a reward as a "+" number; unlike the damage text, ClearData recycles the object into
 * ObjectPool before telling the world view to hide it.
 */
#include "scene/FxEarnProxy.h"

#include "core/ToolMgr.h"
#include "data/ObjectPool.h"
#include "engine/assets/ComponentRegistry.h"
#include "scene/IWorldView.h"

REGISTER_COMPONENT(FxEarnProxy)

void FxEarnProxy::SetData(double gain, IWorldView* _worldView)
{
    SetWorldView(_worldView);
    ShowCount("+" + ToolMgr::Instance().ACNumToRound(gain, 3));
}

void FxEarnProxy::ClearData()
{
    StopCount();
    ObjectPool::Instance().Recycle(gameObject(), false);
    if (IWorldView* view = worldView())
    {
        view->HideEarn(this);
    }
}
