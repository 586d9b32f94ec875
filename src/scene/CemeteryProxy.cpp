/*
 * Drives a pooled marker's fill image: SetData empties and shows it, FreshProgress sets the fill,
 * ClearData hands the object back.
 */
#include "scene/CemeteryProxy.h"

#include "core/Util.h"
#include "data/InstantiateMgr.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"

REGISTER_COMPONENT(CemeteryProxy)

void CemeteryProxy::Awake()
{
    Find();
}

void CemeteryProxy::Find()
{
    imgBG = transform()->Find("imgBG");
    imgProgress = Util::GetChildControl<Image>(gameObject(), "imgBG/imgProgress");
}

void CemeteryProxy::SetData()
{
    // An image still not found is looked up again before the reset below, which silently does
    // nothing without it.
    if (!imgProgress)
    {
        Find();
    }
    FreshProgress(0.0f);
    gameObject()->SetActive(true);
}

void CemeteryProxy::FreshProgress(float value)
{
    if (imgProgress)
    {
        imgProgress->SetFillAmount(value);
    }
}

void CemeteryProxy::ClearData()
{
    InstantiateMgr::Instance().RecoveryObject(gameObject());
}
