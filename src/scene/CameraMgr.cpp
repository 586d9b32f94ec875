/*
 * Steers the view over the board with two virtual cameras, of which OnUnlockLand shows one at a
 * time. Drags and arrow keys do not move a camera directly: they change targetPos, which is held
 * to the board, and OnePointer eases the current camera towards it. Zooming changes the field of
 * view at once. BoardArea measures the tiles for both ClampToBoard, which keeps the board in
 * sight, and FrameLandMarkers, which fits the second camera to the land markers. Init has to run
 * before Update, which does nothing without a current camera.
 */
#include "scene/CameraMgr.h"

#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include "core/MsgArgs.h"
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

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Taken out of the main camera's culling mask while VCam2 shows, and put back with VCam1.
constexpr uint32_t InterfaceLayerBit = 1u << 5;

// Gives null when the parent, the child or the component is absent, so Init can check for all of
// these in one place.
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
    parts.BCam = main ? main->GetComponent<CameraBrain>() : nullptr;
    parts.camParent = main ? main->transform()->parent() : nullptr;
    parts.Vcam1 = FindVirtual(parts.camParent.Get(), "VCam1");
    parts.Vcam2 = FindVirtual(parts.camParent.Get(), "VCam2");
    if (!main || !parts.BCam || !parts.Vcam1 || !parts.Vcam2)
    {
        Log::Error("CameraMgr: the start scene needs a main camera with a CameraBrain under a parent holding "
                   "VCam1 and VCam2; the view stays fixed");
    }
    if (VirtualCamera* one = parts.Vcam1.Get())
    {
        one->gameObject()->SetActive(true);
        one->transform()->SetPosition(tuning.downPos);
        one->transform()->SetEulerAngles(tuning.downRot);
        one->fieldOfView = tuning.minFOV;
        // The target starts where the camera stands, so the first frames do not glide away from
        // the opening view.
        targetPos = one->transform()->position();
    }
    if (VirtualCamera* two = parts.Vcam2.Get())
    {
        two->transform()->SetPosition(tuning.upPos);
        two->transform()->SetLocalEulerAngles(tuning.upRot);
        two->gameObject()->SetActive(false);
    }
    curVCam = parts.Vcam1;
    radio = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    Log::Info("radio:" + ToolMgr::FormatFixed(radio, 4));
    InitMsg();
}

void CameraMgr::InitMsg()
{
    subscriptions.Add(SendType::OnUnlockLand, BroadcastCallBack::Of(this, &CameraMgr::OnUnlockLand));
}

void CameraMgr::Clear()
{
    ClearMsg();
}

void CameraMgr::ClearMsg()
{
    subscriptions.Clear();
}

// A touch takes precedence over the mouse, and just the first finger is read. On the frame a
// finger lifts, up is true and held is false, so a release does not pan.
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
    // A boardTap hook replaces the default reaction altogether, whereas tapMarker is an addition
    // to the boost click.
    if (boardTap)
    {
        boardTap(pointer);
        return;
    }
    ADTimeMgr::Instance().Click();
    if (tapMarker)
    {
        tapMarker(pointer);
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
    // A desktop window changes shape while playing: the ratio follows it (logged only at start).
    radio = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    if (!curVCam.Get())
    {
        return;
    }
    // With fewer than two touches the first test settles it and the object check is not made. Over
    // an object, even two fingers are handled as one pointer.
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
    // The press fixes the two anchors a drag is measured from. lastPos is taken from the target,
    // not from the camera, which may still be easing towards it. Whether the pointer may pan is
    // decided here once, so a drag begun on the UI does not move the board after leaving it.
    if (pointer.down)
    {
        startPos = pointer.position;
        lastPos = targetPos;
        canMove = !IsPointerOverUI();
    }
    const float travel = glm::distance(pointer.position, startPos);
    if (pointer.held && canMove && travel > tuning.moveOffset)
    {
        Move();
    }
    if (pointer.up)
    {
        // canMove keeps presses that began on the UI from counting as taps on the board.
        if (canMove && travel < tuning.moveOffset)
        {
            OnBoardTap(pointer.position);
        }
        canMove = false;
    }
    VirtualCamera* vcam = curVCam.Get();
    const float wheel = Input::mouseScrollDelta();
    // Turning the wheel forward narrows the view. It is ignored during touches and over the UI.
    if (wheel != 0.0f && Input::touchCount() == 0 && !IsPointerOverUI())
    {
        vcam->fieldOfView =
            std::clamp(vcam->fieldOfView - wheel * tuning.wheelStep, tuning.minFOV, tuning.maxFOV);
    }
    Keys();
    // The board may change under the view (a world change, a resize): keep it in sight every frame.
    targetPos = ClampToBoard(targetPos);
    Transform* node = vcam->transform();
    // SmoothDamp carries its speed from frame to frame in velocity, so code that makes the camera
    // jump has to reset velocity too.
    node->SetPosition(SmoothDamp(node->position(), targetPos, velocity, tuning.smoothTime));
}

