/*
 * Assembles the camera objects under one parent and returns only the camera; the brain and virtual
 * cameras are left to be found through the hierarchy.
 */
#include "scene/CameraRig.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

Camera* CameraRig::Build()
{
    Transform* rig = GameObject::Create("CameraParent")->transform();
    GameObject* main = GameObject::Create("Main Camera", rig);
    main->tag = "MainCamera";
    Camera* camera = main->AddComponent<Camera>();
    main->AddComponent<CameraBrain>();
    GameObject::Create("VCam1", rig)->AddComponent<VirtualCamera>();
    // VCam1 keeps the component's default field of view; only this one is set.
    GameObject::Create("VCam2", rig)->AddComponent<VirtualCamera>()->fieldOfView = 45.0f;
    return camera;
}
