/*
 * Drives one land tile that the player can unlock, switching its parts between a locked and an
 * unlocked look. The constructor reads the saved flag, SetData shows the matching parts and
 * listens to the button, and ShowUnlockUI stores a purchase callback and starts the button's
 * pulse. A press runs OnUnlock, which stops if that callback refuses, and otherwise saves the
 * flag, tells the world view and closes the land UI. ClearData and the destructor both take the
 * listener off again.
 */
#include "scene/LandView.h"

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/LocalSave.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include <fmt/format.h>

namespace
{
Transform* Child(GameObject* go, std::string_view path)
{
    Transform* found = go ? go->transform()->Find(path) : nullptr;
    if (go && !found)
    {
        Log::Error(fmt::format("LandView: {0} has no child \"{1}\"", go->transform()->Path(), path));
    }
    return found;
}

// The unlock button breathes while it waits for the player's choice.
constexpr float PulseScale = 1.08f;
constexpr float PulseTime = 0.45f;

void Pulse(Button* button, bool on)
{
    if (!button)
    {
        return;
    }
    Transform* t = button->transform();
    Tween::Kill(t);
    // Resetting the scale lets a new pulse start from 1 and keeps a stopped one from leaving the
    // button enlarged.
    t->SetLocalScale(glm::vec3(1.0f));
    if (on)
    {
        Tween::Scale(t, PulseScale, PulseTime).SetEase(Ease::InOutSine).SetLoops(-1, true);
    }
}

void Show(const WeakRef<Transform>& node, bool active)
{
    // A node that is gone or was never found is skipped.
    if (Transform* t = node.Get())
    {
        t->gameObject()->SetActive(active);
    }
}
} // namespace

LandView::LandView(GameObject* _go, int _index) : go(_go), index(_index)
{
    if (_go)
    {
        Trans = _go->transform();
    }
    land = Child(_go, "Land");
    unlock = Child(_go, "Unlock");
    Rot = Child(_go, "Land/Rot");
    col = Child(_go, "Col");
    btnUnlock = Util::GetChildControl<Button>(_go, "Unlock/imgBG");
    if (_go && !btnUnlock)
    {
        Log::Error(fmt::format("LandView: {0} has no button \"Unlock/imgBG\"", _go->transform()->Path()));
    }
    m_IsUnlock = LocalSave::GetInt(GetSaveKey(ISUNLOCK), 0) == 1;
}

LandView::~LandView()
{
    if (Button* button = btnUnlock.Get())
    {
        button->onClick.RemoveListener(this, &LandView::OnUnlock);
    }
}

std::string LandView::GetSaveKey(std::string_view /*tag*/) const
{
    // World level 2 and tile 5 give "World_2_5"; the tag plays no part. The level is read on each
    // call, so the key follows the current world.
    return fmt::format("World_{0}_{1}", UpgradeMgr::Instance().WorldLevel(), index);
}

void LandView::SetIsUnlock(bool value)
{
    m_IsUnlock = value;
    LocalSave::SetInt(GetSaveKey(ISUNLOCK), value ? 1 : 0);
}

void LandView::SetData(WorldView* _worldView)
{
    worldView = _worldView;
    Show(unlock, false);
    Show(land, m_IsUnlock);
    // The opposite of land: one is switched on when the other goes off, here and in OnUnlock.
    Show(col, !m_IsUnlock);
    if (GameObject* tile = go.Get())
    {
        tile->SetActive(true);
    }
    if (Button* button = btnUnlock.Get())
    {
        button->onClick.AddListener(this, &LandView::OnUnlock);
    }
}

void LandView::ClearData()
{
    Pulse(btnUnlock.Get(), false);
    if (GameObject* tile = go.Get())
    {
        tile->SetActive(false);
    }
    if (Button* button = btnUnlock.Get())
    {
        button->onClick.RemoveListener(this, &LandView::OnUnlock);
    }
}

void LandView::ShowUnlockUI(std::function<bool()> _action)
{
    if (m_IsUnlock)
    {
        return;
    }
    action = std::move(_action);
    Show(unlock, true);
    Pulse(btnUnlock.Get(), true);
}

void LandView::HideUnlockUI()
{
    if (m_IsUnlock)
    {
        return;
    }
    Show(unlock, false);
    Pulse(btnUnlock.Get(), false);
}

void LandView::OnUnlock()
{
    // A button still showing on a tile that is already unlocked must not sell it twice.
    if (m_IsUnlock)
    {
        return;
    }
    // The purchase may end the land-unlock mode itself; the callback is taken first so that it runs
    // once even if it replaces itself. A refused purchase unlocks nothing.
    std::function<bool()> purchase = std::move(action);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    action = nullptr;
    if (purchase && !purchase())
    {
        return;
    }
    // Set and saved first, so whatever OnLandUnlock does already finds the tile unlocked.
    SetIsUnlock(true);
    if (worldView)
    {
        worldView->OnLandUnlock(this);
    }
    // Hidden directly, because HideUnlockUI returns early once the tile is unlocked.
    Show(unlock, false);
    Pulse(btnUnlock.Get(), false);
    Show(land, true);
    Show(col, false);
    ToolMgr::Instance().ActiveAnim(land.Get(), 0.2f);
    Send::SendMsg(SendType::OnLandUnlock);
    WorldMgr::Instance().isShowLandUI = false;
    WorldViewMgr::Instance().HideLandUI();
}
