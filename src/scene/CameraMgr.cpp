#include "scene/CameraMgr.h"

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/SmoothDamp.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "model/ADTimeMgr.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/MainWindow/MainWindow.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t InterfaceLayerBit = 1u << 5;

VirtualCamera* FindVirtual(Transform* parent, const char* name)
{
    Transform* node = parent ? parent->Find(name) : nullptr;
    return node ? node->gameObject()->GetComponent<VirtualCamera>() : nullptr;
}
} // namespace

void CameraMgr::Init()
{
    oldPos1 = oldPos2 = glm::vec2(0.0f);
    velocity = glm::vec3(0.0f);
    canMove = false;
    isUp = false;
    Camera* main = Camera::main();
    cam = main;
    BCam = main ? main->GetComponent<CameraBrain>() : nullptr;
    camParent = main ? main->transform()->parent() : nullptr;
    Vcam1 = FindVirtual(camParent.Get(), "VCam1");
    Vcam2 = FindVirtual(camParent.Get(), "VCam2");
    if (!main || !BCam || !Vcam1 || !Vcam2)
    {
        Log::Error("CameraMgr: the start scene needs a main camera with a CameraBrain under a parent holding "
                   "VCam1 and VCam2; the view stays fixed");
    }
    if (VirtualCamera* one = Vcam1.Get())
    {
        one->gameObject()->SetActive(true);
        one->transform()->SetPosition(downPos);
        one->transform()->SetEulerAngles(downRot);
        one->fieldOfView = minFOV;
        targetPos = one->transform()->position();
    }
    if (VirtualCamera* two = Vcam2.Get())
    {
        two->transform()->SetPosition(upPos);
        two->transform()->SetLocalEulerAngles(upRot);
        two->gameObject()->SetActive(false);
    }
    curVCam = Vcam1;
    radio = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    Log::Info("radio:" + ToolMgr::FormatFixed(radio, 4));
    InitMsg();
}

void CameraMgr::InitMsg()
{
    Send::RegisterMsg(SendType::OnUnlockLand, BroadcastCallBack::Of(this, &CameraMgr::OnUnlockLand));
}

void CameraMgr::Clear()
{
    ClearMsg();
}

void CameraMgr::ClearMsg()
{
    Send::UnregisterMsg(SendType::OnUnlockLand, BroadcastCallBack::Of(this, &CameraMgr::OnUnlockLand));
}

CameraMgr::Pointer CameraMgr::ReadPointer()
{
    Pointer p;
    if (Input::touchCount() > 0)
    {
        const Touch first = Input::GetTouch(0);
        p.down = first.phase == TouchPhase::Began;
        p.up = first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled;
        p.held = !p.up;
        p.position = first.position;
        return p;
    }
    p.down = Input::GetMouseButtonDown(0);
    p.held = Input::GetMouseButton(0);
    p.up = Input::GetMouseButtonUp(0);
    p.position = Input::mousePosition();
    return p;
}

void CameraMgr::OnBoardTap(glm::vec2 pointer)
{
    if (boardTap)
    {
        boardTap(pointer);
        return;
    }
    ADTimeMgr::Instance().Click();
    if (WindowMgr::Instance().IsOpen("MainWindow"))
    {
        MainWindow::Instance()->FreshTailPos(pointer);
    }
}

bool CameraMgr::IsPointerOverUI() const
{
    return pointerOverUI ? pointerOverUI() : ToolMgr::Instance().IsPointerOverUI();
}

bool CameraMgr::IsPointerOverObject() const
{
    return pointerOverObject ? pointerOverObject() : ToolMgr::Instance().IsPointerOverObject();
}

void CameraMgr::Update()
{
    if (!curVCam.Get())
    {
        return;
    }
    if (Input::touchCount() < 2 || IsPointerOverObject())
    {
        OnePointer();
    }
    else
    {
        Pinch();
    }
}

