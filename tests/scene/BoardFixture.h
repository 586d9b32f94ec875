// BoardFixture: the economy model plus the board on screen, booted as the game boots them, on the real
// board templates and an empty save.
#pragma once

#include "../model/ModelFixture.h"

#include "core/Send.h"
#include "data/InstantiateMgr.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "scene/BezierMgr.h"
#include "scene/CameraMgr.h"
#include "scene/CameraRig.h"
#include "scene/FloorView.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include <set>

class BoardFixture : public ModelFixture
{
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override
    {
        ModelFixture::SetUp();
        // The model's own frame step gives way to the game's whole one.
        FrameLoop::RemoveSteps(this);
        CameraRig::Build();
        BootBoard();
        FrameLoop::AddStep(FramePhase::Update, this, [] { Boot::Frame(BootPart::Model | BootPart::Board); });
    }

    void TearDown() override
    {
        // Flights and delayed returns of this test end here, not in the next one.
        Seconds(2.0f);
        Boot::Stop(BootPart::Board);
        ModelFixture::TearDown();
    }

    // The model (booted by ModelFixture) first, then the pools, the camera and the board, in the
    // order Launch starts them.
    static void BootBoard()
    {
        WorldViewMgr::Instance().Clear();
        Boot::Start(BootPart::Board);
    }

    // A restart on the same save: model and board read everything back.
    void RestartAll()
    {
        WorldViewMgr::Instance().Clear();
        Restart();
        BootBoard();
    }

    static void Seconds(float seconds)
    {
        RunFrames(static_cast<int>(std::ceil(seconds / Step - 1e-4f)), Step);
    }

    static WorldView& View() { return *WorldViewMgr::Instance().CurrentView(); }
    static LandView& Land(int index) { return *View().Lands().at(static_cast<size_t>(index)); }
    static FloorView* FloorViewOf(int floorID) { return View().GetFloorView(floorID); }

    // Unlocks the first locked tile as a player does: land-unlock mode, then its button.
    static void UnlockNextLand()
    {
        WorldViewMgr::Instance().ShowLandUI(nullptr);
        for (const auto& land : View().Lands())
        {
            if (!land->IsUnlock() && land->unlock->gameObject()->activeSelf())
            {
                land->btnUnlock->Press();
                return;
            }
        }
        ADD_FAILURE() << "no tile offered its button";
    }

    // The floor bought with the Machine line: the model places a level-1 portal, then the board.
    static void BuyFloor() { Send::SendMsg(SendType::FloorUnlock); }

    // Children of `parent` that are active objects named `name` followed by "(Clone)".
    static int ActiveClones(Transform* parent, const std::string& name)
    {
        int count = 0;
        if (!parent)
        {
            return 0;
        }
        for (Transform* child : parent->Children())
        {
            if (child->gameObject()->name == name + "(Clone)" && child->gameObject()->activeSelf())
            {
                ++count;
            }
        }
        return count;
    }

    static std::set<int> FreeLands()
    {
        std::set<int> out;
        for (const auto& [index, land] : View().standByDic)
        {
            out.insert(index);
        }
        return out;
    }
};
