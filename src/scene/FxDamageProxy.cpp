/*
 * Shows a blow as a "-" number turned to the camera; ClearData stops the count, tells the world
 * view, then hands the object back to InstantiateMgr.
 */
#include "scene/FxDamageProxy.h"

#include "core/ToolMgr.h"
#include "data/InstantiateMgr.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/Camera.h"
#include "scene/CameraMgr.h"
#include "scene/IWorldView.h"

REGISTER_COMPONENT(FxDamageProxy)

void FxDamageProxy::SetData(float damage, IWorldView* _worldView)
{
    SetWorldView(_worldView);
    // Without a current camera the text keeps the rotation it had.
    if (Camera* cam = CameraMgr::Instance().cam.Get())
    {
        transform()->SetRotation(cam->transform()->rotation());
    }
    ShowCount("-" + ToolMgr::Instance().ACNumToRound(damage, 3));
}

void FxDamageProxy::ClearData()
{
    StopCount();
    if (IWorldView* view = worldView())
    {
        view->HideDamage(this);
    }
    InstantiateMgr::Instance().RecoveryObject(gameObject());
}
