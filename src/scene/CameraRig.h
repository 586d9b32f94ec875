// CameraRig: the start scene's camera rig, built for a board that runs without the start scene.
#pragma once

class Camera;

class CameraRig
{
public:
    // "CameraParent" holding the main camera ("Main Camera", tagged "MainCamera", with its brain)
    // and the two virtual cameras "VCam1" and "VCam2" (the top view at the start scene's 45 degrees),
    // as CameraMgr::Init looks them up. Returns the main camera.
    static Camera* Build();
};