void CameraMgr::Keys()
{
    VirtualCamera* vcam = curVCam.Get();
    // FrameLandMarkers may leave the view wider than maxFOV, so the upper limit stretches to the
    // present value. With a maximum of 40, a view of 60 and a step of 2, the key gives 58 instead
    // of dropping to 40. The minus key does the same at the lower limit.
    if (Input::GetKeyDown(KeyCode::Plus))
    {
        vcam->fieldOfView = std::clamp(vcam->fieldOfView - tuning.wheelStep, tuning.minFOV,
                                       std::max(tuning.maxFOV, vcam->fieldOfView));
    }
    if (Input::GetKeyDown(KeyCode::Minus))
    {
        vcam->fieldOfView = std::clamp(vcam->fieldOfView + tuning.wheelStep,
                                       std::min(tuning.minFOV, vcam->fieldOfView), tuning.maxFOV);
    }
    glm::vec2 along{0.0f};
    along.x += Input::GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f;
    along.x -= Input::GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f;
    along.y += Input::GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f;
    along.y -= Input::GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f;
    // Opposite keys cancel to zero, which must not reach the division by the length below. A press
    // that may pan owns the target, so the keys wait until it ends.
    if (along == glm::vec2(0.0f) || canMove)
    {
        return;
    }
    // The way a drag pans, turned round: an arrow looks further that way, as the board moving
    // under the finger the other way would.
    const float c = std::cos(glm::radians(-45.0f));
    const float s = std::sin(glm::radians(-45.0f));
    const glm::vec2 d(along.x * c - along.y * s, along.x * s + along.y * c);
    // Dividing by the length keeps two keys together as fast as one. The right arrow alone turns
    // into about (0.71, -0.71), so x grows while z falls. Unscaled time keeps the pace independent
    // of the time scale.
    const float step = tuning.keyPanSpeed * Time::unscaledDeltaTime() / glm::length(along);
    const float lowX = isUp ? tuning.upMinX : tuning.minX;
    const float highX = isUp ? tuning.upMaxX : tuning.maxX;
    const float lowZ = isUp ? tuning.upMinZ : tuning.minZ;
    const float highZ = isUp ? tuning.upMaxZ : tuning.maxZ;
    targetPos.x = std::clamp(targetPos.x + d.x * step, lowX, highX);
    targetPos.z = std::clamp(targetPos.z + d.y * step, lowZ, highZ);
}

// Gives the ground rectangle of the tiles in the frame of root, with z held in the y of low and
// high. The outputs can be used only when it returns true.
bool CameraMgr::BoardArea(Transform*& root, glm::vec2& low, glm::vec2& high) const
{
    const WorldView* view = WorldViewMgr::Instance().CurrentView();
    root = view ? view->Trans.Get() : nullptr;
    if (!root || view->Lands().empty())
    {
        return false;
    }
    // The tiles' own parent lays them out in rows and columns: measure them in its frame.
    if (const Transform* first = view->Lands().front()->Trans.Get(); first && first->parent())
    {
        root = first->parent();
    }
    // Starting with the limits reversed lets the first tile set both. If no tile has a transform
    // they stay reversed, and the last line returns false.
    low = glm::vec2(std::numeric_limits<float>::max());
    high = glm::vec2(std::numeric_limits<float>::lowest());
    // Inverted once for all the tiles, as InverseTransformPoint would for each.
    const glm::mat4 toRoot = root->worldToLocalMatrix();
    for (const auto& land : view->Lands())
    {
        if (const Transform* tile = land->Trans.Get())
        {
            const glm::vec3 local(toRoot * glm::vec4(tile->position(), 1.0f));
            low = glm::min(low, glm::vec2(local.x, local.z) - tuning.tileHalfSize);
            high = glm::max(high, glm::vec2(local.x, local.z) + tuning.tileHalfSize);
        }
    }
    return low.x <= high.x;
}