void CameraMgr::OnePointer()
{
    const Pointer pointer = ReadPointer();
    if (pointer.down)
    {
        startPos = pointer.position;
        lastPos = targetPos;
        canMove = !IsPointerOverUI();
    }
    const float travel = glm::distance(pointer.position, startPos);
    if (pointer.held && canMove && travel > moveOffset)
    {
        Move();
    }
    if (pointer.up)
    {
        if (canMove && travel < moveOffset)
        {
            OnBoardTap(pointer.position);
        }
        canMove = false;
    }
    VirtualCamera* vcam = curVCam.Get();
    const float wheel = Input::mouseScrollDelta();
    if (wheel != 0.0f && Input::touchCount() == 0 && !IsPointerOverUI())
    {
        vcam->fieldOfView = std::clamp(vcam->fieldOfView - wheel * wheelStep, minFOV, maxFOV);
    }
    Transform* node = vcam->transform();
    node->SetPosition(SmoothDamp(node->position(), targetPos, velocity, smoothTime));
}

void CameraMgr::Pinch()
{
    const Touch first = Input::GetTouch(0);
    const Touch second = Input::GetTouch(1);
    if (first.phase != TouchPhase::Moved && second.phase != TouchPhase::Moved)
    {
        oldPos1 = oldPos2 = glm::vec2(0.0f);
        return;
    }
    if (glm::distance(first.position, oldPos1) <= touchOffset &&
        glm::distance(second.position, oldPos2) <= touchOffset)
    {
        return;
    }
    if (oldPos1 != glm::vec2(0.0f) && oldPos2 != glm::vec2(0.0f))
    {
        VirtualCamera* vcam = curVCam.Get();
        const float step = changeSpeed * Time::deltaTime();
        const bool spreading = IsTouchCheck(first.position, second.position);
        if (spreading && vcam->fieldOfView > minFOV)
        {
            vcam->fieldOfView -= step;
        }
        else if (!spreading && vcam->fieldOfView < maxFOV)
        {
            vcam->fieldOfView += step;
        }
    }
    oldPos1 = first.position;
    oldPos2 = second.position;
}

bool CameraMgr::IsTouchCheck(const glm::vec2& touch1, const glm::vec2& touch2) const
{
    return glm::distance(touch1, touch2) > glm::distance(oldPos1, oldPos2);
}

void CameraMgr::Move()
{
    const glm::vec2 travel = ReadPointer().position - startPos;
    // The board is turned 45 degrees about the vertical, so the drag is turned back by as much.
    const float c = std::cos(glm::radians(-45.0f));
    const float s = std::sin(glm::radians(-45.0f));
    const glm::vec2 d(travel.x * c - travel.y * s, travel.x * s + travel.y * c);
    const float width = static_cast<float>(std::max(1, Screen::width()));
    const float height = static_cast<float>(std::max(1, Screen::height()));
    const float lowX = isUp ? upMinX : minX;
    const float highX = isUp ? upMaxX : maxX;
    const float lowZ = isUp ? upMinZ : minZ;
    const float highZ = isUp ? upMaxZ : maxZ;
    targetPos.z = std::clamp(lastPos.z - d.y / height * 5.0f, lowZ, highZ);
    targetPos.x = std::clamp(lastPos.x - d.x / width * 5.0f, lowX, highX);
}

void CameraMgr::OnUnlockLand(const std::vector<std::any>& o)
{
    const bool* up = o.empty() ? nullptr : std::any_cast<bool>(&o[0]);
    if (!up)
    {
        Log::Error("CameraMgr.OnUnlockLand: expected [bool]");
        return;
    }
    isUp = *up;
    VirtualCamera* shown = isUp ? Vcam2.Get() : Vcam1.Get();
    VirtualCamera* hidden = isUp ? Vcam1.Get() : Vcam2.Get();
    if (shown)
    {
        targetPos = shown->transform()->position();
    }
    if (hidden)
    {
        hidden->gameObject()->SetActive(false);
    }
    if (shown)
    {
        shown->gameObject()->SetActive(true);
    }
    curVCam = shown;
    if (Camera* main = cam.Get())
    {
        main->cullingMask =
            isUp ? (main->cullingMask & ~InterfaceLayerBit) : (main->cullingMask | InterfaceLayerBit);
    }
}
