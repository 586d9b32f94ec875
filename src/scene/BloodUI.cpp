/*
 * Shows a health fill and a shield fill on one bar and keeps that bar turned to the main camera.
 * SetHp decides from its two values what is visible and sets the fills, while Update turns the bar
 * each frame as long as it is shown. Without a bar object the methods do nothing.
 */
#include "scene/BloodUI.h"

#include "core/Util.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "scene/CameraMgr.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

BloodUI::BloodUI(GameObject* _go) : go(_go)
{
    if (!go)
    {
        return;
    }
    Trans = go->transform();
    imgBlood = Util::GetChildControl<Image>(go, "imgBlood");
    imgShield = Util::GetChildControl<Image>(go, "imgShield");
}

void BloodUI::SetData()
{
    if (go)
    {
        go->SetActive(true);
    }
}

void BloodUI::ClearData()
{
    if (go)
    {
        go->SetActive(false);
    }
}

void BloodUI::Update(float /*mul*/)
{
    if (go && go->activeSelf())
    {
        FaceCamera();
    }
}

void BloodUI::FaceCamera()
{
    Camera* cam = CameraMgr::Instance().cam.Get();
    if (!Trans || !cam)
    {
        return;
    }
    // Setting an unchanged rotation would still make the bar's canvas rebuild its geometry.
    const glm::quat facing = cam->transform()->rotation();
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    // The margin lets differences below about 0.16 degrees pass as unchanged.
    if (std::abs(glm::dot(Trans->rotation(), facing)) < 1.0f - 1e-6f)
    {
        Trans->SetRotation(facing);
    }
}

void BloodUI::SetHp(float progress, float shield)
{
    if (!go)
    {
        return;
    }
    // With shield -1 the bar shows at health 0.4 but hides at 0 and at 1. A shield of 0 keeps it
    // shown at any health.
    go->SetActive(shield != -1.0f || (progress > 0.0f && progress < 1.0f));
    // A bar that appears faces the viewer at once, even before its owner's next frame step.
    if (go->activeSelf())
    {
        FaceCamera();
    }
    if (imgBlood)
    {
        imgBlood->SetFillAmount(progress);
    }
    if (imgShield)
    {
        const bool showShield = shield > -1.0f;
        imgShield->gameObject()->SetActive(showShield);
        if (showShield)
        {
            imgShield->SetFillAmount(shield);
        }
    }
}

void BloodUI::FreshShiledCD(float progress)
{
    // Changes the fill alone; whether the shield part is visible stays as SetHp left it.
    if (imgShield)
    {
        imgShield->SetFillAmount(progress);
    }
}