// Finds the ground point at the screen's centre, clamps it to the tiles and moves the camera by
// the same shift. Height and direction stay as they are, so the ground point moves exactly as far
// as the camera does.
glm::vec3 CameraMgr::ClampToBoard(const glm::vec3& position) const
{
    const VirtualCamera* vcam = curVCam.Get();
    Transform* root = nullptr;
    glm::vec2 low{0.0f};
    glm::vec2 high{0.0f};
    if (!vcam || !BoardArea(root, low, high))
    {
        return position;
    }
    // The screen's centre stays over a tile's middle: a whole tile and its neighbours stay in view.
    low += tuning.tileHalfSize;
    // This takes off the border BoardArea added: tiles at 0, 2 and 4 with a half size of 1 give -1
    // to 5 there, and 0 to 4 here.
    high -= tuning.tileHalfSize;
    const glm::vec3 forward = vcam->transform()->forward();
    // A direction near the horizontal would put the ground point extremely far off, or behind the
    // camera when it points upwards.
    if (forward.y > -0.05f)
    {
        return position; // looking over the board, not at it
    }
    const float groundY = root->position().y;
    // From 10 above the ground with forward.y at -0.5, the ray meets the ground after 20 units.
    const glm::vec3 centre = position + forward * ((position.y - groundY) / -forward.y);
    const glm::vec3 local = root->InverseTransformPoint(centre);
    const glm::vec3 inside{std::clamp(local.x, low.x, high.x), local.y, std::clamp(local.z, low.y, high.y)};
    const glm::vec3 shift = root->TransformPoint(inside) - centre;
    return {position.x + shift.x, position.y, position.z + shift.z};
}

// The factor by which the vertical view grows on a screen narrower than the camera's minimum
// aspect. A minimum of 1.5 on a screen of 1.0 gives 1.5; a wider screen gives 1, as does a camera
// without a minimum.
float CameraMgr::Widening()
{
    const Camera* main = Camera::main();
    if (!main || main->minimumAspect <= 0.0f)
    {
        return 1.0f;
    }
    return std::max(1.0f, main->minimumAspect / std::max(main->aspect(), 1e-3f));
}

// Sets the field of view and the position of VCam2 so that the tiles with a visible marker fit a
// band of the screen. It measures their extent along the screen's axes, derives the view angle
// from that, then places the camera so their middle falls on the band's centre. The camera's
// height is not changed.
void CameraMgr::FrameLandMarkers()
{
    VirtualCamera* top = parts.Vcam2.Get();
    const WorldView* view = WorldViewMgr::Instance().CurrentView();
    Transform* root = nullptr;
    glm::vec2 low{0.0f};
    glm::vec2 high{0.0f};
    if (!top || !BoardArea(root, low, high))
    {
        return;
    }
    std::vector<glm::vec3> tiles;
    for (const auto& land : view->Lands())
    {
        const Transform* marker = land->unlock.Get();
        if (marker && marker->gameObject()->activeInHierarchy() && land->Trans)
        {
            tiles.push_back(root->InverseTransformPoint(land->Trans->position()));
        }
    }
    // With no marker showing, the whole board is framed instead.
    if (tiles.empty())
    {
        for (const auto& land : view->Lands())
        {
            if (land->Trans)
            {
                tiles.push_back(root->InverseTransformPoint(land->Trans->position()));
            }
        }
    }
    if (tiles.empty())
    {
        return;
    }
    // The screen's right and up, laid on the ground.
    const glm::quat rotation = top->transform()->rotation();
    glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // The vertical part is dropped before normalising, so the projections below are distances on
    // the ground.
    right = glm::normalize(glm::vec3(right.x, 0.0f, right.z));
    up = glm::normalize(glm::vec3(up.x, 0.0f, up.z));
    low = glm::vec2(std::numeric_limits<float>::max());
    high = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec3& tile : tiles)
    {
        // The board may be turned against the screen, so any of the four corners can be the
        // outermost one.
        for (const glm::vec2 corner :
             {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(1, 1)})
        {
            const glm::vec3 world =
                root->TransformPoint(tile + glm::vec3(corner.x, 0.0f, corner.y) * tuning.tileHalfSize);
            const glm::vec2 onScreen(glm::dot(world, right), glm::dot(world, up));
            low = glm::min(low, onScreen);
            high = glm::max(high, onScreen);
        }
    }
    const float height = std::max(top->transform()->position().y - root->position().y, 0.1f);
    const float aspect = Screen::aspect();
    // The band limits are fractions of the screen height, while view units run from -1 to 1. A
    // band from 0.2 to 0.6 therefore has a half-height of 0.4 and its centre at -0.2.
    const float bandHalf = tuning.frameBandHigh - tuning.frameBandLow; // of the half-height in view units
    const glm::vec2 half = (high - low) * 0.5f;
    // The vertical half-view's tangent the markers need, seen through the camera's widening.
    const float need =
        std::max(half.y / (height * bandHalf), half.x / (height * aspect * tuning.frameBandWidth));
    const float widen = Widening();
    // The angle is reduced by the widening, which the camera applies on top. The present field of
    // view is the lower limit, so framing can widen the view but not narrow it.
    const float fov =
        std::clamp(glm::degrees(2.0f * std::atan(need / widen)), top->fieldOfView, tuning.maxFrameFOV);
    top->fieldOfView = fov;
    // Worked out again from the final angle, since the clamp may have moved it away from what the
    // markers need.
    const float shown = std::tan(glm::radians(fov) * 0.5f) * widen;
    const float bandCentre =
        tuning.frameBandLow + tuning.frameBandHigh - 1.0f; // in view units from the centre
    const glm::vec2 middle = (low + high) * 0.5f;
    // With the band's centre at -0.2, a height of 10 and a tangent of 0.5, the camera stands 1
    // unit further up the screen than the markers' middle, which puts them below the centre.
    const glm::vec3 ground = right * middle.x + up * (middle.y - bandCentre * height * shown);
    const glm::vec3 position{ground.x, top->transform()->position().y, ground.z};
    top->transform()->SetPosition(position);
    // The target and the speed follow the jump; otherwise the easing would pull the camera away
    // from the framed place.
    targetPos = position;
    velocity = glm::vec3(0.0f);
}

