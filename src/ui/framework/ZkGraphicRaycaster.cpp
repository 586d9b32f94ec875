/*
 * Chooses the camera through which pointer hits on a canvas are tested. Read takes an optional
 * camera path, Awake resolves it, and eventCamera falls back to a choice based on the canvas.
 */
#include "ui/framework/ZkGraphicRaycaster.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

REGISTER_COMPONENT(ZkGraphicRaycaster)

void ZkGraphicRaycaster::Read(const FieldReader& in)
{
    GraphicRaycaster::Read(in);
    in.Get("targetCamera", targetCameraPath);
}

void ZkGraphicRaycaster::Awake()
{
    m_canvas = canvas();
    // A camera already assigned takes precedence over the template's path.
    if (!TargetCamera && !targetCameraPath.empty())
    {
        if (GameObject* holder = Scene::Active().FindPath(targetCameraPath))
        {
            TargetCamera = holder->GetComponent<Camera>();
        }
    }
}

Camera* ZkGraphicRaycaster::eventCamera() const
{
    if (TargetCamera)
    {
        return TargetCamera;
    }
    // A separate flag is needed because null is a valid remembered answer. Later changes to the
    // canvas mode are not picked up.
    if (!cameraKnown)
    {
        cameraKnown = true;
        // Screen canvases are hit in screen space; world-space ones through the main camera.
        const Canvas* own = m_canvas ? m_canvas : canvas();
        m_eventCamera = own && !own->isScreenSpace() ? GraphicRaycaster::eventCamera() : nullptr;
    }
    return m_eventCamera;
}
