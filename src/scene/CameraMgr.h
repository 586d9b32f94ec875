// CameraMgr: the board's view: drag or arrow keys to pan within bounds, tap for the tap boost, pinch,
// wheel or +/- to zoom, and the switch between the slanted normal view and the top view of land
// unlocking, which frames the land markers.
#pragma once

#include "core/Singleton.h"
#include "core/Subscriptions.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <any>
#include <functional>
#include <vector>

class Camera;
class CameraBrain;
class Transform;
class VirtualCamera;

// The main camera carries the brain; its parent holds the virtual cameras "VCam1" (normal view)
// and "VCam2" (top view). Only the virtual camera in use is moved or zoomed; the brain follows it
// and blends when the other one takes over.
class CameraMgr : public Singleton<CameraMgr>
{
public:
    // Finds the rig, poses both virtual cameras, logs the screen ratio, registers OnUnlockLand.
    void Init();
    void InitMsg();
    void Clear();
    void ClearMsg();
    // The input step of a frame: one pointer pans, taps and wheels; two fingers pinch.
    void Update();
    // Pans targetPos from the current drag.
    void Move();
    // A camera position moved as little as needed to keep it inside the view's bounds and to keep
    // the point of the board at the screen's centre on the board, so the board never leaves the
    // screen whatever its shape.
    glm::vec3 ClampToBoard(const glm::vec3& position) const;
    // Points the top view straight down at the middle of the land markers shown (else of every
    // tile) and widens its field of view until they all fit in the part of the screen between the
    // interface's top and bottom bars.
    void FrameLandMarkers();
    // The two touches are further apart than the ones the last pinch step recorded.
    bool IsTouchCheck(const glm::vec2& touch1, const glm::vec2& touch2) const;
    // [bool isUp]: true switches to the top view and hides the interface layer from the camera.
    void OnUnlockLand(const std::vector<std::any>& o);

    // Whether the pointer is over an interface element on the interface layer (a press there
    // neither pans nor taps), and over any interface element at all (two fingers there do not
    // pinch). By default the interface's event system answers (ToolMgr); tests may answer instead,
    // and setting an empty function goes back to the default.
    void SetPointerOverUI(std::function<bool()> overUI) { pointerOverUI = std::move(overUI); }
    void SetPointerOverObject(std::function<bool()> overObject) { pointerOverObject = std::move(overObject); }
    // What a tap on the board does, given the pointer in pixels: by default the tap boost and the
    // main window's tap marker; tests may watch taps instead.
    void SetBoardTap(std::function<void(glm::vec2)> onTap) { boardTap = std::move(onTap); }
    // Where the default tap shows its marker on the interface; the composition root sets the main
    // window's.
    void SetTapMarker(std::function<void(glm::vec2)> showMarker) { tapMarker = std::move(showMarker); }

    // What the design fixes: the two views' poses (world units, degrees), their bounds, the zoom's
    // limits and speeds, and the screen distances (pixels) of a tap and a pinch.
    struct Tuning
    {
        glm::vec3 downPos{-5.15f, 9.0f, -5.15f}; // the normal view (Vcam1)
        glm::vec3 downRot{50.0f, 45.0f, 0.0f};
        glm::vec3 upPos{-0.66f, 9.0f, -0.56f}; // the top view (Vcam2)
        glm::vec3 upRot{90.0f, 45.0f, 0.0f};
        float changeSpeed = 100.0f; // field of view a second during a pinch
        float maxFOV = 60.0f;
        float minFOV = 30.0f;
        float touchOffset = 2.0f; // a finger's travel before a pinch step
        float smoothTime = 0.2f;
        float minX = -8.0f; // the normal view's bounds
        float maxX = -1.0f;
        float minZ = -8.0f;
        float maxZ = -1.0f;
        float upMinX = -3.06f; // the top view's bounds
        float upMaxX = 3.8f;
        float upMaxZ = 3.67f;
        float upMinZ = -3.5f;
        float moveOffset = 10.0f; // a press's travel before it drags
        // Field-of-view change per wheel step or +/- press (the desktop's stand-ins for a pinch).
        float wheelStep = 5.0f;
        // World units a second the arrow keys pan the view.
        float keyPanSpeed = 4.0f;
        // Half the width of a land tile around its centre, for the board's extent and the framing.
        float tileHalfSize = 0.55f;
        // The screen band the land markers are framed in: fractions of the screen's height from the
        // bottom (clear of the upgrade panel and the top bar) and of its width.
        float frameBandLow = 0.34f;
        float frameBandHigh = 0.80f;
        float frameBandWidth = 0.86f;
        float maxFrameFOV = 80.0f;
    };

    // The rig Init finds: the main camera's parent, its brain and the two virtual cameras.
    struct Parts
    {
        WeakRef<Transform> camParent;
        WeakRef<CameraBrain> BCam;
        WeakRef<VirtualCamera> Vcam1;
        WeakRef<VirtualCamera> Vcam2;
    };

    const Tuning tuning{};

    // The scene's main camera (set by Init). A field of its own, outside Parts, because the health
    // bars, the floating texts and the world view read it as one.
    WeakRef<Camera> cam;

    const Parts& GetParts() const { return parts; }
    // The virtual camera in use.
    VirtualCamera* CurVCam() const { return curVCam.Get(); }
    // Where the virtual camera in use is heading.
    const glm::vec3& TargetPos() const { return targetPos; }
    // The top view of land unlocking is in use.
    bool IsUp() const { return isUp; }
    // The first touch the last pinch step recorded; (0, 0) when no pinch is under way.
    const glm::vec2& OldPos1() const { return oldPos1; }
    // Screen width / height: logged by Init, kept current by Update (the hero window reads it).
    float Radio() const { return radio; }

private:
    void OnBoardTap(glm::vec2 pointer);
    friend class Singleton<CameraMgr>;
    CameraMgr() = default;

    // The first touch when fingers are down, else mouse button 0.
    struct Pointer
    {
        bool down = false;
        bool held = false;
        bool up = false;
        glm::vec2 position{0.0f};
    };
    static Pointer ReadPointer();
    void OnePointer();
    void Keys();
    void Pinch();
    // The current board's root and its land tiles' extent in the root's frame (x, z), with a tile's
    // margin; false without a board.
    bool BoardArea(Transform*& root, glm::vec2& low, glm::vec2& high) const;
    // How much the main camera widens its view at this screen shape (the ratio of the tangents).
    static float Widening();
    bool IsPointerOverUI() const;
    bool IsPointerOverObject() const;

    std::function<bool()> pointerOverUI;
    std::function<bool()> pointerOverObject;
    std::function<void(glm::vec2)> boardTap;
    std::function<void(glm::vec2)> tapMarker;

    Parts parts;
    WeakRef<VirtualCamera> curVCam;
    glm::vec2 oldPos1{0.0f};
    glm::vec2 oldPos2{0.0f};
    glm::vec3 velocity{0.0f}; // the follow's running velocity
    glm::vec3 targetPos{0.0f};
    glm::vec3 lastPos{0.0f}; // targetPos when the current drag began
    bool canMove = false;    // the current press began off the interface: it may drag or tap
    bool isUp = false;
    glm::vec2 startPos{0.0f}; // the pointer when the current press began
    float radio = 1.0f;
    Subscriptions subscriptions;
};