void CameraMgr::Pinch()
{
    const Touch first = Input::GetTouch(0);
    const Touch second = Input::GetTouch(1);
    if (first.phase != TouchPhase::Moved && second.phase != TouchPhase::Moved)
    {
        // Zero marks that there is no earlier pair of positions. The next movement then just
        // records where the fingers are, so a new pinch is not compared with an old one.
        oldPos1 = oldPos2 = glm::vec2(0.0f);
        return;
    }
    // Small movements are skipped without updating the old positions, so a slow pinch adds up
    // until it passes the threshold.
    if (glm::distance(first.position, oldPos1) <= tuning.touchOffset &&
        glm::distance(second.position, oldPos2) <= tuning.touchOffset)
    {
        return;
    }
    if (oldPos1 != glm::vec2(0.0f) && oldPos2 != glm::vec2(0.0f))
    {
        VirtualCamera* vcam = curVCam.Get();
        const float step = tuning.changeSpeed * Time::deltaTime();
        // Has to be asked before the old positions are overwritten below, because it compares the
        // fingers' distance with the earlier one.
        const bool spreading = IsTouchCheck(first.position, second.position);
        if (spreading && vcam->fieldOfView > tuning.minFOV)
        {
            vcam->fieldOfView -= step;
        }
        else if (!spreading && vcam->fieldOfView < tuning.maxFOV)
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
    // Measured from the press and applied to lastPos, so the result depends on where the pointer
    // is now and not on the number of frames in between.
    const glm::vec2 travel = ReadPointer().position - startPos;
    // The board is turned 45 degrees about the vertical, so the drag is turned back by as much.
    const float c = std::cos(glm::radians(-45.0f));
    const float s = std::sin(glm::radians(-45.0f));
    const glm::vec2 d(travel.x * c - travel.y * s, travel.x * s + travel.y * c);
    const float width = static_cast<float>(std::max(1, Screen::width()));
    const float height = static_cast<float>(std::max(1, Screen::height()));
    const float lowX = isUp ? tuning.upMinX : tuning.minX;
    const float highX = isUp ? tuning.upMaxX : tuning.maxX;
    const float lowZ = isUp ? tuning.upMinZ : tuning.minZ;
    const float highZ = isUp ? tuning.upMaxZ : tuning.maxZ;
    // A drag over the full screen height moves the target 5 units: on 1000 pixels, a turned drag
    // of 200 moves it by 1. The minus sign makes the board follow the finger.
    targetPos.z = std::clamp(lastPos.z - d.y / height * 5.0f, lowZ, highZ);
    targetPos.x = std::clamp(lastPos.x - d.x / width * 5.0f, lowX, highX);
    targetPos = ClampToBoard(targetPos);
}

void CameraMgr::OnUnlockLand(const std::vector<std::any>& o)
{
    const std::optional<bool> up = MsgArgs::Read<bool>(o, 0);
    // A malformed message leaves the present view untouched.
    if (!up)
    {
        Log::Error("CameraMgr.OnUnlockLand: expected [bool]");
        return;
    }
    isUp = *up;
    VirtualCamera* shown = isUp ? parts.Vcam2.Get() : parts.Vcam1.Get();
    VirtualCamera* hidden = isUp ? parts.Vcam1.Get() : parts.Vcam2.Get();
    if (shown)
    {
        // The target is taken from the camera about to show, so the view does not glide over from
        // the other camera's place.
        targetPos = shown->transform()->position();
    }
    if (hidden)
    {
        // Switched off before the other is switched on, so the two are not active together.
        hidden->gameObject()->SetActive(false);
    }
    if (shown)
    {
        shown->gameObject()->SetActive(true);
    }
    curVCam = shown;
    if (isUp)
    {
        // Runs after targetPos is set above, because framing replaces it with the fitted position.
        FrameLandMarkers();
    }
    if (Camera* main = cam.Get())
    {
        // Changes that one bit and leaves the rest of the mask as other code has set it.
        main->cullingMask =
            isUp ? (main->cullingMask & ~InterfaceLayerBit) : (main->cullingMask | InterfaceLayerBit);
    }
}
