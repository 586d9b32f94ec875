// ZkGraphicRaycaster: the raycaster of the interface canvases, with an event camera a template can set.
#pragma once

#include "engine/ui/GraphicRaycaster.h"

#include <string>

class Camera;
class Canvas;

class ZkGraphicRaycaster : public GraphicRaycaster
{
public:
    // Set per template ("targetCamera": the object path of a camera); when empty, the camera the
    // canvas uses, remembered on first use.
    Camera* TargetCamera = nullptr;

    void Read(const FieldReader& in) override;
    void Awake() override;
    Camera* eventCamera() const override;

private:
    Canvas* m_canvas = nullptr;
    std::string targetCameraPath;
    mutable Camera* m_eventCamera = nullptr;
    mutable bool cameraKnown = false;
};
